// A confrontation's entrance and topic selection: the entrance's timeline and what it saves, the topic list and the
// jumps to the initial, the single remaining and the end index, a whole run through damage, defeat and restart, and
// the load-time rejection of a selection that could never offer a topic.
#include "conversation/Confrontation.h"

#include "case/AnimationManager.h"
#include "case/CommonCaseResources.h"
#include "foundation/Video.h"

#include "ConversationFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using casefakes::ReaderOn;
using conversationtest::Entry;
using conversationtest::gActionLog;
using conversationtest::Hold;
using conversationtest::ScriptedConfrontation;
using conversationtest::SetFlag;

std::string ConfrontationXml(const std::string& actions)
{
    return "<Entry><Confrontation><Id>Duel</Id><IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted>"
           "<ActionList>" +
           actions + "</ActionList><ConfrontationTopicNamesById /></Confrontation></Entry>";
}

// The topic's name is derived from its id, so Topic("b", 3) shows up as a button reading "Topic
// b". The action index is where the driver goes when the topic is chosen.
std::string Topic(const std::string& id, int actionIndex, bool enabled = true)
{
    return "<ConfrontationTopic><Id>" + id + "</Id><Name>Topic " + id + "</Name><ActionIndex>" +
           std::to_string(actionIndex) + "</ActionIndex><IsEnabled>" + (enabled ? "true" : "false") +
           "</IsEnabled></ConfrontationTopic>";
}

// An empty initial leaves the InitialTopic element out entirely instead of writing an empty one.
// The topics string needs each topic wrapped by Listed, while the initial topic is passed bare.
std::string Selection(const std::string& topics, int defeatedIndex, int endIndex, const std::string& initial = "")
{
    return Entry("<BeginConfrontationTopicSelectionAction><PlayerDefeatedIndex>" + std::to_string(defeatedIndex) +
                 "</PlayerDefeatedIndex><EndActionIndex>" + std::to_string(endIndex) + "</EndActionIndex>" +
                 (initial.empty() ? "" : "<InitialTopic>" + initial + "</InitialTopic>") + "<TopicList>" + topics +
                 "</TopicList></BeginConfrontationTopicSelectionAction>");
}

std::string Listed(const std::string& topic)
{
    return "<Entry>" + topic + "</Entry>";
}

std::string EndTopic(int selectionIndex)
{
    return Entry("<EndConfrontationTopicAction><BeginConfrontationTopicSelectionActionIndex>" +
                 std::to_string(selectionIndex) +
                 "</BeginConfrontationTopicSelectionActionIndex></EndConfrontationTopicAction>");
}

// Looks through everything logged since the log was last cleared. A test that waits for an action
// to begin a second time has to clear the log first, or the old line answers at once.
bool HasLogged(const std::string& line)
{
    return std::find(gActionLog.begin(), gActionLog.end(), line) != gActionLog.end();
}

class ConfrontationTopicSelectionTest : public conversationtest::ConversationTest
{
protected:
    std::unique_ptr<ScriptedConfrontation> Read(const std::string& actions)
    {
        auto reader = ReaderOn(ConfrontationXml(actions), "Entry");
        return std::make_unique<ScriptedConfrontation>(*reader);
    }

    // The index has to be that of a topic selection, because the result of the cast is
    // dereferenced without a check. The reference points into the confrontation and is good for as
    // long as that lives.
    static Confrontation::BeginConfrontationTopicSelectionAction& SelectionAt(Confrontation& confrontation, int index)
    {
        return *dynamic_cast<Confrontation::BeginConfrontationTopicSelectionAction*>(
            confrontation.GetActionAt(index));
    }

    // Updates in steps of 16 ms until the scripted action has begun; false after ten seconds.
    static bool RunUntilBegun(Confrontation& confrontation, const std::string& tag)
    {
        for (int ms = 0; ms < 10000; ms += 16)
        {
            if (HasLogged("Begin " + tag))
            {
                return true;
            }
            confrontation.Update(16);
        }
        return false;
    }
};

// 0 selection, 1-2 topic a, 3-4 topic b, 5-6 topic c, 7 end.
std::string ThreeTopics(bool cEnabled = true)
{
    return Selection(Listed(Topic("a", 1)) + Listed(Topic("b", 3)) + Listed(Topic("c", 5, cEnabled)), 7, 7) +
           Hold("a", 1) + EndTopic(0) + Hold("b", 1) + EndTopic(0) + Hold("c", 1) + EndTopic(0) + Hold("end", 100);
}

TEST_F(ConfrontationTopicSelectionTest, ThreeOpenTopicsShowTheListAndAClickEntersTheChosenOne)
{
    auto confrontation = Read(ThreeTopics());
    confrontation->Begin(&state);
    confrontation->Update(16);
    // One frame is enough to start the selection, which then waits for a choice. Running it is
    // also what hands the confrontation its selection index, its defeat index and the table that
    // the enabled count is taken from.
    auto& selection = SelectionAt(*confrontation, 0);
    EXPECT_FALSE(selection.GetIsFinished());
    ASSERT_EQ(selection.GetButtonArray().GetButtons().size(), 3u);
    EXPECT_EQ(selection.GetButtonArray().GetButtons()[1]->text, "Topic b");
    EXPECT_EQ(confrontation->GetTopicSelectionIndex(), 0);
    EXPECT_EQ(confrontation->GetPlayerDefeatedIndex(), 7);
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 3);

    // Another array's click is not this list's.
    ButtonArray other;
    selection.OnButtonArrayButtonClicked(&other, 1);
    EXPECT_EQ(state.currentConfrontationTopic, nullptr);
    // There are three buttons, so index 5 is out of range. It has to be ignored like the foreign
    // array's click, leaving no topic chosen.
    selection.OnButtonArrayButtonClicked(&selection.GetButtonArray(), 5);
    EXPECT_EQ(state.currentConfrontationTopic, nullptr);

    // The buttons need some time before they count as ready, so the test lets them get there
    // before it clicks. The 2000 ms limit ends the wait if they never do.
    for (int ms = 0; ms < 2000 && !selection.GetButtonArray().AreButtonsReady(); ms += 16)
    {
        confrontation->Update(16);
    }
    selection.OnButtonArrayButtonClicked(&selection.GetButtonArray(), 1);
    EXPECT_EQ(state.currentConfrontationTopic, selection.GetTopics()[1].get());
    ASSERT_TRUE(RunUntilBegun(*confrontation, "b"));
    EXPECT_TRUE(selection.GetButtonArray().IsClosed());

    // The end of the topic completes it; the list comes back without it.
    confrontation->Update(16);
    confrontation->Update(16);
    EXPECT_TRUE(selection.GetTopics()[1]->isCompleted);
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 2);
    // Button positions are not topic positions once a topic is done. With b completed, the buttons
    // are a and c, so button 1 now stands for topic 2. The enabled count likewise leaves out
    // completed topics.
    ASSERT_EQ(selection.GetButtonArray().GetButtons().size(), 2u);
    EXPECT_EQ(selection.GetButtonArray().GetButtons()[1]->text, "Topic c");
}

TEST_F(ConfrontationTopicSelectionTest, TheSingleRemainingTopicIsEnteredWithoutAListAndNoneLeftGoesToTheEnd)
{
    auto confrontation = Read(ThreeTopics());
    auto& selection = SelectionAt(*confrontation, 0);
    // Marked before Begin, which leaves the marks in place. With a and c done, b is the one topic
    // still open, and a single frame both runs the selection and begins b, with no click.
    selection.GetTopics()[0]->isCompleted = true;
    selection.GetTopics()[2]->isCompleted = true;
    confrontation->Begin(&state);
    confrontation->Update(16);
    EXPECT_TRUE(HasLogged("Begin b"));
    EXPECT_EQ(state.currentConfrontationTopic, selection.GetTopics()[1].get());

    // The end of b jumps back to the selection at 0. It now finds all three topics completed and
    // goes on to its end index, 7.
    ASSERT_TRUE(RunUntilBegun(*confrontation, "end"));
    EXPECT_TRUE(selection.GetTopics()[1]->isCompleted);
    EXPECT_EQ(state.currentActionIndex, 7);
}

TEST_F(ConfrontationTopicSelectionTest, ADisabledPendingTopicKeepsTheSelectionFromTheEnd)
{
    // Topic c is read as disabled while a and b are completed. Nothing can be offered, but c is
    // still pending and an action might enable it, so the selection stays open with a placeholder
    // button instead of jumping to 7.
    auto confrontation = Read(ThreeTopics(false));
    auto& selection = SelectionAt(*confrontation, 0);
    selection.GetTopics()[0]->isCompleted = true;
    selection.GetTopics()[1]->isCompleted = true;
    confrontation->Begin(&state);
    for (int frame = 0; frame < 20; ++frame)
    {
        confrontation->Update(16);
    }
    EXPECT_TRUE(gActionLog.empty());
    EXPECT_EQ(state.currentActionIndex, 0);
    ASSERT_EQ(selection.GetButtonArray().GetButtons().size(), 1u);
    EXPECT_EQ(selection.GetButtonArray().GetButtons()[0]->text, "(no conversation options)");
}

TEST_F(ConfrontationTopicSelectionTest, TheInitialTopicComesFirstAndAgainAfterARestart)
{
    // 0 selection, 1-2 initial, 3-4 a, 5-6 b, 7 restart, 8 end.
    auto confrontation =
        Read(Selection(Listed(Topic("a", 3)) + Listed(Topic("b", 5)), 7, 8, Topic("first", 1, false)) +
             Hold("first", 1) + EndTopic(0) + Hold("a", 1) + Entry("<RestartConfrontationAction />") + Hold("b", 1) +
             EndTopic(0) + Entry("<RestartConfrontationAction />") + Hold("end", 100));
    auto& selection = SelectionAt(*confrontation, 0);
    confrontation->Begin(&state);
    confrontation->Update(16);
    EXPECT_TRUE(HasLogged("Begin first"));
    EXPECT_EQ(state.currentConfrontationTopic, selection.GetInitialTopic());

    confrontation->Update(16);
    EXPECT_TRUE(selection.GetInitialTopic()->isCompleted);
    EXPECT_EQ(selection.GetButtonArray().GetButtons().size(), 2u);
    for (int ms = 0; ms < 2000 && !selection.GetButtonArray().AreButtonsReady(); ms += 16)
    {
        confrontation->Update(16);
    }
    selection.OnButtonArrayButtonClicked(&selection.GetButtonArray(), 0);
    ASSERT_TRUE(RunUntilBegun(*confrontation, "a"));
    // After the hold of topic a, this frame reaches the restart at index 4, which holds the driver
    // from here on.
    confrontation->Update(16);
    EXPECT_FALSE(confrontation->CanProceed());

    // "Begin first" is still in the log from the first run, so without clearing it the wait below
    // would succeed at once. The cleared completion mark is what makes the selection choose the
    // initial topic again.
    gActionLog.clear();
    ASSERT_TRUE(RunUntilBegun(*confrontation, "first"));
    EXPECT_FALSE(selection.GetInitialTopic()->isCompleted);
}

TEST_F(ConfrontationTopicSelectionTest, TheEntranceRunsForTheEffectsVideoSavesTheRestartAndSlidesTheDisplayIn)
{
    AnimationManager* animations = CommonCaseResources::GetInstance()->GetAnimationManager();
    animations->CreateVideo("ConfrontationEntranceBackground", true)
        ->SetVideoAttributes("video/ConfrontationIntroBackground.mov", 30, 42, 960, 360);
    // The effects video has 108 frames of 42 ms, 4536 ms in all, and this is the length the
    // entrance is expected to take. The background has just 30 frames, or 1260 ms, and does not
    // shorten it.
    animations->CreateVideo("ConfrontationEntranceVfx", false)
        ->SetVideoAttributes("video/ConfrontationIntroVFX.mov", 108, 42, 960, 360);

    auto confrontation = Read(Entry("<SetHealthAction><InitialHealth>3</InitialHealth><IsPlayer>true</IsPlayer>"
                                    "</SetHealthAction>") +
                              Entry("<InitializeBeginConfrontationTopicSelectionAction />") + Hold("after", 100));
    auto* entrance = dynamic_cast<Confrontation::InitializeBeginConfrontationTopicSelectionAction*>(
        confrontation->GetActionAt(1));
    ASSERT_NE(entrance, nullptr);
    Flags()->ClearFlag("Won");
    confrontation->Begin(&state);
    // Set to true beforehand so that the check after the first frame shows the entrance turning it
    // off.
    state.canFastForwardCurrentDialog = true;
    // The first frame begins the entrance and advances it by 16 ms; the rest go in steps of 42 ms, one video frame.
    confrontation->Update(0);
    EXPECT_FALSE(state.canFastForwardCurrentDialog);
    EXPECT_DOUBLE_EQ(entrance->GetCharacterX(), -480);
    // The entrance has begun and taken its saves by now, so this flag is a change made after them.
    // The restart at the end of the test has to clear it again, which it would not if the saving
    // happened when the entrance ended.
    Flags()->SetFlag("Won");

    int elapsed = 0;
    int lastFlashFrame = -1;
    int firstFlashFrame = -1;
    bool overshot = false;
    while (!entrance->GetIsFinished() && elapsed < 10000)
    {
        confrontation->Update(42);
        elapsed += 42;
        // Frames are counted from 1, after the update. The flash is seen on frames 34 to 37, that
        // is from 1428 to 1554 ms. The character comes in from -480 and runs past 0 at some point,
        // which overshot records.
        const int frame = elapsed / 42;
        if (entrance->GetFlashAlpha() > 0 && !entrance->GetIsFinished())
        {
            firstFlashFrame = firstFlashFrame < 0 ? frame : firstFlashFrame;
            lastFlashFrame = frame;
        }
        overshot = overshot || entrance->GetCharacterX() > 0;
        // The health display may not be shown while the entrance still runs. It is expected in the
        // frame in which the entrance finishes, so both conditions are read after the same update.
        EXPECT_FALSE(confrontation->GetIsHealthDisplayShown() && !entrance->GetIsFinished());
    }
    EXPECT_EQ(elapsed, 4536);
    EXPECT_EQ(firstFlashFrame, 34);
    EXPECT_EQ(lastFlashFrame, 37);
    EXPECT_TRUE(overshot);
    EXPECT_TRUE(confrontation->GetIsHealthDisplayShown());
    // What the restart will give back was taken when the entrance began.
    confrontation->BeginRestart();
    // One step of 500 ms covers the whole fade-out, and the restore comes in that same update.
    confrontation->Update(500);
    EXPECT_FALSE(Flags()->IsFlagSet("Won"));
}

TEST_F(ConfrontationTopicSelectionTest, ARunThroughDamageDefeatAndRestartMeetsTheSelectionAsItWasRead)
{
    // 0-1 health, 2 entrance, 3 selection, 4-7 topic a, 8-10 topic b, 11-13 defeat, 14 end of topics, 15 end.
    auto confrontation = Read(
        Entry("<SetHealthAction><InitialHealth>1</InitialHealth><IsPlayer>true</IsPlayer></SetHealthAction>") +
        Entry("<SetHealthAction><InitialHealth>2</InitialHealth><IsPlayer>false</IsPlayer></SetHealthAction>") +
        Entry("<InitializeBeginConfrontationTopicSelectionAction />") +
        Selection(Listed(Topic("a", 4)) + Listed(Topic("b", 8, false)), 11, 14) +
        Entry("<BeginConfrontationTopicAction />") + Entry("<EnableTopicAction><TopicId>b</TopicId></EnableTopicAction>") +
        Hold("a", 2) + EndTopic(3) + Entry("<BeginConfrontationTopicAction />") + Hold("b", 1) + EndTopic(3) +
        Entry("<BeginPlayerDefeatedAction />") + SetFlag("Lost") + Entry("<RestartConfrontationAction />") +
        Entry("<EndConfrontationTopicSelectionAction />") + Hold("end", 100));
    auto& selection = SelectionAt(*confrontation, 3);
    Flags()->ClearFlag("Lost");
    confrontation->Begin(&state);
    // Topic b is read as disabled, so a is the single open topic and is entered without a click.
    // On the way to its hold, the action at index 5 enables b, which brings the count to 2.
    ASSERT_TRUE(RunUntilBegun(*confrontation, "a"));
    EXPECT_TRUE(selection.GetTopics()[1]->IsEnabled);
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 2);
    EXPECT_EQ(state.currentConfrontationTopic, selection.GetTopics()[0].get());

    confrontation->DamageOpponent();
    // This takes the player's one point and moves the index to the defeat at 11 within the call.
    // The opponent, hit first, drops from 2 to 1, so both sides have a loss for the restart to
    // make good.
    confrontation->DamagePlayer();
    EXPECT_EQ(state.currentActionIndex, 11);
    // The topic's action ends, then the driver takes the jump.
    confrontation->Update(16);
    confrontation->Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("Lost"));
    EXPECT_FALSE(confrontation->CanProceed());

    gActionLog.clear();
    for (int ms = 0; ms < 500; ms += 50)
    {
        confrontation->Update(50);
    }
    // Restored, and the driver still held by the fade back.
    EXPECT_FALSE(confrontation->CanProceed());
    EXPECT_FALSE(Flags()->IsFlagSet("Lost"));
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 2);
    // Enabling b was the work of an action during the run, so the restart takes it back. That is
    // why the selection at 3 again finds a alone and enters it directly, without offering a list.
    EXPECT_FALSE(selection.GetTopics()[1]->IsEnabled);
    EXPECT_EQ(state.currentActionIndex, 3);
    EXPECT_TRUE(gActionLog.empty());

    // Back at the selection, which enters the one topic enabled as read.
    ASSERT_TRUE(RunUntilBegun(*confrontation, "a"));
    EXPECT_FALSE(HasLogged("Begin b"));
}

TEST_F(ConfrontationTopicSelectionTest, ASelectionThatCouldNeverOfferATopicIsRejectedAtLoad)
{
    struct LoadCase
    {
        std::string actions;
        std::string message;  // empty: loads
    };
    // The rows without an enabled topic use indices within their actions, so it is the topic rule
    // that rejects them. An enabled initial topic does not help, but an enable action does, and an
    // empty list is let through. An end index equal to the number of actions also loads, as in the
    // row with one action and end index 1.
    const LoadCase cases[] = {
        {Selection(Listed(Topic("a", 0, false)) + Listed(Topic("b", 0, false)), 1, 1) + SetFlag("x"),
         "Confrontation \"Duel\": the topic selection at action 0 has no enabled topic, and no action of the "
         "confrontation enables one."},
        {Selection(Listed(Topic("a", 0, false)), 1, 1, Topic("i", 0)) + SetFlag("x"),
         "Confrontation \"Duel\": the topic selection at action 0 has no enabled topic, and no action of the "
         "confrontation enables one."},
        {Selection(Listed(Topic("a", 0, false)), 2, 2) + Entry("<EnableTopicAction><TopicId>a</TopicId>"
                                                               "</EnableTopicAction>"),
         ""},
        {Selection("", 0, 1), ""},
        {Selection(Listed(Topic("a", 0, false)) + Listed(Topic("b", 0)), 1, 1), ""},
        {Selection(Listed(Topic("a", 5)), 0, 1), "Confrontation \"Duel\": action 0 names the action index 5, outside "
                                                "its 1 actions."},
        {Entry("<BeginConfrontationTopicSelectionAction><EndActionIndex>0</EndActionIndex><TopicList />"
               "</BeginConfrontationTopicSelectionAction>"),
         "Confrontation \"Duel\": action 0: Element not found."},
        {Entry("<BeginConfrontationTopicSelectionAction><PlayerDefeatedIndex>0</PlayerDefeatedIndex><EndActionIndex>0"
               "</EndActionIndex></BeginConfrontationTopicSelectionAction>"),
         "Confrontation \"Duel\": action 0: Element not found."},
        {Selection(Listed("<ConfrontationTopic><ActionIndex>0</ActionIndex></ConfrontationTopic>"), 0, 0),
         "Confrontation \"Duel\": action 0: Element not found."},
    };
    for (const LoadCase& load : cases)
    {
        SCOPED_TRACE(load.actions);
        const std::string error = casefakes::ErrorOf(
            [&]
            {
                auto reader = ReaderOn(ConfrontationXml(load.actions), "Entry");
                Conversation::LoadFromXml(*reader);
            });
        if (load.message.empty())
        {
            // ErrorOf gives this text when the call did not fail, so an empty expected message
            // means that the script has to load.
            EXPECT_EQ(error, "(no error)");
            continue;
        }
        // The place, then the fixed message, which the reader may follow with details of its own.
        const std::size_t placeEnd = load.message.find(": action 0: ");
        // Messages about the topic rule or an index range have no ": action 0: " in them and are
        // compared whole. "Confrontation "Duel": action 0: Element not found." is split instead,
        // and the - 2 below drops the colon and space from the end of the place.
        if (placeEnd == std::string::npos)
        {
            EXPECT_EQ(error, load.message);
            continue;
        }
        const std::size_t fixedStart = placeEnd + std::string(": action 0: ").size();
        EXPECT_THAT(error, conversationtest::NamesPlace(load.message.substr(0, fixedStart - 2),
                                                        load.message.substr(fixedStart)));
    }
}

TEST_F(ConfrontationTopicSelectionTest, TheSampleConfrontationOpensWithItsEntranceAndOffersItsTwoTopics)
{
    Case* sample = conversationtest::ReadSampleCase(false);

    auto* confrontation =
        dynamic_cast<Confrontation*>(sample->GetContentManager()->GetConversationFromId("ConfrontTheWitness"));
    ASSERT_NE(confrontation, nullptr);
    EXPECT_EQ(confrontation->GetTopicName("TheLetter"), "The letter");
    auto& selection = SelectionAt(*confrontation, 4);
    ASSERT_EQ(selection.GetTopics().size(), 2u);

    confrontation->Begin(&state);
    // The selection index is -1 until the selection runs, so the loop ends in the frame that
    // reaches it. The 6000 ms limit leaves room for the entrance that comes before it.
    for (int ms = 0; ms < 6000 && confrontation->GetTopicSelectionIndex() < 0; ms += 42)
    {
        confrontation->Update(42);
    }
    EXPECT_EQ(confrontation->GetTopicSelectionIndex(), 4);
    EXPECT_EQ(confrontation->GetPlayerDefeatedIndex(), 21);
    // The inspector has one point, which the first rash accusation costs him; the witness has three.
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 3);
    EXPECT_TRUE(confrontation->GetIsHealthDisplayShown());
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 2);
    EXPECT_FALSE(selection.GetIsFinished());
    // Reset empties the topic table that this confrontation started, and with no table the count
    // is 0. It also keeps the sample's topics from lingering in the shared table after the test.
    confrontation->Reset();
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 0);
}

}

// The confrontation: reading it, health and damage with their animation, defeat, the restart fade and what it
// restores, the health display's slide, its single actions and the life of the topic table.
#include "conversation/Confrontation.h"

#include "case/AudioManager.h"
#include "case/ContentManager.h"
#include "conversation/ActionFactory.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Image.h"

#include "ConversationFixtures.h"
#include "HeadlessDisplay.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"

#include <gtest/gtest.h>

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

// Both arguments are pasted in unescaped, so callers pass finished Entry fragments. The fixed id
// Duel is the name that the expected error messages below quote. An empty topicNames still yields
// the names element, just with nothing in it.
std::string ConfrontationXml(const std::string& actions, const std::string& topicNames = "")
{
    return "<Entry><Confrontation><Id>Duel</Id><IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted>"
           "<ActionList>" +
           actions + "</ActionList><ConfrontationTopicNamesById>" + topicNames +
           "</ConfrontationTopicNamesById></Confrontation></Entry>";
}

// A ready list entry for one side's health. SetHealth(3, true) gives the player 3 points, and
// false addresses the opponent. The number is not checked here, which is why the malformed health
// entry in the fault table is written out by hand.
std::string SetHealth(int health, bool isPlayer)
{
    return Entry("<SetHealthAction><InitialHealth>" + std::to_string(health) + "</InitialHealth><IsPlayer>" +
                 (isPlayer ? "true" : "false") + "</IsPlayer></SetHealthAction>");
}

std::string TopicName(const std::string& id, const std::string& name)
{
    return "<Entry><Id>" + id + "</Id><ConfrontationTopicName>" + name + "</ConfrontationTopicName></Entry>";
}

class ConfrontationTest : public conversationtest::ConversationTest
{
protected:
    // Constructs the scripted subclass straight from the reader instead of going through
    // Conversation::LoadFromXml, so tests get the concrete type without a cast. The reader dies
    // when this returns, while the confrontation lives on with the caller.
    std::unique_ptr<ScriptedConfrontation> Read(const std::string& actions, const std::string& topicNames = "")
    {
        auto reader = ReaderOn(ConfrontationXml(actions, topicNames), "Entry");
        return std::make_unique<ScriptedConfrontation>(*reader);
    }
};

TEST_F(ConfrontationTest, IsBuiltFromItsElementWithItsTopicNamesTheLaterOfTwoWinning)
{
    auto reader = ReaderOn(ConfrontationXml(SetHealth(3, true) + Entry("<BeginConfrontationTopicAction />"),
                                            TopicName("a", "First") + TopicName("b", "Second") +
                                                TopicName("a", "Again")),
                           "Entry");
    // This goes through the general loader, which picks the class from the element it finds. The
    // static_cast below is valid because the ASSERT on IsConfrontation stops the test first if
    // another kind came back.
    std::unique_ptr<Conversation> conversation = Conversation::LoadFromXml(*reader);
    ASSERT_TRUE(conversation->IsConfrontation());
    EXPECT_TRUE(conversation->IsInterrogation());
    auto* confrontation = static_cast<Confrontation*>(conversation.get());
    EXPECT_EQ(confrontation->GetId(), "Duel");
    EXPECT_EQ(confrontation->GetActionCount(), 2u);
    // The names entries are a, b, a, and a lookup of a gives the third one. An id that was not
    // listed gives an empty name instead of an error.
    EXPECT_EQ(confrontation->GetTopicName("a"), "Again");
    EXPECT_EQ(confrontation->GetTopicName("b"), "Second");
    EXPECT_EQ(confrontation->GetTopicName("c"), "");
    // Both indices use -1 for none. They stay that way after loading, because a topic selection
    // has to run, or a setter has to be called, before there is anywhere to jump.
    EXPECT_EQ(confrontation->GetPlayerDefeatedIndex(), -1);
    EXPECT_EQ(confrontation->GetTopicSelectionIndex(), -1);
}

TEST_F(ConfrontationTest, LoadingFailsWithTheMessagesOfItsFaults)
{
    struct FaultCase
    {
        std::string xml;
        std::string message;
    };
    // The indices 4 and -1 lie past the end and before the start of a list with one action, so
    // both bounds are covered. The other rows leave out a required element, use an unknown action
    // or give a health that is not a number.
    const FaultCase cases[] = {
        {"<Entry><Confrontation><IsEnabled>true</IsEnabled><HasBeenCompleted>false</HasBeenCompleted><ActionList />"
         "</Confrontation></Entry>",
         "A conversation without an id: Element not found."},
        {ConfrontationXml(Entry("<SetHealthAction><InitialHealth>2</InitialHealth></SetHealthAction>")),
         "Confrontation \"Duel\": action 0: Element not found."},
        {ConfrontationXml(Entry("<SetIconOffsetAction><IsPlayer>true</IsPlayer></SetIconOffsetAction>")),
         "Confrontation \"Duel\": action 0: Element not found."},
        {ConfrontationXml(Entry("<SetParticipantsAction><PlayerCharacterId>P</PlayerCharacterId>"
                                "</SetParticipantsAction>")),
         "Confrontation \"Duel\": action 0: Element not found."},
        {ConfrontationXml(Entry("<EnableTopicAction />")), "Confrontation \"Duel\": action 0: Element not found."},
        {ConfrontationXml(Entry("<SkipPlayerDefeatedAction><SkipToIndex>4</SkipToIndex></SkipPlayerDefeatedAction>")),
         "Confrontation \"Duel\": action 0 names the action index 4, outside its 1 actions."},
        {ConfrontationXml(Entry("<EndConfrontationTopicAction><BeginConfrontationTopicSelectionActionIndex>-1"
                                "</BeginConfrontationTopicSelectionActionIndex></EndConfrontationTopicAction>")),
         "Confrontation \"Duel\": action 0 names the action index -1, outside its 1 actions."},
        {ConfrontationXml(Entry("<DuelAction />")), "Confrontation \"Duel\": action 0: Unknown action type."},
        {ConfrontationXml(Entry("<SetHealthAction><InitialHealth>x</InitialHealth><IsPlayer>true</IsPlayer>"
                                "</SetHealthAction>")),
         "Confrontation \"Duel\": action 0: Could not convert \"x\" to target type"},
    };
    // Each message names its place; the reader's fixed message may be followed by its own details.
    for (const FaultCase& fault : cases)
    {
        SCOPED_TRACE(fault.xml);
        // The split is at the last colon and space, because the place can contain one itself.
        // "Confrontation "Duel": action 0: Element not found." is cut after "action 0", while the
        // index messages are cut right after the confrontation's name.
        const std::size_t placeEnd = fault.message.rfind(": ");
        EXPECT_THAT(conversationtest::EntryLoadError(fault.xml),
                    conversationtest::NamesPlace(fault.message.substr(0, placeEnd), fault.message.substr(placeEnd + 2)));
    }
}

TEST_F(ConfrontationTest, EveryConfrontationActionIsBuiltAndTheConversationActionsStillAre)
{
    auto confrontation = Read(SetHealth(1, true) + SetFlag("Won") + Entry("<BeginPlayerDefeatedAction />") +
                              Entry("<EndPlayerDefeatedAction />") + Entry("<EndConfrontationTopicSelectionAction />") +
                              Entry("<RestartConfrontationAction />") +
                              Entry("<EnableTopicAction><TopicId>t</TopicId></EnableTopicAction>") +
                              Entry("<SetIconOffsetAction><Offset><Vector2><X>1</X><Y>2</Y></Vector2></Offset>"
                                    "<IsPlayer>false</IsPlayer></SetIconOffsetAction>"));
    EXPECT_EQ(confrontation->GetActionCount(), 8u);
    // The count alone would also hold if an entry had become the wrong kind of action. Being a
    // single action is what lets the driver run several of these within one frame, which the later
    // tests rely on.
    for (std::size_t index = 0; index < confrontation->GetActionCount(); ++index)
    {
        EXPECT_TRUE(confrontation->GetActionAt(static_cast<int>(index))->IsSingleAction());
    }
}

TEST_F(ConfrontationTest, SetHealthSetsTheInitialAndCurrentHealthOfEachSideAndOffsetsFollowTheirSide)
{
    auto confrontation = Read(SetHealth(3, true) + SetHealth(5, false) +
                              Entry("<SetIconOffsetAction><Offset><Vector2><X>4</X><Y>-2</Y></Vector2></Offset>"
                                    "<IsPlayer>true</IsPlayer></SetIconOffsetAction>") +
                              Hold("wait", 5));
    confrontation->Begin(&state);
    // Begin runs no action, so both sides still stand at 0. The single Update that follows works
    // through both health actions and the icon offset and then stops at the hold, which is why all
    // the values appear after one frame.
    EXPECT_EQ(confrontation->GetPlayerHealth(), 0);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 0);
    confrontation->Update(16);
    EXPECT_EQ(confrontation->GetPlayerHealth(), 3);
    EXPECT_EQ(confrontation->GetPlayerInitialHealth(), 3);
    EXPECT_EQ(confrontation->GetOpponentHealth(), 5);
    EXPECT_EQ(confrontation->GetOpponentInitialHealth(), 5);
    EXPECT_EQ(confrontation->GetPlayerIconOffset(), Vector2(4, -2));
    EXPECT_EQ(confrontation->GetOpponentIconOffset(), Vector2(0, 0));

    // A confrontation begun again starts from the initial values last set.
    confrontation->DamagePlayer();
    confrontation->Begin(&state);
    // No Update has run since the second Begin, so the 3 cannot come from the health action
    // running again. Begin itself puts the current health back from the initial value, undoing the
    // damage that had left 2.
    EXPECT_EQ(confrontation->GetPlayerHealth(), 3);
}

TEST_F(ConfrontationTest, DamageLowersHealthByOneWithTheNumbersJumpAndStopsAtZero)
{
    auto confrontation = Read(SetHealth(2, true) + SetHealth(1, false) + Hold("wait", 100));
    BeginAndRun(*confrontation);

    confrontation->DamageOpponent();
    EXPECT_EQ(confrontation->GetOpponentHealth(), 0);
    // A zero-length update lets the values be read at the very start of the animation: scale 0.6
    // and tint 0. After 125 ms the scale has covered three quarters of its way, 0.6 + 0.4 * 0.75 =
    // 0.9, while the tint runs evenly and has reached half of 255, cut to 127.
    confrontation->Update(0);
    EXPECT_DOUBLE_EQ(confrontation->GetOpponentHealthScale(), 0.6);
    EXPECT_EQ(confrontation->GetOpponentHealthTint(), 0);
    confrontation->Update(125);
    EXPECT_NEAR(confrontation->GetOpponentHealthScale(), 0.9, 1e-9);
    EXPECT_EQ(confrontation->GetOpponentHealthTint(), 127);
    // A second damage during the animation would start it again, but at 0 nothing happens.
    confrontation->DamageOpponent();
    EXPECT_EQ(confrontation->GetOpponentHealth(), 0);
    // This completes the first animation at 250 ms. Had the ignored damage started the animation
    // over, the scale would be back at 0.9 here instead of 1.0.
    confrontation->Update(125);
    EXPECT_DOUBLE_EQ(confrontation->GetOpponentHealthScale(), 1.0);
    EXPECT_EQ(confrontation->GetOpponentHealthTint(), 255);
    // The opponent at 0 changes nothing by itself.
    EXPECT_EQ(state.currentActionIndex, 2);

    // The player goes from 2 to 1 and, halfway through that animation, from 1 to 0. The second hit
    // does count, so the animation starts over at 0.6. The third call finds 0 and must not take
    // the health below it.
    confrontation->DamagePlayer();
    confrontation->Update(125);
    confrontation->DamagePlayer();
    confrontation->Update(0);
    EXPECT_EQ(confrontation->GetPlayerHealth(), 0);
    EXPECT_DOUBLE_EQ(confrontation->GetPlayerHealthScale(), 0.6);
    EXPECT_EQ(confrontation->GetPlayerHealthTint(), 0);
    confrontation->DamagePlayer();
    EXPECT_EQ(confrontation->GetPlayerHealth(), 0);
}

TEST_F(ConfrontationTest, ThePlayersLastPointJumpsToTheDefeatIndexInTheSameCallAndNoneIsNotJumpedTo)
{
    auto confrontation = Read(SetHealth(1, true) + Hold("wait", 100) + Hold("defeat", 100));
    BeginAndRun(*confrontation);

    // Before any topic selection there is no defeat index: the driver stays where it is.
    confrontation->DamagePlayer();
    EXPECT_EQ(confrontation->GetPlayerHealth(), 0);
    EXPECT_FALSE(state.actionIndexChanged);
    EXPECT_EQ(state.currentActionIndex, 1);

    // Beginning again brings the health back to 1, so that there is a last point to lose. The
    // defeat index is set after the frame has run, in place of the topic selection that would
    // normally supply it.
    confrontation->Begin(&state);
    confrontation->Update(16);
    confrontation->SetPlayerDefeatedIndex(2);
    confrontation->DamagePlayer();
    // No Update lies between the damage and these checks, so DamagePlayer itself has written the
    // new index and raised the change flag. The driver acts on them in a later frame.
    EXPECT_TRUE(state.actionIndexChanged);
    EXPECT_EQ(state.currentActionIndex, 2);
}

TEST_F(ConfrontationTest, TheHealthDisplaySlidesInAndOutOver250Ms)
{
    auto confrontation = Read(Hold("wait", 100));
    BeginAndRun(*confrontation);
    EXPECT_FALSE(confrontation->GetIsHealthDisplayShown());
    // The offset is 300 when the display is hidden and 0 when it is fully in. Halfway through the
    // 250 ms, the quadratic curve has a quarter of the way left, 300 * 0.25 = 75.
    EXPECT_EQ(confrontation->GetHealthDisplayOffset(), 300);

    confrontation->ShowTopicPanel();
    EXPECT_TRUE(confrontation->GetIsHealthDisplayShown());
    confrontation->Update(125);
    // Quadratic: three quarters of the way at half the time.
    EXPECT_EQ(confrontation->GetHealthDisplayOffset(), 75);
    // Showing a display that is already sliding in must not start the slide again. With another
    // 125 ms it arrives at 0, whereas a fresh slide from 300 would be at 75 again.
    confrontation->ShowTopicPanel();
    confrontation->Update(125);
    EXPECT_EQ(confrontation->GetHealthDisplayOffset(), 0);

    // The portraits' hook reaches the running confrontation.
    state.HideConfrontationTopicPanel();
    // The shown flag turns at once, before the slide out has moved. Hiding a second time, once the
    // display is out, must leave it at 300 and not replay the slide from 0.
    EXPECT_FALSE(confrontation->GetIsHealthDisplayShown());
    confrontation->Update(250);
    EXPECT_EQ(confrontation->GetHealthDisplayOffset(), 300);
    confrontation->HideTopicPanel();
    confrontation->Update(100);
    EXPECT_EQ(confrontation->GetHealthDisplayOffset(), 300);
}

TEST_F(ConfrontationTest, TheRestartFadesOutRestoresEverythingAndFadesBackHoldingTheDriverFor1000Ms)
{
    Case* currentCase = Case::GetInstance();
    // Indices: 0-1 health, 2 select, 3 the Lost flag, 4 a lower player health, 5 the restart, 6
    // after. The first frame stops at select, and the next one runs 3 to 5 together, so the
    // restart has something to undo.
    auto confrontation = Read(SetHealth(2, true) + SetHealth(4, false) + Hold("select", 1) + SetFlag("Lost") +
                              SetHealth(1, true) + Entry("<RestartConfrontationAction />") + Hold("after", 100));
    confrontation->Begin(&state);
    state.leftCharacterId = "Hero";
    state.rightCharacterId = "Rival";
    confrontation->Update(16);
    // What the entrance does when it begins.
    Flags()->ClearFlag("Lost");
    // The order matters: the saves come first and the changes after them. The emotion, the
    // evidence and the partner set below are therefore absent from what was saved and have to be
    // gone after the restore. Index 2 is where the restart will jump.
    currentCase->SaveDialogState();
    state.SaveConfrontationSnapshot();
    confrontation->SaveRestartState();
    confrontation->SetTopicSelectionIndex(2);
    state.leftCharacterEmotionId = "Angry";
    Evidence()->EnableEvidence("Map");
    Partners()->SetCurrentPartner("Ash");

    confrontation->Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("Lost"));
    EXPECT_EQ(confrontation->GetPlayerHealth(), 1);
    EXPECT_FALSE(confrontation->CanProceed());

    gActionLog.clear();
    int heldMs = 0;
    // The 2000 ms limit keeps a fade that never ends from hanging the test. With 500 ms each way,
    // the alpha at 450 is (16 + 450) / 500 = 0.932, and at 500 the fade-in has already used its
    // first 50 ms, 1 - 50 / 500 = 0.9.
    while (!confrontation->CanProceed() && heldMs < 2000)
    {
        confrontation->Update(50);
        heldMs += 50;
        // The fade-out had run 16 ms in the frame of the restart action.
        if (heldMs == 450)
        {
            EXPECT_NEAR(confrontation->GetFadeAlpha(), 0.932, 1e-9);
            EXPECT_TRUE(Flags()->IsFlagSet("Lost"));
        }
        if (heldMs == 500)
        {
            // The restore came in the frame in which the fade-out ended; the fade-in moved in it too.
            EXPECT_FALSE(Flags()->IsFlagSet("Lost"));
            EXPECT_FALSE(Evidence()->IsEvidenceEnabled("Map"));
            EXPECT_EQ(Partners()->GetCurrentPartnerId(), "Wren");
            EXPECT_EQ(state.leftCharacterEmotionId, "");
            // The action at index 4 also replaced the initial health with 1, and the health
            // actions at 0 and 1 do not run again. The 2 therefore comes from what
            // SaveRestartState kept, not from the initial value last set.
            EXPECT_EQ(confrontation->GetPlayerHealth(), 2);
            EXPECT_EQ(confrontation->GetOpponentHealth(), 4);
            EXPECT_EQ(state.currentActionIndex, 2);
            EXPECT_NEAR(confrontation->GetFadeAlpha(), 0.9, 1e-9);
        }
    }
    // 16 ms of the fade-out ran in the restart's frame, and the fade-in took the whole of the frame it began in.
    EXPECT_EQ(heldMs, 950);
    // The index has pointed at select since the restore, but the driver was held, so nothing was
    // logged during the fade. The next frame begins and updates it. The ASSERT on the size also
    // keeps size() - 2 from wrapping around.
    EXPECT_TRUE(gActionLog.empty());
    EXPECT_DOUBLE_EQ(confrontation->GetFadeAlpha(), 0);
    confrontation->Update(16);
    ASSERT_GE(gActionLog.size(), 2u);
    EXPECT_EQ(gActionLog[gActionLog.size() - 2], "Begin select");
    EXPECT_EQ(gActionLog.back(), "Update select");
}

TEST_F(ConfrontationTest, TheRestartFadeIsDrawnOverTheWholeScreenAtItsAlpha)
{
    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    // The overlay is white because an empty display reads as black, so the amount of overlay drawn
    // shows directly in the colour. At alpha 0.5 the red byte should be near 0x80, and the range
    // below allows 8 either way for rounding.
    std::unique_ptr<Image> overlay =
        Image::CreateFromSurface(testsupport::MakeSolidSurface(960, 540, 255, 255, 255), true);
    Confrontation::Initialize(overlay.get(), nullptr, nullptr);
    auto confrontation = Read(Entry("<RestartConfrontationAction />") + Hold("after", 100));
    confrontation->Begin(&state);
    display.Clear();
    confrontation->Draw(0, 0);
    EXPECT_EQ(display.PixelAt(480, 270), 0x000000FFu);

    // The restart's frame ran 16 ms of the fade-out; 234 more make it half dark.
    confrontation->Update(16);
    confrontation->Update(234);
    EXPECT_DOUBLE_EQ(confrontation->GetFadeAlpha(), 0.5);
    display.Clear();
    confrontation->Draw(0, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{480, 270}, std::pair{959, 539}})
    {
        const uint32_t red = display.PixelAt(x, y) >> 24;
        EXPECT_GE(red, 0x78u);
        EXPECT_LE(red, 0x88u);
    }
    // Initialize is static and was given a raw pointer, so it would outlast this test. It is
    // cleared before the unique_ptr frees the image, or a later Draw could reach a deleted
    // overlay.
    Confrontation::Initialize(nullptr, nullptr, nullptr);
}

TEST_F(ConfrontationTest, ARestartBeforeAnyTopicSelectionRestoresButJumpsNowhere)
{
    auto confrontation = Read(SetHealth(2, true) + Entry("<RestartConfrontationAction />") + Hold("after", 100));
    confrontation->Begin(&state);
    confrontation->Update(16);
    confrontation->DamagePlayer();
    // Twenty steps of 50 ms: the fades hold the driver for the first 19, or 950 ms, and the last
    // step runs the next action. With no selection index to return to, the driver simply moves on
    // from index 1 to 2.
    for (int ms = 0; ms < 1000; ms += 50)
    {
        confrontation->Update(50);
    }
    EXPECT_TRUE(confrontation->CanProceed());
    EXPECT_EQ(state.currentActionIndex, 2);
    ASSERT_FALSE(gActionLog.empty());
    EXPECT_EQ(gActionLog.back(), "Update after");
}

TEST_F(ConfrontationTest, TheTopicActionsCompleteTheChosenTopicAndEnableOnlyTopicsOfTheTableInProgress)
{
    auto confrontation =
        Read(Entry("<EnableTopicAction><TopicId>b</TopicId></EnableTopicAction>") +
             Entry("<EndConfrontationTopicAction><BeginConfrontationTopicSelectionActionIndex>3"
                   "</BeginConfrontationTopicSelectionActionIndex></EndConfrontationTopicAction>") +
             Hold("skipped", 100) + Hold("selection", 100));
    // The topic is read on its own and lives on the stack. The topic table holds plain pointers
    // and owns nothing, so whatever is entered in it has to outlive its use there.
    auto topicReader = ReaderOn("<T><ConfrontationTopic><Id>b</Id><Name>B</Name><ActionIndex>0</ActionIndex>"
                                "<IsEnabled>false</IsEnabled></ConfrontationTopic></T>",
                                "T");
    ConfrontationTopic topic(*topicReader);
    EXPECT_EQ(topic.Name, "B");

    // Without a table the action does nothing.
    confrontation->Begin(&state);
    state.currentConfrontationTopic = &topic;
    confrontation->Update(16);
    EXPECT_FALSE(topic.IsEnabled);
    EXPECT_TRUE(topic.isCompleted);
    EXPECT_EQ(state.currentConfrontationTopic, nullptr);
    // The jump goes from index 1 to 3, past the hold called skipped. The target is reset before it
    // begins, so an action that is entered again by a jump starts fresh.
    EXPECT_EQ(gActionLog.front(), "Reset selection");
    EXPECT_EQ(gActionLog.at(1), "Begin selection");

    topic.isCompleted = false;
    confrontation->Begin(&state);
    // The enable action finds a topic through the table by its id, not through the confrontation's
    // own list. With b entered, the same script that did nothing in the first run now raises the
    // enabled count from 0 to 1.
    Confrontation::StartTopicTable(confrontation.get())["b"] = &topic;
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 0);
    // A fresh run has no chosen topic, so the end of the topic only jumps.
    EXPECT_EQ(state.currentConfrontationTopic, nullptr);
    confrontation->Update(16);
    EXPECT_TRUE(topic.IsEnabled);
    EXPECT_FALSE(topic.isCompleted);
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 1);
    EXPECT_EQ(Confrontation::GetTopicFromId("b"), &topic);
    EXPECT_EQ(Confrontation::GetTopicFromId("c"), nullptr);
}

TEST_F(ConfrontationTest, TheTopicTableIsEmptiedOnResetDestructionAndWhenTheContentGoes)
{
    auto readTopic = []
    {
        auto reader = ReaderOn("<T><ConfrontationTopic><ActionIndex>0</ActionIndex><IsEnabled>true</IsEnabled>"
                               "</ConfrontationTopic></T>",
                               "T");
        return std::make_unique<ConfrontationTopic>(*reader);
    };
    auto topic = readTopic();
    auto confrontation = Read(Hold("wait", 100));
    auto other = Read(Hold("wait", 100));

    Confrontation::StartTopicTable(confrontation.get())[""] = topic.get();
    // The table is shared and static, but it remembers which confrontation started it. Resetting
    // another one leaves it alone, and resetting its owner empties it.
    other->Reset();
    EXPECT_TRUE(Confrontation::HasTopicTable());
    confrontation->Reset();
    EXPECT_FALSE(Confrontation::HasTopicTable());
    EXPECT_EQ(confrontation->GetEnabledTopicCount(), 0);

    Confrontation::StartTopicTable(confrontation.get())[""] = topic.get();
    // This is the unique_ptr's reset, which destroys the confrontation, unlike the Reset call
    // above. The table holds no claim on its owner, so the owner's destruction has to empty it,
    // and lookups afterwards give null.
    confrontation.reset();
    EXPECT_FALSE(Confrontation::HasTopicTable());
    EXPECT_EQ(Confrontation::GetTopicFromId(""), nullptr);

    // The content manager that read the case in play empties the tables as it goes.
    auto content = std::make_unique<ContentManager>();
    auto contentReader = ReaderOn("<Case><Content><ConversationByIdHashMap /><EncounterByIdHashMap />"
                                  "<LocationByIdHashMap /><AreaByIdHashMap /><InitialAreaId /><InitialLocationId />"
                                  "</Content></Case>",
                                  "Case");
    content->LoadFromXml(*contentReader);
    Confrontation::StartTopicTable(other.get())[""] = topic.get();
    // The owner, other, is still alive here, so it is the end of the content manager that empties
    // the table. It has to have loaded content first, since it is the one that read the case in
    // play.
    content.reset();
    EXPECT_FALSE(Confrontation::HasTopicTable());

    Confrontation::StartTopicTable(other.get())[""] = topic.get();
    auto endReader = ReaderOn(ConfrontationXml(Entry("<EndConfrontationTopicSelectionAction />")), "Entry");
    ScriptedConfrontation ending(*endReader);
    // Starting a table for ending takes it over from other. The end action then empties it while
    // ending is still in scope, so the destructor cannot be what did it.
    Confrontation::StartTopicTable(&ending)[""] = topic.get();
    ending.Begin(&state);
    ending.Update(16);
    EXPECT_FALSE(Confrontation::HasTopicTable());
}

TEST_F(ConfrontationTest, TheDefeatMarkersClearTheReturnAndEndTheConversation)
{
    auto confrontation = Read(Entry("<BeginPlayerDefeatedAction />") + Entry("<EndPlayerDefeatedAction />") +
                              Hold("never", 1));
    confrontation->Begin(&state);
    // Any value but -1 would do here. It stands for a place to return to, which a defeat must
    // drop. Both markers run in one frame, and the hold after them never begins because the
    // conversation is finished.
    state.returnActionIndex = 7;
    confrontation->Update(16);
    EXPECT_EQ(state.returnActionIndex, -1);
    EXPECT_TRUE(confrontation->GetIsFinished());
    EXPECT_TRUE(gActionLog.empty());
}

// The music and ambiance on the dummy audio driver.
using ConfrontationAudioTest = conversationtest::WithAudio<ConfrontationTest>;

TEST_F(ConfrontationAudioTest, TheRestartPlaysTheMusicAndAmbianceOfTheEntranceAgain)
{
    auto confrontation =
        Read(Hold("select", 1) +
             Entry("<PlayBgmAction><BgmId>Chase</BgmId><PreserveBgm>false</PreserveBgm></PlayBgmAction>") +
             Entry("<PlayAmbianceAction><AmbianceSfxId>Wind</AmbianceSfxId><PreserveAmbiance>false"
                   "</PreserveAmbiance></PlayAmbianceAction>") +
             Entry("<RestartConfrontationAction />") + Hold("after", 100));
    confrontation->Begin(&state);
    confrontation->Update(16);
    // Nothing in this test starts Theme or Rain; they are already playing from the fixture's
    // set-up. Saving has to come before the frame that runs the two play actions, or the restart
    // would bring back Chase and Wind.
    confrontation->SaveRestartState();
    confrontation->SetTopicSelectionIndex(0);
    confrontation->Update(16);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Chase");
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Wind");
    // Ten steps of 50 ms, with the 16 ms from the restart's own frame, pass the end of the 500 ms
    // fade-out. The restore happens there, so the sound has changed back before the fade-in is
    // over.
    for (int ms = 0; ms < 500; ms += 50)
    {
        confrontation->Update(50);
    }
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "Rain");
}

}

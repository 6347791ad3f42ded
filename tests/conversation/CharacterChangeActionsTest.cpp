// The actions that change what stands on screen: character changes alone and together, the notification action and
// the breakdown actions' wait for the flash.
#include "conversation/CharacterChangeActions.h"

#include "ui/Notification.h"

#include "ConversationFixtures.h"
#include "HeadlessDisplay.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using casefakes::ReaderOn;
using conversationtest::ConversationXml;
using conversationtest::Entry;
using conversationtest::SetFlag;

// Builds the XML of one change. An empty sfxId leaves the SfxId element out altogether, which the
// reader has to accept, while an empty emotionId still writes its element, with nothing in it.
std::string Change(const std::string& position, const std::string& characterId, const std::string& emotionId,
                   const std::string& sfxId = "")
{
    return "<CharacterChangeAction><Position>" + position + "</Position><CharacterIdToChangeTo>" + characterId +
           "</CharacterIdToChangeTo><InitialEmotionId>" + emotionId + "</InitialEmotionId>" +
           (sfxId.empty() ? "" : "<SfxId>" + sfxId + "</SfxId>") + "</CharacterChangeAction>";
}

// Every test starts with Ada on the left and Bo on the right, both Calm. Conversations are read
// from XML, begun on the shared state and stepped in 16 ms frames; a SetFlag action placed after
// the one under test shows when that one has let the conversation go on.
class CharacterChangeActionsTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        state.leftCharacterId = "Ada";
        state.leftCharacterEmotionId = "Calm";
        state.rightCharacterId = "Bo";
        state.rightCharacterEmotionId = "Calm";
    }

    void TearDown() override
    {
        // The conversations were begun with a pointer to the fixture's state, so they are
        // destroyed first, while what the base class set up is still there.
        conversations.clear();
        ConversationTest::TearDown();
    }

    // The returned reference stays valid when later reads grow the vector, because only the
    // unique_ptrs move and not the conversations they own. Each conversation lives until TearDown.
    Conversation& Read(const std::string& actions)
    {
        auto reader = ReaderOn(ConversationXml(actions), "Entry");
        conversations.push_back(Conversation::LoadFromXml(*reader));
        return *conversations.back();
    }

    // Runs 16 ms frames until the flag is set; the milliseconds that took, or -1.
    int MsUntilFlag(Conversation& conversation, const std::string& flag)
    {
        // The flag is looked at before each update, so one that is already set gives 0 and one set
        // by the third update gives 48. The last look comes after 99 updates, or 1584 ms; a flag
        // set later than that counts as never.
        for (int frame = 0; frame < 100; ++frame)
        {
            if (Flags()->IsFlagSet(flag))
            {
                return frame * 16;
            }
            conversation.Update(16);
        }
        return -1;
    }

    std::vector<std::unique_ptr<Conversation>> conversations;
};

TEST_F(CharacterChangeActionsTest, ReadsTheChangesAndTheirEases)
{
    Conversation& conversation =
        Read(Entry(Change("Left", "None", "", "Whoosh")) + Entry(Change("Right", "Ada", "Angry")) +
             Entry("<MultipleCharacterChangeAction><CharacterChangeList><Entry>" + Change("Left", "Bo", "Calm") +
                   "</Entry><Entry>" + Change("Offscreen", "Bo", "") +
                   "</Entry></CharacterChangeList></MultipleCharacterChangeAction>") +
             Entry("<NotificationAction><RawNotificationText>New!</RawNotificationText><PartnerId>Wren</PartnerId>"
                   "</NotificationAction>") +
             Entry("<BeginBreakdownAction><CharacterPosition>Right</CharacterPosition></BeginBreakdownAction>") +
             Entry("<EndBreakdownAction />"));
    auto* left = dynamic_cast<Conversation::CharacterChangeAction*>(conversation.GetActionAt(0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetPosition(), CharacterPosition::Left);
    // The id "None" in the XML is read as an empty id, which stands for a side with nobody on it.
    EXPECT_EQ(left->GetCharacterIdToChangeTo(), "");
    EXPECT_EQ(left->GetSfxId(), "Whoosh");
    // The XML carries no duration: the 250 ms come from the action itself, and the time limits in
    // the slide tests below are built on them.
    EXPECT_EQ(left->GetSlideOutEase().GetDuration(), 250);
    auto* right = dynamic_cast<Conversation::CharacterChangeAction*>(conversation.GetActionAt(1));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetSfxId(), "");
    EXPECT_EQ(right->GetInitialEmotionId(), "Angry");
    auto* together = dynamic_cast<Conversation::MultipleCharacterChangeAction*>(conversation.GetActionAt(2));
    ASSERT_NE(together, nullptr);
    // Asserted rather than expected, since the next line indexes the second change.
    ASSERT_EQ(together->GetCharacterChanges().size(), 2u);
    EXPECT_EQ(together->GetCharacterChanges()[1]->GetPosition(), CharacterPosition::Offscreen);
    auto* notification = dynamic_cast<Conversation::NotificationAction*>(conversation.GetActionAt(3));
    ASSERT_NE(notification, nullptr);
    EXPECT_TRUE(notification->IsNotification());
    EXPECT_EQ(notification->GetPartnerId(), "Wren");
    EXPECT_EQ(notification->GetNewEvidenceId(), "");
    auto* breakdown = dynamic_cast<Conversation::BeginBreakdownAction*>(conversation.GetActionAt(4));
    ASSERT_NE(breakdown, nullptr);
    EXPECT_EQ(breakdown->GetCharacterPosition(), CharacterPosition::Right);
    EXPECT_NE(dynamic_cast<Conversation::EndBreakdownAction*>(conversation.GetActionAt(5)), nullptr);

    const std::pair<std::string, std::string> badActions[] = {
        {"<CharacterChangeAction><Position>Left</Position><InitialEmotionId /></CharacterChangeAction>",
         "\"CharacterIdToChangeTo\" in Entry/Conversation/ActionList/Entry/CharacterChangeAction."},
        {"<MultipleCharacterChangeAction />",
         "\"CharacterChangeList\" in Entry/Conversation/ActionList/Entry/MultipleCharacterChangeAction."},
        {"<NotificationAction />",
         "\"RawNotificationText\" in Entry/Conversation/ActionList/Entry/NotificationAction."},
        {"<BeginBreakdownAction />",
         "\"CharacterPosition\" in Entry/Conversation/ActionList/Entry/BeginBreakdownAction."},
    };
    for (const auto& [bad, missing] : badActions)
    {
        SCOPED_TRACE(bad);
        // Each bad action is the first of its conversation, so the error has to name action 0.
        EXPECT_THAT(conversationtest::LoadError(Entry(bad)),
                    conversationtest::NamesPlace("Conversation \"Talk\": action 0", "Element not found."));
    }
}

// With the same character on the side there is no slide: a single frame is enough to reach the
// flag, no sound is played and no offset ease is left in the state.
TEST_F(CharacterChangeActionsTest, TheCharacterAlreadyThereOnlyChangesItsEmotion)
{
    for (const char* position : {"Left", "Right"})
    {
        SCOPED_TRACE(position);
        testsupport::SoundLog sounds;
        const std::string characterId = std::string(position) == "Left" ? "Ada" : "Bo";
        Conversation& conversation = Read(Entry(Change(position, characterId, "Angry", "Whoosh")) + SetFlag("Done"));
        conversation.Begin(&state);
        conversation.Update(16);
        EXPECT_TRUE(Flags()->IsFlagSet("Done"));
        EXPECT_EQ(std::string(position) == "Left" ? state.leftCharacterEmotionId : state.rightCharacterEmotionId,
                  "Angry");
        EXPECT_EQ(sounds.Count("Whoosh"), 0);
        EXPECT_EQ(state.leftCharacterOffsetEase, nullptr);
        EXPECT_EQ(state.rightCharacterOffsetEase, nullptr);
        // The flag outlives the conversation that set it; left set, it would make the next pass
        // look finished at once.
        Flags()->ClearFlag("Done");
        conversation.Reset();
    }
}

TEST_F(CharacterChangeActionsTest, ANewCharacterSlidesInOverAQuarterSecondAndTakesTheSide)
{
    struct SlideCase
    {
        const char* position;
        const char* from;
        const char* to;
        // The offset at which the newcomer starts, negative on the left and positive on the right.
        double edge;
    };
    // An empty side has nobody to slide out; "None" empties the side.
    const SlideCase cases[] = {{"Left", "Ada", "Bo", -480}, {"Right", "", "Ada", 480}, {"Left", "Ada", "None", -480}};
    for (const SlideCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.position) + " " + c.from + " to " + c.to);
        testsupport::SoundLog sounds;
        const bool left = std::string(c.position) == "Left";
        (left ? state.leftCharacterId : state.rightCharacterId) = c.from;
        Conversation& conversation = Read(Entry(Change(c.position, c.to, "Angry", "Whoosh")) + SetFlag("Done"));
        conversation.Begin(&state);
        conversation.Update(16);
        EXPECT_EQ(sounds.Count("Whoosh"), 1);
        // The replacement ease exists only while the slide runs, so it is read after one frame and
        // expected to be null again at the end.
        EasingFunction* replacement = left ? state.leftReplacementEase : state.rightReplacementEase;
        ASSERT_NE(replacement, nullptr);
        // On its way in from the side's own edge.
        EXPECT_GT(replacement->GetCurrentValue() / c.edge, 0.5);
        // Dividing by the signed edge lets one range serve both sides: -400 / -480 and 400 / 480
        // both give about 0.83. A newcomer from the wrong side would give a negative number.
        EXPECT_LE(replacement->GetCurrentValue() / c.edge, 1.0);
        EXPECT_EQ(left ? state.leftReplacementCharacterId : state.rightReplacementCharacterId,
                  std::string(c.to) == "None" ? "" : c.to);
        const int ms = MsUntilFlag(conversation, "Done");
        // One 16 ms frame has run before the counting starts, so the slide may end 16 ms short of
        // 250. With whole frames, the results that pass run from 240 to 288.
        EXPECT_GE(ms, 250 - 16);
        EXPECT_LE(ms, 250 + 48);
        EXPECT_EQ(left ? state.leftCharacterId : state.rightCharacterId, std::string(c.to) == "None" ? "" : c.to);
        EXPECT_EQ(left ? state.leftCharacterEmotionId : state.rightCharacterEmotionId, "Angry");
        EXPECT_EQ(left ? state.leftReplacementEase : state.rightReplacementEase, nullptr);
        EXPECT_EQ(left ? state.leftCharacterOffsetEase : state.rightCharacterOffsetEase, nullptr);
        Flags()->ClearFlag("Done");
        conversation.Reset();
        // The top of the loop sets only the side under test, so both are put back here; after the
        // first case Bo would otherwise stand on the left as well.
        state.leftCharacterId = "Ada";
        state.rightCharacterId = "Bo";
    }
}

TEST_F(CharacterChangeActionsTest, AnOffscreenChangeWaitsPlaysItsSoundAndChangesNothing)
{
    testsupport::SoundLog sounds;
    Conversation& conversation = Read(Entry(Change("Offscreen", "Bo", "Angry", "Whoosh")) + SetFlag("Done"));
    conversation.Begin(&state);
    const int ms = MsUntilFlag(conversation, "Done");
    // No frame has run before the counting here, so the full 250 ms are required; the first whole
    // frame that meets this is at 256.
    EXPECT_GE(ms, 250);
    EXPECT_EQ(sounds.Count("Whoosh"), 1);
    EXPECT_EQ(state.leftCharacterId, "Ada");
    EXPECT_EQ(state.rightCharacterId, "Bo");
    EXPECT_EQ(state.rightCharacterEmotionId, "Calm");
    EXPECT_EQ(state.leftReplacementEase, nullptr);
    EXPECT_EQ(state.rightReplacementEase, nullptr);
}

// An empty list must end within two frames. In the second case Ada on the left only changes her
// emotion, which takes no slide, while the right side slides from Bo to Ada, so the whole action
// lasts as long as that slide.
TEST_F(CharacterChangeActionsTest, ChangesTogetherEndWhenTheLastOneEnds)
{
    struct TogetherCase
    {
        std::string changes;
        int minMs;
        int maxMs;
    };
    const TogetherCase cases[] = {
        {"", 0, 32},
        {"<Entry>" + Change("Left", "Ada", "Angry") + "</Entry><Entry>" + Change("Right", "Ada", "Calm") + "</Entry>",
         250 - 16, 250 + 48},
    };
    for (const TogetherCase& c : cases)
    {
        SCOPED_TRACE(c.changes);
        Conversation& conversation = Read(Entry("<MultipleCharacterChangeAction><CharacterChangeList>" + c.changes +
                                                "</CharacterChangeList></MultipleCharacterChangeAction>") +
                                          SetFlag("Done"));
        conversation.Begin(&state);
        const int ms = MsUntilFlag(conversation, "Done");
        EXPECT_GE(ms, c.minMs);
        EXPECT_LE(ms, c.maxMs);
        Flags()->ClearFlag("Done");
        conversation.Reset();
    }
    // What the second case leaves behind: the left took the new emotion and the right the new
    // character, both from one action.
    EXPECT_EQ(state.leftCharacterEmotionId, "Angry");
    EXPECT_EQ(state.rightCharacterId, "Ada");
}

TEST_F(CharacterChangeActionsTest, ANotificationWaitsForAClickUnlessFastForwarding)
{
    Conversation& conversation = Read(
        Entry("<NotificationAction><RawNotificationText>Noted.</RawNotificationText></NotificationAction>") +
        SetFlag("Done"));
    conversation.Begin(&state);
    // Nothing clicks while the frames run, so the notification holds the conversation until the
    // count gives up.
    EXPECT_EQ(MsUntilFlag(conversation, "Done"), -1);
    conversation.Reset();

    // The driver switches fast-forwarding off outside dialog, so the action is run by hand here.
    auto& action = dynamic_cast<Conversation::NotificationAction&>(*conversation.GetActionAt(0));
    // A state of its own keeps the fast-forwarding away from the fixture's state.
    ConversationState fastForwarding;
    fastForwarding.isFastForwarding = true;
    action.Begin(&fastForwarding);
    // The limit of 200 frames, 3200 ms, ends the loop even if the action never finishes.
    for (int frame = 0; frame < 200 && !action.GetIsFinished(); ++frame)
    {
        action.Update(16);
    }
    EXPECT_TRUE(action.GetIsFinished());
    // Reset takes back the finished mark, so the same action can be run again.
    action.Reset();
    EXPECT_FALSE(action.GetIsFinished());
}

TEST_F(CharacterChangeActionsTest, BreakdownActionsAskForTheFlashAndWaitForIt)
{
    struct BreakdownCase
    {
        std::string action;
        CharacterPosition position;
    };
    const BreakdownCase cases[] = {
        {"<BeginBreakdownAction><CharacterPosition>Right</CharacterPosition></BeginBreakdownAction>",
         CharacterPosition::Right},
        {"<EndBreakdownAction />", CharacterPosition::None},
    };
    for (const BreakdownCase& c : cases)
    {
        SCOPED_TRACE(c.action);
        // Both fields start with values the action has to replace: a position that neither case
        // expects, and a finished mark as if left by an earlier flash. Were that mark kept, the
        // action would end without waiting for its own flash.
        state.breakdownCharacterPosition = CharacterPosition::Left;
        state.isBreakdownFlashFinished = true;
        Conversation& conversation = Read(Entry(c.action) + SetFlag("Done"));
        conversation.Begin(&state);
        conversation.Update(16);
        EXPECT_EQ(state.breakdownCharacterPosition, c.position);
        EXPECT_TRUE(state.isBreakdownStarting);
        // The flash is never reported as finished during these frames, so the flag must stay
        // unset.
        EXPECT_EQ(MsUntilFlag(conversation, "Done"), -1);
        // As the dialog characters do once the flash has faded out.
        state.isBreakdownFlashFinished = true;
        EXPECT_GE(MsUntilFlag(conversation, "Done"), 0);
        // The action clears the mark once it has gone on, so the next breakdown action does not
        // take it for its own.
        EXPECT_FALSE(state.isBreakdownFlashFinished);
        Flags()->ClearFlag("Done");
        conversation.Reset();
    }
}

}

// The conversation: reading, the index checks at load, the action driver frame by frame, completion, the music it
// restores, and its unlock conditions in the save game.
#include "conversation/Conversation.h"

#include "case/AudioManager.h"
#include "conversation/SingleActions.h"
#include "conversation/UnlockConditions.h"
#include "foundation/AudioPlayer.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "foundation/XmlWriter.h"
#include "ui/Arrow.h"
#include "ui/Tab.h"

#include "ConversationFixtures.h"
#include "HeadlessDisplay.h"
#include "MediaFixtures.h"
#include "PictureFixtures.h"
#include "ScriptedMouse.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using casefakes::ReaderOn;
using conversationtest::ConversationXml;
using conversationtest::Entry;
using conversationtest::gActionLog;
using conversationtest::Hold;
using conversationtest::Jump;
using conversationtest::LoadError;
using conversationtest::ReadScripted;
using conversationtest::SetFlag;

using ConversationDriverTest = conversationtest::ConversationTest;

// Runs whole conversations built from small XML snippets and checks the flags, action log, state
// and audio they leave behind. A test reads a script, BeginAndRun takes it through its first
// frame, and further Update calls step it frame by frame. Instant actions run on within a frame
// until a continuous one takes over, an exit is requested, the list ends or the per-frame cap is
// hit. The state, flags and log outlive a single conversation, so tests that run several call
// Reset or clear them in between. Later fixtures add a clickable tab and dummy audio.
TEST_F(ConversationDriverTest, ReadsItsFieldsAndBuildsEachActionOfTheList)
{
    auto reader = ReaderOn(ConversationXml(SetFlag("A") + Entry("<EndCheckPartnerAction />"),
                                           "<Name>Chat</Name><RequiredPartnerId>Ash</RequiredPartnerId>"),
                           "Entry");
    std::unique_ptr<Conversation> conversation = Conversation::LoadFromXml(*reader);
    EXPECT_EQ(conversation->GetId(), "Talk");
    EXPECT_EQ(conversation->GetName(), "Chat");
    EXPECT_EQ(conversation->GetRequiredPartnerId(), "Ash");
    EXPECT_TRUE(conversation->GetIsEnabled());
    EXPECT_FALSE(conversation->GetHasBeenCompleted());
    ASSERT_EQ(conversation->GetActionCount(), 2u);
    EXPECT_TRUE(conversation->GetActionAt(0)->IsSingleAction());
    EXPECT_EQ(conversation->GetActionAt(2), nullptr);
    EXPECT_EQ(conversation->GetActionAt(-1), nullptr);
}

// The factory walks its own table and looks for each row's element in the entry, so the order of
// elements inside an entry has no influence. Moving rows in that table would change which action a
// mixed entry builds.
TEST_F(ConversationDriverTest, AnEntryBuildsTheActionItsElementNamesTheFirstInTableOrder)
{
    const std::string setFlag = "<SetFlagAction><FlagId>A</FlagId></SetFlagAction>";
    struct KindCase
    {
        std::string entry;
        bool isSetFlag;  // else the marker that ends a partner check
    };
    const KindCase cases[] = {
        {Entry(setFlag), true},
        {Entry("<EndCheckPartnerAction />"), false},
        // Elements the factory does not know are passed over.
        {Entry("<WaveAction />" + setFlag), true},
        // The set-flag row comes before the marker's in the table, whichever the entry holds first.
        {Entry("<EndCheckPartnerAction />" + setFlag), true},
        {Entry(setFlag + "<EndCheckPartnerAction />"), true},
    };
    for (const KindCase& c : cases)
    {
        SCOPED_TRACE(c.entry);
        auto reader = ReaderOn(ConversationXml(c.entry), "Entry");
        std::unique_ptr<Conversation> conversation = Conversation::LoadFromXml(*reader);
        ASSERT_EQ(conversation->GetActionCount(), 1u);
        Conversation::Action* action = conversation->GetActionAt(0);
        // Both casts are checked, so an action of some third type fails whichever kind the case
        // expects.
        EXPECT_EQ(dynamic_cast<Conversation::SetFlagAction*>(action) != nullptr, c.isSetFlag);
        EXPECT_EQ(dynamic_cast<Conversation::EndCheckPartnerAction*>(action) != nullptr, !c.isSetFlag);
    }
}

// A fault is reported with the place it occurred in. The three faulty conversations at the top
// carry no id, so the place can't name them; once the id is known, the message gives it together
// with the zero-based index of the action, so a bad second entry is "action 1".
TEST_F(ConversationDriverTest, LoadingFailsWithTheMessagesOfItsFaults)
{
    struct FaultCase
    {
        std::string xml;
        // Empty: the message is the fixed one alone.
        std::string place;
        std::string message;
    };
    const FaultCase cases[] = {
        {"<Entry><Interview /></Entry>", "", "Invalid conversation type."},
        {"<Entry><Conversation><HasBeenCompleted>false</HasBeenCompleted><ActionList /></Conversation></Entry>",
         "A conversation without an id", "Element not found."},
        {"<Entry><Conversation><IsEnabled>true</IsEnabled><ActionList /></Conversation></Entry>",
         "A conversation without an id", "Element not found."},
        {"<Entry><Conversation><IsEnabled>true</IsEnabled><HasBeenCompleted>true</HasBeenCompleted></Conversation>"
         "</Entry>",
         "A conversation without an id", "Element not found."},
        {ConversationXml(Entry("<WaveAction />")), "Conversation \"Talk\": action 0", "Unknown action type."},
        {ConversationXml(SetFlag("A") + Entry("<SetFlagAction />")), "Conversation \"Talk\": action 1",
         "Element not found."},
    };
    for (const FaultCase& fault : cases)
    {
        SCOPED_TRACE(fault.xml);
        if (fault.place.empty())
        {
            EXPECT_EQ(conversationtest::EntryLoadError(fault.xml), fault.message);
        }
        else
        {
            EXPECT_THAT(conversationtest::EntryLoadError(fault.xml),
                        conversationtest::NamesPlace(fault.place, fault.message));
        }
    }
}

// Valid targets run from 0 up to and including the number of actions, since the count itself means
// the end of the list. With two actions, 2 loads while 3 and -1 fail.
TEST_F(ConversationDriverTest, AnActionIndexOutsideTheListFailsTheLoadNamingTheConversation)
{
    const std::string marker = Entry("<EndBranchOnConditionAction />");
    const std::string branch = "<BranchOnConditionAction><Condition><Condition /></Condition>";
    struct IndexCase
    {
        std::string actions;
        std::string message; // empty: loads
    };
    // Each kind of action that stores an index has a case, and actions with two indices have the
    // bad one tried next to a good one. A new action with a jump target needs its own row, as a
    // target missed by the check would surface during a run instead.
    const IndexCase cases[] = {
        {Jump("BranchIfTrueAction", "EndIndex", 3) + marker,
         "Conversation \"Talk\": action 0 names the action index 3, outside its 2 actions."},
        {Jump("BranchIfFalseAction", "EndIndex", -1) + marker,
         "Conversation \"Talk\": action 0 names the action index -1, outside its 2 actions."},
        {marker + Entry(branch + "<TrueIndex>0</TrueIndex><FalseIndex>9</FalseIndex></BranchOnConditionAction>"),
         "Conversation \"Talk\": action 1 names the action index 9, outside its 2 actions."},
        {Entry(branch + "<TrueIndex>-2</TrueIndex><FalseIndex>0</FalseIndex></BranchOnConditionAction>"),
         "Conversation \"Talk\": action 0 names the action index -2, outside its 1 actions."},
        {Entry("<BeginCheckPartnerAction><PartnerId /><RightIndex>1</RightIndex><WrongIndex>5</WrongIndex>"
               "</BeginCheckPartnerAction>"),
         "Conversation \"Talk\": action 0 names the action index 5, outside its 1 actions."},
        {Jump("BranchIfRightAction", "EndIndex", 4),
         "Conversation \"Talk\": action 0 names the action index 4, outside its 1 actions."},
        {Jump("BranchIfWrongAction", "EndIndex", 4),
         "Conversation \"Talk\": action 0 names the action index 4, outside its 1 actions."},
        {Jump("SkipWrongEvidencePresentedAction", "AfterWrongEvidencePresentedIndex", 7),
         "Conversation \"Talk\": action 0 names the action index 7, outside its 1 actions."},
        {Jump("SkipEndRequestedAction", "AfterEndRequestedIndex", 7),
         "Conversation \"Talk\": action 0 names the action index 7, outside its 1 actions."},
        {Jump("ExitMultipleChoiceAction", "ExitIndex", 2),
         "Conversation \"Talk\": action 0 names the action index 2, outside its 1 actions."},
        {Jump("EndMultipleChoiceOptionAction", "StartIndex", -1),
         "Conversation \"Talk\": action 0 names the action index -1, outside its 1 actions."},
        // The end of the list is a target: the run ends there.
        {Jump("BranchIfTrueAction", "EndIndex", 2) + marker, ""},
        {Jump("BranchIfTrueAction", "EndIndex", 0) + marker, ""},
    };
    for (const IndexCase& indexCase : cases)
    {
        SCOPED_TRACE(indexCase.actions);
        EXPECT_EQ(LoadError(indexCase.actions), indexCase.message.empty() ? "(no error)" : indexCase.message);
    }
}

// Index 0 already equals the length of an empty list, so the run is at its end before any action
// and counts as completed.
TEST_F(ConversationDriverTest, AnEmptyListCompletesTheConversationOnTheFirstFrame)
{
    auto conversation = ReadScripted("");
    BeginAndRun(*conversation);
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_TRUE(conversation->GetHasBeenCompleted());
    EXPECT_EQ(state.currentConversation, conversation.get());
}

// Flags A and B are set on the way to the hold at index 2, which stops the frame there; C must
// wait until the hold is done.
TEST_F(ConversationDriverTest, SingleActionsUpToTheFirstContinuousOneRunInOneFrame)
{
    auto conversation = ReadScripted(SetFlag("A") + SetFlag("B") + Hold("1", 2) + SetFlag("C"));
    BeginAndRun(*conversation);
    EXPECT_TRUE(Flags()->IsFlagSet("A"));
    EXPECT_TRUE(Flags()->IsFlagSet("B"));
    EXPECT_FALSE(Flags()->IsFlagSet("C"));
    // The continuous action begins and gets its first update in the same frame.
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset 1", "Begin 1", "Update 1"}));
    EXPECT_EQ(state.currentActionIndex, 2);
    EXPECT_FALSE(conversation->GetIsFinished());

    conversation->Update(16);
    EXPECT_FALSE(Flags()->IsFlagSet("C"));
    // The hold of 2 gets its updates in the first and second frame. The driver sees that it is
    // finished at the start of the third, which is where C is set and the list ends.
    conversation->Update(16);
    // Once finished, the driver moves on, runs the rest and reaches the end.
    EXPECT_TRUE(Flags()->IsFlagSet("C"));
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_TRUE(conversation->GetHasBeenCompleted());
}

// After a jump the driver must not also step forward. From 0 to 2 it has to run "Target" at 2; one
// extra step would land on the hold at 3 and leave the flag unset.
TEST_F(ConversationDriverTest, AJumpRunsTheTargetNextWithoutAnotherStep)
{
    auto conversation = ReadScripted(Jump("SkipEndRequestedAction", "AfterEndRequestedIndex", 2) + SetFlag("Skipped") +
                                     SetFlag("Target") + Hold("1"));
    BeginAndRun(*conversation);
    EXPECT_FALSE(Flags()->IsFlagSet("Skipped"));
    EXPECT_TRUE(Flags()->IsFlagSet("Target"));
    EXPECT_EQ(state.currentActionIndex, 3);
    // The previous index is 2 because the plain step from "Target" to the hold records it just as
    // a jump does.
    EXPECT_EQ(state.previousActionIndex, 2);
}

TEST_F(ConversationDriverTest, BranchesTakeTheirPartAndMeetAtTheEnd)
{
    // 0 branch, 1 true part, 2 end of true part, 3 false part, 4 end of false part, 5 end of branch.
    const std::string actions =
        Entry(
            "<BranchOnConditionAction><Condition><Condition><Criterion><FlagSetCondition><FlagId>Known</FlagId>"
            "</FlagSetCondition></Criterion></Condition></Condition><TrueIndex>1</TrueIndex><FalseIndex>3</FalseIndex>"
            "</BranchOnConditionAction>") +
        SetFlag("TruePart") + Jump("BranchIfTrueAction", "EndIndex", 5) + SetFlag("FalsePart") +
        Jump("BranchIfFalseAction", "EndIndex", 5) + Entry("<EndBranchOnConditionAction />") + SetFlag("After");
    {
        // "Known" is set when the test begins, so the branch goes to 1. The jump at 2 then leads
        // to 5 and over the false part at 3.
        auto conversation = ReadScripted(actions);
        BeginAndRun(*conversation);
        EXPECT_TRUE(Flags()->IsFlagSet("TruePart"));
        EXPECT_FALSE(Flags()->IsFlagSet("FalsePart"));
        EXPECT_TRUE(Flags()->IsFlagSet("After"));
        // As the host does when a run ends.
        conversation->Reset();
    }
    // This clears "Known" to send the second run to 3, and also wipes "TruePart" and "After",
    // which would otherwise still be set from the first run and spoil its checks.
    Flags()->Reset();
    {
        auto conversation = ReadScripted(actions);
        BeginAndRun(*conversation);
        EXPECT_FALSE(Flags()->IsFlagSet("TruePart"));
        EXPECT_TRUE(Flags()->IsFlagSet("FalsePart"));
        EXPECT_TRUE(Flags()->IsFlagSet("After"));
    }
}

TEST_F(ConversationDriverTest, ALoopOfSingleActionsEndsTheFrameAndGoesOnInTheNext)
{
    // Actions 0 and 1 jump to each other for ever.
    auto conversation = ReadScripted(Jump("SkipEndRequestedAction", "AfterEndRequestedIndex", 1) +
                                     Jump("SkipWrongEvidencePresentedAction", "AfterWrongEvidencePresentedIndex", 0));
    // Two frames loop while the output is captured, yet the message is expected a single time, so
    // it is printed once for the run and not once per frame.
    testing::internal::CaptureStdout();
    BeginAndRun(*conversation);
    conversation->Update(16);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(conversation->GetIsFinished());
    // At most the list's length plus one actions ran this frame; the driver stands on a valid action.
    EXPECT_GE(state.currentActionIndex, 0);
    // With two actions the cap is three: the first frame runs 0, 1, 0 and stops with 1 as the next
    // action, and the second frame goes on from there.
    EXPECT_LT(state.currentActionIndex, 2);
    EXPECT_EQ(printed, "Conversation \"Talk\" runs its actions in a loop; it goes on in the next frame.\n");
}

TEST_F(ConversationDriverTest, ALoopThatSetsAFlagOnTheWayReachesItsExitInALaterFrame)
{
    // 0 branch on "Done": true to 3 (exit), false to 1; 1 sets "Done"; 2 jumps back to 0; 3 exits the encounter.
    auto conversation = ReadScripted(
        Entry(
            "<BranchOnConditionAction><Condition><Condition><Criterion><FlagSetCondition><FlagId>Done</FlagId>"
            "</FlagSetCondition></Criterion></Condition></Condition><TrueIndex>3</TrueIndex><FalseIndex>1</FalseIndex>"
            "</BranchOnConditionAction>") +
        SetFlag("Done") + Jump("SkipEndRequestedAction", "AfterEndRequestedIndex", 0) +
        Entry("<ExitEncounterAction />"));
    // The path is 0, 1, 2, 0, 3: five actions, which just fits the cap of four plus one. The exit
    // is therefore reached within BeginAndRun, with no further Update.
    BeginAndRun(*conversation);
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_TRUE(state.exitEncounter);
}

TEST_F(ConversationDriverTest, AFrameCappedRightAfterAContinuousActionGoesOnWithTheNextActionInTheNextFrame)
{
    // 0 and 1 set flags, 2 is the continuous action under test, 3 branches on "Done" (true to 6, false to 4), 4 sets
    // "Done", 5 jumps back to 0, 6 sets "After" and 7 runs a frame. The first frame takes 0 to 5, then 0, 1 and 2
    // again: one more than the list's eight actions, so the cap ends that frame right after action 2.
    struct CapCase
    {
        const char* name;
        std::string action;
        int begins;  // how often action 2 is begun over the run: once per pass, or never when skipped
    };
    // Both variants of action 2 are over without an update, so the driver has no running action to
    // wait for when the cap strikes. It must still remember to step on to 3 and not take 2 again.
    const CapCase cases[] = {
        {"skipped", Hold("Middle", 1, "<Skip>true</Skip>"), 0},
        {"finished inside its Begin", Hold("Middle", 0), 2},
    };
    for (const CapCase& cap : cases)
    {
        SCOPED_TRACE(cap.name);
        // Flags and log are shared by the cases. A "Done" left over from the first case would send
        // the second straight to 6, and the cap would never be reached.
        Flags()->ClearFlag("Done");
        Flags()->ClearFlag("After");
        gActionLog.clear();
        auto conversation = ReadScripted(
            SetFlag("A") + SetFlag("B") + cap.action +
            Entry("<BranchOnConditionAction><Condition><Condition><Criterion><FlagSetCondition><FlagId>Done</FlagId>"
                  "</FlagSetCondition></Criterion></Condition></Condition><TrueIndex>6</TrueIndex>"
                  "<FalseIndex>4</FalseIndex></BranchOnConditionAction>") +
            SetFlag("Done") + Jump("SkipEndRequestedAction", "AfterEndRequestedIndex", 0) + SetFlag("After") +
            Hold("Last", 1));
        // The captured message is the proof that the cap really struck; without it the test could
        // pass without reaching the situation it is about.
        testing::internal::CaptureStdout();
        BeginAndRun(*conversation);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_NE(printed.find("runs its actions in a loop"), std::string::npos) << "the cap ended the first frame";
        EXPECT_FALSE(Flags()->IsFlagSet("After"));
        // The bound of five frames turns a driver that gets stuck into a failed check instead of
        // an endless test.
        for (int frame = 0; frame < 5 && !conversation->GetIsFinished(); ++frame)
        {
            conversation->Update(16);
        }
        EXPECT_TRUE(conversation->GetIsFinished());
        EXPECT_TRUE(conversation->GetHasBeenCompleted());
        EXPECT_TRUE(Flags()->IsFlagSet("After"));
        const auto count = [](const std::string& entry) {
            return std::count(gActionLog.begin(), gActionLog.end(), entry);
        };
        // Two begins match the two passes over action 2. A third would mean that the frame after
        // the cap had begun it again.
        EXPECT_EQ(count("Begin Middle"), cap.begins);
        EXPECT_EQ(count("Update Middle"), 0);
        EXPECT_EQ(count("Begin Last"), 1);
        EXPECT_EQ(count("Update Last"), 1);
        conversation->Reset();
    }
}

// An instant exit action stops the frame on the spot, so B behind it stays unset. Both exit flags
// are still up afterwards, since the host reads them to decide what to do next.
TEST_F(ConversationDriverTest, AnExitEndsTheRunAtOnceAndLeavesItsRequestsForTheHost)
{
    auto conversation = ReadScripted(SetFlag("A") + Entry("<ExitEncounterAction />") + SetFlag("B"));
    BeginAndRun(*conversation);
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_TRUE(Flags()->IsFlagSet("A"));
    EXPECT_FALSE(Flags()->IsFlagSet("B"));
    EXPECT_TRUE(state.exitConversation);
    EXPECT_TRUE(state.exitEncounter);
    // An exit is not the end of the list: the conversation is not completed.
    EXPECT_FALSE(conversation->GetHasBeenCompleted());
}

// Here the flag is raised from outside while a hold of 5 is in its second frame. The run ends
// after that update, long before the hold would finish, and the action is reset at once and does
// not linger.
TEST_F(ConversationDriverTest, AnExitDuringAContinuousActionEndsTheRunAfterIt)
{
    auto conversation = ReadScripted(Hold("1", 5));
    BeginAndRun(*conversation);
    state.exitConversation = true;
    conversation->Update(16);
    EXPECT_TRUE(conversation->GetIsFinished());
    // Unlike an exit by an instant action, this one is used up by the driver, so the flag is down
    // again.
    EXPECT_FALSE(state.exitConversation);
    EXPECT_FALSE(conversation->GetHasBeenCompleted());
    EXPECT_EQ(gActionLog.back(), "Reset 1");
}

// The current partner is Wren and "Known" is set, which makes Ash the wrong partner and "Unset" an
// unmet lock. Either one withholds completion but doesn't stop the actions: "Ran" is set in each
// case.
TEST_F(ConversationDriverTest, CompletionNeedsTheRightPartnerAndNoUnmetLocks)
{
    struct CompletionCase
    {
        const char* requiredPartner;
        const char* lockFlag; // empty: no lock
        bool completed;
    };
    const CompletionCase cases[] = {
        {"", "", true}, {"Wren", "", true}, {"Ash", "", false}, {"", "Known", true}, {"", "Unset", false},
    };
    for (const CompletionCase& completion : cases)
    {
        SCOPED_TRACE(std::string(completion.requiredPartner) + "/" + completion.lockFlag);
        auto conversation = ReadScripted(SetFlag("Ran"), std::string("<RequiredPartnerId>") +
                                                             completion.requiredPartner + "</RequiredPartnerId>");
        if (*completion.lockFlag != '\0')
        {
            conversation->AddUnlockCondition(
                std::make_unique<Conversation::FlagSetUnlockCondition>(std::string(completion.lockFlag)));
        }
        BeginAndRun(*conversation);
        EXPECT_TRUE(conversation->GetIsFinished());
        EXPECT_TRUE(Flags()->IsFlagSet("Ran"));
        EXPECT_EQ(conversation->GetWrongPartnerUsed(), std::string(completion.requiredPartner) == "Ash");
        EXPECT_EQ(conversation->GetHasBeenCompleted(), completion.completed);
        // The state belongs to the fixture and goes on to the next case, so each run is reset
        // before its conversation is destroyed.
        conversation->Reset();
    }
}

// Being finished is not enough to move on: an action can hold the driver for longer. The hold of 1
// finishes with its first update and is held for 2 frames more, giving three updates, and the
// fourth frame steps on to "After".
TEST_F(ConversationDriverTest, AFinishedActionThatHoldsTheDriverKeepsGettingUpdates)
{
    auto conversation = ReadScripted(Hold("1", 1, "<HeldFrames>2</HeldFrames>") + SetFlag("After"));
    BeginAndRun(*conversation);
    conversation->Update(16);
    conversation->Update(16);
    EXPECT_FALSE(Flags()->IsFlagSet("After"));
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset 1", "Begin 1", "Update 1", "Update 1", "Update 1"}));
    conversation->Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
    EXPECT_TRUE(conversation->GetIsFinished());
}

// A skipped action is not touched at all, not even reset, so it leaves no trace in the log. One
// that finishes inside its Begin gets no update. Neither ends the frame, so "Runs" still begins
// and is updated in the first one.
TEST_F(ConversationDriverTest, SkippedAndInstantContinuousActionsLetTheFrameGoOn)
{
    auto conversation =
        ReadScripted(Hold("Skipped", 1, "<Skip>true</Skip>") + Hold("Instant", 0) + Hold("Runs", 1) + SetFlag("After"));
    BeginAndRun(*conversation);
    EXPECT_EQ(gActionLog,
              (std::vector<std::string>{"Reset Instant", "Begin Instant", "Reset Runs", "Begin Runs", "Update Runs"}));
    conversation->Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
}

// A finished action stays in place while instant actions run, so that there is still something to
// draw. It is reset just before the next continuous action begins, which gives the order Reset 1,
// Reset 2, Begin 2.
TEST_F(ConversationDriverTest, TheLastFinishedActionLingersUntilTheNextOneBegins)
{
    auto conversation = ReadScripted(Hold("1", 1) + SetFlag("A") + Hold("2", 1));
    BeginAndRun(*conversation);
    gActionLog.clear();
    conversation->Update(16);
    // 1 finished and lingers; 2 begins after 1 is reset.
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset 1", "Reset 2", "Begin 2", "Update 2"}));
    conversation->Update(16);
    EXPECT_TRUE(conversation->GetIsFinished());
    gActionLog.clear();
    // Even after the end of the run the last action is drawn and updated, so a host may keep
    // showing the conversation. An action must therefore cope with updates after it has finished.
    conversation->Draw(0, 0);
    conversation->Update(16);
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Draw 2", "Update 2"}));
}

// The check at load covers the indices written in the XML; one set during a run is checked again
// by the driver. Index 7 in a list of 2 ends the run with a message and without completion,
// whereas 2 would have been the regular end.
TEST_F(ConversationDriverTest, AnIndexOutsideTheListAtRunTimeEndsTheRun)
{
    auto conversation = ReadScripted(Hold("1", 1) + SetFlag("After"));
    BeginAndRun(*conversation);
    // As a continuous action that jumps by itself might.
    state.SetNextActionIndex(7);
    testing::internal::CaptureStdout();
    conversation->Update(16);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_FALSE(conversation->GetHasBeenCompleted());
    EXPECT_FALSE(Flags()->IsFlagSet("After"));
    EXPECT_EQ(printed, "Conversation \"Talk\" reached the action index 7, outside its 2 actions; it ends.\n");
}

// The first run leaves its exit flags up. The second Begin has to clear them and still reach the
// exit by running action 0 again, while the characters stay on stage as they do in the state's own
// Reset.
TEST_F(ConversationDriverTest, BeginResetsTheStateOfThePreviousRun)
{
    auto conversation = ReadScripted(Entry("<ExitEncounterAction />"));
    BeginAndRun(*conversation);
    ASSERT_TRUE(conversation->GetIsFinished());
    state.leftCharacterId = "Inspector";
    BeginAndRun(*conversation);
    EXPECT_TRUE(conversation->GetIsFinished());
    EXPECT_EQ(state.currentActionIndex, 0);
    EXPECT_EQ(state.leftCharacterId, "Inspector");
    // Reset lowers both the exit request and the finished mark, so the conversation can be run
    // anew.
    conversation->Reset();
    EXPECT_FALSE(state.exitEncounter);
    EXPECT_FALSE(conversation->GetIsFinished());
}

// Resetting the state raises its changed mark, as a jump does. If that mark lasted into the next
// run, a finished "Line" could be taken for a fresh jump target and begin again, so the log must
// show one Begin for it before "Next".
TEST_F(ConversationDriverTest, TheFirstActionOfTheNextConversationOnAResetStateRunsOnce)
{
    auto first = ReadScripted(SetFlag("A"));
    BeginAndRun(*first);
    // The host resets the state between two conversations of one encounter.
    first->Reset();
    auto second = ReadScripted(Hold("Line") + Hold("Next"));
    BeginAndRun(*second);
    second->Update(16);
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset Line", "Begin Line", "Update Line", "Reset Line",
                                                    "Reset Next", "Begin Next", "Update Next"}));
}

// Without conditions the unmet count is 0, yet AreUnlockConditionsMet answers false. The two are
// not interchangeable: a conversation that was never locked has nothing unmet but was not unlocked
// either.
TEST_F(ConversationDriverTest, UnlockConditionsAnswerLockedMetAndUnmetCount)
{
    auto conversation = ReadScripted("");
    EXPECT_FALSE(conversation->HasUnlockConditions());
    EXPECT_FALSE(conversation->AreUnlockConditionsMet());
    EXPECT_EQ(conversation->GetUnmetUnlockConditionCount(), 0);

    conversation->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>(std::string("Known")));
    conversation->AddUnlockCondition(std::make_unique<Conversation::PartnerPresentUnlockCondition>(std::string("Ash")));
    EXPECT_TRUE(conversation->HasUnlockConditions());
    EXPECT_FALSE(conversation->AreUnlockConditionsMet());
    // "Known" is set already, which leaves the partner as the one unmet condition. The answer is
    // worked out anew at each call, so changing the partner is enough to meet it.
    EXPECT_EQ(conversation->GetUnmetUnlockConditionCount(), 1);
    Partners()->SetCurrentPartner("Ash");
    EXPECT_TRUE(conversation->AreUnlockConditionsMet());
    EXPECT_EQ(conversation->GetUnmetUnlockConditionCount(), 0);
}

// The ids contain characters that XML must escape, so the test covers writing them as entities and
// reading them back. The conversation itself reads in as "Talk", but the save names it by the key
// it was added under.
TEST_F(ConversationDriverTest, TheSaveGameKeepsTheUnlockConditionsWithAwkwardIds)
{
    ContentManager* content = Case::GetInstance()->GetContentManager();
    content->AddConversation("Locked <&>", ReadScripted(""));
    auto* locked = static_cast<Conversation*>(content->GetConversationFromId("Locked <&>"));
    locked->AddUnlockCondition(std::make_unique<Conversation::FlagSetUnlockCondition>(std::string("Flag <&>")));
    locked->AddUnlockCondition(
        std::make_unique<Conversation::PartnerPresentUnlockCondition>(std::string("Wren & Ash")));
    // One condition is marked as handled and the other is not, so a mark that is lost or ends up
    // on the wrong condition shows after loading.
    locked->GetUnlockConditions()[1]->SetHasHandledMetCondition(true);
    locked->SetWrongPartnerUsed(true);

    const std::string saved = casefakes::SaveText([&](XmlWriter& writer) { content->SaveToSaveFile(writer); });
    EXPECT_NE(saved.find("<Conversation><Id>Locked &lt;&amp;&gt;</Id><IsEnabled>true</IsEnabled><UnlockConditions>"
                         "<Entry><FlagSetUnlockCondition><HasHandledMetCondition>false</HasHandledMetCondition>"
                         "<FlagId>Flag &lt;&amp;&gt;</FlagId></FlagSetUnlockCondition></Entry>"
                         "<Entry><PartnerPresentUnlockCondition><HasHandledMetCondition>true</HasHandledMetCondition>"
                         "<PartnerId>Wren &amp; Ash</PartnerId></PartnerPresentUnlockCondition></Entry>"
                         "</UnlockConditions><HasBeenCompleted>false</HasBeenCompleted>"
                         "<WrongPartnerUsed>true</WrongPartnerUsed></Conversation>"),
              std::string::npos)
        << saved;

    // Reset empties the conditions but keeps the conversation object, so the pointer taken earlier
    // is still good. The check makes sure that what is found after loading comes from the save and
    // not from before.
    content->Reset();
    ASSERT_FALSE(locked->HasUnlockConditions());
    // Anything written ahead of the root element is cut off before reading.
    auto reader = ReaderOn(saved.substr(saved.find("<Root>")), "Root");
    content->LoadFromSaveFile(*reader);
    // The size has to be asserted, as the next lines index into the list. The order of the
    // conditions must survive as well, since each position is cast to a definite type.
    ASSERT_EQ(locked->GetUnlockConditions().size(), 2u);
    const auto* flag =
        dynamic_cast<const Conversation::FlagSetUnlockCondition*>(locked->GetUnlockConditions()[0].get());
    const auto* partner =
        dynamic_cast<const Conversation::PartnerPresentUnlockCondition*>(locked->GetUnlockConditions()[1].get());
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(flag->GetFlagId(), "Flag <&>");
    EXPECT_FALSE(flag->GetHasHandledMetCondition());
    EXPECT_EQ(partner->GetPartnerId(), "Wren & Ash");
    EXPECT_TRUE(partner->GetHasHandledMetCondition());
    EXPECT_TRUE(locked->GetWrongPartnerUsed());
}

// The "FAST FORWARD" tab on the shared display, with blue top-tab pictures of the real size.
class ConversationFastForwardTest : public conversationtest::ConversationTest
{
protected:
    // The display and the tab's pictures are shared beyond this test, so the screen is cleared and
    // the tab set up anew. Solid blue makes the tab easy to tell from the black background with a
    // single pixel.
    void SetUp() override
    {
        ConversationTest::SetUp();
        display.Clear();
        EventProviders::Initialize();
        tabImage = Image::CreateFromSurface(testsupport::MakeSolidSurface(183, 38, 0, 0, 255), true);
        Tab::Initialize(325, 502, tabImage.get(), tabImage.get(), display.GetFont("TabFont"));
        display.FinishTextures();
    }

    // The tab was given bare pointers to a picture that this fixture owns. They are taken back
    // here, before the fixture's members are destroyed, so that nothing refers to a freed image.
    void TearDown() override
    {
        Tab::Initialize(325, 502, nullptr, nullptr, nullptr);
        ConversationTest::TearDown();
    }

    // The wait keeps two clicks at the same spot from being joined into a double click. The update
    // has to run between the click and EndFrame, as the click belongs to that one frame. The point
    // lies at half the tab's height of 38.
    void ClickTabAndRun(Conversation& conversation)
    {
        mouse.WaitOutDoubleClick();
        mouse.Click(Vector2(860, 19));
        conversation.Update(16);
        mouse.EndFrame();
    }

    testsupport::HeadlessDisplay& display = testsupport::HeadlessDisplay::Get();
    testsupport::ScriptedMouse mouse;
    std::unique_ptr<Image> tabImage;
};

// The hold of 100 keeps the run going through all the clicks, and the flags that a dialog would
// set are set by hand.
TEST_F(ConversationFastForwardTest, TheTabTogglesFastForwardWhileTheDialogAllowsIt)
{
    auto conversation = ReadScripted(Hold("Line", 100));
    BeginAndRun(*conversation);
    EXPECT_EQ(conversation->GetFastForwardTab().text, "FAST FORWARD");
    // Not offered yet: a click does nothing and the tab is not drawn.
    ClickTabAndRun(*conversation);
    EXPECT_FALSE(state.isFastForwarding);
    conversation->Draw(0, 0);
    // Pixels are read as red, green, blue and alpha, so 0x000000FF is opaque black: no tab there.
    // Once the tab is offered, the same spot reads 0x0000FFFF, opaque blue.
    EXPECT_EQ(display.PixelAt(860, 19), 0x000000FFu);

    state.canFastForwardCurrentDialog = true;
    ClickTabAndRun(*conversation);
    EXPECT_TRUE(state.isFastForwarding);
    EXPECT_EQ(conversation->GetFastForwardTab().text, "STOP");
    display.Clear();
    conversation->Draw(0, 0);
    EXPECT_EQ(display.PixelAt(860, 19), 0x0000FFFFu);

    ClickTabAndRun(*conversation);
    EXPECT_FALSE(state.isFastForwarding);
    EXPECT_EQ(conversation->GetFastForwardTab().text, "FAST FORWARD");

    ClickTabAndRun(*conversation);
    ASSERT_TRUE(state.isFastForwarding);
    // The next dialog does not allow it: fast-forwarding switches itself off and the label comes back.
    state.canFastForwardCurrentDialog = false;
    conversation->Update(16);
    EXPECT_FALSE(state.isFastForwarding);
    EXPECT_EQ(conversation->GetFastForwardTab().text, "FAST FORWARD");

    state.canFastForwardCurrentDialog = true;
    // Both flags have to agree: the current dialog permits fast-forwarding here, but the general
    // permission is off, so the click is ignored.
    state.isFastForwardAllowed = false;
    ClickTabAndRun(*conversation);
    EXPECT_FALSE(state.isFastForwarding);
}

// The music and ambiance on the dummy audio driver.
using ConversationAudioTest = conversationtest::WithAudio<conversationtest::ConversationTest>;

// A run remembers what was playing when it began, and its end brings that back for music and
// ambiance separately. Preserving one leaves the other to be restored: with "Chase" kept and
// "Wind" not, the result is "Chase" and "Rain". A preserved stop leaves silence, which reads as an
// empty id.
TEST_F(ConversationAudioTest, TheEndPutsBackTheMusicAndAmbianceUnlessPreserved)
{
    struct AudioCase
    {
        std::string actions;
        bool exits;
        const char* music;
        const char* ambiance;
    };
    const std::string playChase =
        Entry("<PlayBgmAction><BgmId>Chase</BgmId><PreserveBgm>false</PreserveBgm></PlayBgmAction>");
    const std::string keepChase =
        Entry("<PlayBgmAction><BgmId>Chase</BgmId><PreserveBgm>true</PreserveBgm></PlayBgmAction>");
    const std::string keepWind =
        Entry("<PlayAmbianceAction><AmbianceSfxId>Wind</AmbianceSfxId><PreserveAmbiance>true</PreserveAmbiance>"
              "</PlayAmbianceAction>");
    const std::string playWind =
        Entry("<PlayAmbianceAction><AmbianceSfxId>Wind</AmbianceSfxId><PreserveAmbiance>false</PreserveAmbiance>"
              "</PlayAmbianceAction>");
    const std::string exit = Entry("<EndEndRequestedAction />");
    const AudioCase cases[] = {
        {playChase + playWind, false, "Theme", "Rain"},
        {keepChase + keepWind, false, "Chase", "Wind"},
        {keepChase + playWind, false, "Chase", "Rain"},
        // An exit brings back what the run began with, whatever was to be preserved.
        {keepChase + keepWind + exit, true, "Theme", "Rain"},
        {Entry("<StopBgmAction><IsInstant>true</IsInstant><PreserveBgm>false</PreserveBgm></StopBgmAction>"), false,
         "Theme", "Rain"},
        {Entry("<StopBgmAction><IsInstant>false</IsInstant><PreserveBgm>false</PreserveBgm></StopBgmAction>"), false,
         "Theme", "Rain"},
        {Entry("<StopBgmAction><IsInstant>true</IsInstant><PreserveBgm>true</PreserveBgm></StopBgmAction>"), false, "",
         "Rain"},
        {Entry("<StopAmbianceAction><IsInstant>true</IsInstant><PreserveAmbiance>true</PreserveAmbiance>"
               "</StopAmbianceAction>"),
         false, "Theme", ""},
    };
    for (const AudioCase& audioCase : cases)
    {
        SCOPED_TRACE(audioCase.actions);
        // These must start before BeginAndRun, because they are what the run has to bring back.
        Audio()->PlayBgmWithId("Theme");
        Audio()->PlayAmbianceWithId("Rain");
        // Resetting the state keeps this flag, so one raised by an earlier case would otherwise
        // carry over and stop "Rain" from being restored.
        state.preserveAmbiance = false;
        auto conversation = ReadScripted(audioCase.actions);
        BeginAndRun(*conversation);
        ASSERT_TRUE(conversation->GetIsFinished());
        EXPECT_EQ(AudioPlayer::GetPlayingMusic(), audioCase.music);
        EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), audioCase.ambiance);
        EXPECT_EQ(state.exitConversation, audioCase.exits);
        conversation->Reset();
    }
}

TEST_F(ConversationAudioTest, AStopThatFadesClearsTheMusicAtOnceAndAnInstantOneStopsIt)
{
    // The hold behind the stop keeps the run from ending in the first frame. Without it the end
    // would already have put "Theme" back, and the silence in between could not be seen.
    auto fading = ReadScripted(Entry("<StopBgmAction><IsInstant>false</IsInstant><PreserveBgm>false</PreserveBgm>"
                                     "</StopBgmAction>") +
                               Hold("1", 1));
    BeginAndRun(*fading);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    // SDL_mixer counts music that is fading out as playing, so the player already reports no track
    // while the mixer still returns 1.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // This frame finds the hold finished and ends the run, which restarts "Theme" although its
    // fade-out was under way.
    fading->Update(16);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "Theme");
    fading->Reset();

    auto instant = ReadScripted(Entry("<StopBgmAction><IsInstant>true</IsInstant><PreserveBgm>false</PreserveBgm>"
                                      "</StopBgmAction>") +
                                Hold("2", 1));
    BeginAndRun(*instant);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "");
    // An instant stop halts the mixer too, and that sets it apart from the fading one, as the
    // player's own answer is empty for both.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}

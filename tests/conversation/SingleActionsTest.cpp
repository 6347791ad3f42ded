// The single actions driven through conversations: their effects on the case, the rules by which an effect already
// in place passes over the notification after it, the branch and return actions, the requests on the state and the
// end of the case.
#include "conversation/SingleActions.h"

#include "case/DialogCutsceneAnimation.h"
#include "case/DialogCutsceneManager.h"

#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"

#include "CaseFileFixtures.h"
#include "ConversationFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using conversationtest::Entry;
using conversationtest::gActionLog;
using conversationtest::Hold;
using conversationtest::Jump;
using conversationtest::Notification;
using conversationtest::ReadScripted;
using conversationtest::SetFlag;

// Runs short scripted conversations and compares what they leave behind in the case, the state and
// the action log.
class SingleActionsTest : public conversationtest::ConversationTest
{
protected:
    void SetUp() override
    {
        ConversationTest::SetUp();
        ContentManager* content = Case::GetInstance()->GetContentManager();
        // One conversation is enabled and one is not, so that enabling can be tried both with and
        // without an effect. The flag is set before the move, because the manager owns the object
        // afterwards.
        auto enabled = std::make_unique<casefakes::FakeConversation>("Enabled");
        enabled->SetIsEnabled(true);
        content->AddConversation("Enabled", std::move(enabled));
        content->AddConversation("Disabled", std::make_unique<casefakes::FakeConversation>("Disabled"));
    }

    // Runs the action followed by a notification and a flag "After"; true when the notification was shown.
    bool RunBeforeNotification(const std::string& action)
    {
        // The log and the flag would otherwise carry over from an earlier run and be mistaken for
        // the result of this one.
        gActionLog.clear();
        Flags()->ClearFlag("After");
        auto conversation = ReadScripted(action + Notification("N") + SetFlag("After"));
        BeginAndRun(*conversation);
        // Only the notification writes to the log here, so any entry means that it was begun.
        const bool shown = !gActionLog.empty();
        // The two outcomes exclude each other. A notification that is shown holds the
        // conversation, so "After" is not reached in this run; one that is passed over lets the
        // run go on to the flag.
        EXPECT_EQ(Flags()->IsFlagSet("After"), !shown);
        conversation->Reset();
        return shown;
    }

    // Looks the conversation up in the current case each time, so a pointer into a case that has
    // since been replaced is not kept.
    static CaseConversation* ConversationWithId(const std::string& id)
    {
        return Case::GetInstance()->GetContentManager()->GetConversationFromId(id);
    }
};

TEST_F(SingleActionsTest, AnEffectAlreadyInPlacePassesOverTheNotificationAfterIt)
{
    struct SkipCase
    {
        std::string action;
        bool notificationShown;
        std::function<bool()> effect; // what must hold afterwards
    };
    // Exchanges the letter for the map; kept apart only because the table row would be too long.
    const std::string toMap = "<UpdateEvidenceAction><EvidenceId>Letter</EvidenceId><NewEvidenceId>Map</NewEvidenceId>"
                              "</UpdateEvidenceAction>";
    // The rows rely on how the fixture starts: "Known" is set, the letter is held, the key is
    // enabled but hidden, the map is not enabled, and Wren is the partner. Hence exchanging the
    // key for the map does nothing, as the key is not held, and disabling the letter hides it
    // while its enabled flag stays on. The effects look everything up when called, since the case
    // is replaced before each row.
    const SkipCase cases[] = {
        {"<SetFlagAction><FlagId>Known</FlagId></SetFlagAction>", false, [] { return Flags()->IsFlagSet("Known"); }},
        {"<SetFlagAction><FlagId>New</FlagId></SetFlagAction>", true, [] { return Flags()->IsFlagSet("New"); }},
        {"<EnableConversationAction><ConversationId>Enabled</ConversationId></EnableConversationAction>", false,
         [] { return ConversationWithId("Enabled")->GetIsEnabled(); }},
        {"<EnableConversationAction><ConversationId>Disabled</ConversationId></EnableConversationAction>", true,
         [] { return ConversationWithId("Disabled")->GetIsEnabled(); }},
        {"<EnableEvidenceAction><EvidenceId>Letter</EvidenceId></EnableEvidenceAction>", false,
         [] { return Evidence()->IsEvidencePresent("Letter"); }},
        // Enabled but hidden counts as in place: enabling looks at the enabled flag only.
        {"<EnableEvidenceAction><EvidenceId>Key</EvidenceId></EnableEvidenceAction>", false,
         [] { return !Evidence()->IsEvidencePresent("Key"); }},
        {"<EnableEvidenceAction><EvidenceId>Map</EvidenceId></EnableEvidenceAction>", true,
         [] { return Evidence()->IsEvidencePresent("Map"); }},
        {toMap, true, [] { return !Evidence()->IsEvidencePresent("Letter") && Evidence()->IsEvidencePresent("Map"); }},
        // The new item is already enabled: nothing changes, though the old one is still held.
        {"<UpdateEvidenceAction><EvidenceId>Letter</EvidenceId><NewEvidenceId>Key</NewEvidenceId>"
         "</UpdateEvidenceAction>",
         false, [] { return Evidence()->IsEvidencePresent("Letter"); }},
        {"<UpdateEvidenceAction><EvidenceId>Key</EvidenceId><NewEvidenceId>Map</NewEvidenceId></UpdateEvidenceAction>",
         false, [] { return !Evidence()->IsEvidenceEnabled("Map"); }},
        {"<DisableEvidenceAction><EvidenceId>Letter</EvidenceId></DisableEvidenceAction>", true,
         [] { return !Evidence()->IsEvidencePresent("Letter") && Evidence()->IsEvidenceEnabled("Letter"); }},
        {"<DisableEvidenceAction><EvidenceId>Key</EvidenceId></DisableEvidenceAction>", false,
         [] { return !Evidence()->IsEvidencePresent("Key"); }},
        {"<SetPartnerAction><PartnerId>Wren</PartnerId></SetPartnerAction>", false,
         [] { return Partners()->GetCurrentPartnerId() == "Wren"; }},
        {"<SetPartnerAction><PartnerId>Ash</PartnerId></SetPartnerAction>", true,
         [] { return Partners()->GetCurrentPartnerId() == "Ash"; }},
        // Enabling a cutscene never passes over a notification.
        {"<EnableCutsceneAction><CutsceneId>Storm</CutsceneId></EnableCutsceneAction>", true,
         [] { return Case::GetInstance()->GetFieldCutsceneManager()->GetCutsceneFromId("Storm")->GetIsEnabled(); }},
    };
    for (const SkipCase& skipCase : cases)
    {
        SCOPED_TRACE(skipCase.action);
        // Each case on a fresh Case.
        TearDown();
        // The order matters: the test starts out set up, so each row takes that down first and
        // sets up again. That leaves exactly one set-up fixture for the final TearDown.
        SetUp();
        EXPECT_EQ(RunBeforeNotification(Entry(skipCase.action)), skipCase.notificationShown);
        EXPECT_TRUE(skipCase.effect());
    }
}

TEST_F(SingleActionsTest, AnEffectInPlaceWithoutANotificationAfterItChangesNothing)
{
    // Both effects are already in place, but neither is followed by a notification: the first is
    // followed by the partner action and the second by a flag. Nothing may be passed over, so the
    // run sets "After" at 2 and stops at the hold at 3.
    auto conversation = ReadScripted(Entry("<SetFlagAction><FlagId>Known</FlagId></SetFlagAction>") +
                                     Entry("<SetPartnerAction><PartnerId>Wren</PartnerId></SetPartnerAction>") +
                                     SetFlag("After") + Hold("1"));
    BeginAndRun(*conversation);
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
    EXPECT_EQ(state.currentActionIndex, 3);
    EXPECT_EQ(Partners()->GetCurrentPartnerId(), "Wren");
}

TEST_F(SingleActionsTest, LockingAddsOneUnhandledCopyOfAnEqualConditionHoweverOftenItRuns)
{
    // The condition is written as already handled, so that the unhandled one found at the end can
    // only come from the locking and not from the XML.
    const std::string lock = Entry("<LockConversationAction><UnlockCondition><FlagSetUnlockCondition>"
                                   "<HasHandledMetCondition>true</HasHandledMetCondition><FlagId>Door</FlagId>"
                                   "</FlagSetUnlockCondition></UnlockCondition></LockConversationAction>");
    // The positions are 0 lock, 1 "N", 2 lock, 3 "M" and 4 lock, all with the same condition.
    auto conversation = ReadScripted(lock + Notification("N") + lock + Notification("M") + lock);
    BeginAndRun(*conversation);
    // The first lock has an effect, so its notification is shown, and the run stops there.
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset N", "Begin N", "Update N"}));
    conversation->Update(16);
    // The second lock finds its condition and passes over "M"; the third adds nothing either.
    EXPECT_TRUE(conversation->GetIsFinished());
    // The condition is added to the conversation that runs the action, and equal conditions are
    // not added twice, so one is left after three locks.
    ASSERT_EQ(conversation->GetUnlockConditions().size(), 1u);
    EXPECT_FALSE(conversation->GetUnlockConditions()[0]->GetHasHandledMetCondition());
    // Locked, so the run that locked it is not completed.
    EXPECT_FALSE(conversation->GetHasBeenCompleted());
}

TEST_F(SingleActionsTest, AnUnknownConversationOrCutsceneIdDoesNothingButPrintALine)
{
    auto conversation = ReadScripted(
        Entry("<EnableConversationAction><ConversationId>Nobody</ConversationId></EnableConversationAction>") +
        Entry("<EnableCutsceneAction><CutsceneId>Nowhere</CutsceneId></EnableCutsceneAction>") + SetFlag("After"));
    // Output is captured around the run only and fetched before the checks, so that messages of
    // failed checks are still printed.
    testing::internal::CaptureStdout();
    BeginAndRun(*conversation);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
    // Compares the entire output, which shows that each action prints one line, in the order they
    // ran, and that nothing else is printed.
    EXPECT_EQ(printed, "EnableConversationAction: no conversation has the id \"Nobody\"; the action does nothing.\n"
                       "EnableCutsceneAction: no field cutscene has the id \"Nowhere\"; the action does nothing.\n");
}

TEST_F(SingleActionsTest, AnimationsStartFromTheirFirstFrameAndStopOnlyWhenShowing)
{
    // Two equal frames of 100 ms are enough to tell a fresh start (frame 0) from an animation that
    // is simply going on (frame 1).
    const std::string frame = "<Entry><DialogCutsceneAnimationFrame><MsDuration>100</MsDuration>"
                              "<PositionChangeHashMap /><TintChangeHashMap /></DialogCutsceneAnimationFrame></Entry>";
    auto cutscenes = casefakes::ReaderOn(
        "<Case><DialogCutsceneManager><IdToAnimationHashMap><Entry><Id>Rain</Id><DialogCutsceneAnimation><Id>Rain</Id>"
        "<BackgroundSpriteId>Sky</BackgroundSpriteId><ElementIdList /><FrameList>" +
            frame + frame +
            "</FrameList></DialogCutsceneAnimation></Entry></IdToAnimationHashMap><IdToElementHashMap />"
            "</DialogCutsceneManager></Case>",
        "Case");
    Case::GetInstance()->GetDialogCutsceneManager()->LoadFromXml(*cutscenes);
    DialogCutsceneAnimation* rain = Case::GetInstance()->GetDialogCutsceneManager()->GetAnimationFromId("Rain");
    ASSERT_NE(rain, nullptr);
    // The animation is moved on to its second frame beforehand; if starting it from a conversation
    // did not rewind it, the index would still be 1.
    rain->Begin();
    rain->AdvanceToNextFrame();
    ASSERT_EQ(rain->GetFrameIndex(), 1);

    const std::string start = Entry("<StartAnimationAction><AnimationId>Rain</AnimationId></StartAnimationAction>");
    const std::string stop = Entry("<StopAnimationAction />");
    // The positions are 0 stop, 1 start, 2 hold, 3 stop, 4 stop and 5 hold. The stops at 0 and 4
    // meet no animation and have to let the conversation go on.
    auto conversation = ReadScripted(stop + start + Hold("1") + stop + stop + Hold("2"));
    BeginAndRun(*conversation);
    // The state points to the manager's own animation, not to a copy, so its frame index can be
    // read through the same pointer.
    EXPECT_EQ(state.dialogCutsceneAnimation, rain);
    EXPECT_EQ(rain->GetFrameIndex(), 0);
    EXPECT_FALSE(rain->IsFinished());

    // Leaves the hold at 2, stops the animation at 3, passes the stop at 4 that finds nothing, and
    // comes to stand at 5, all in one update.
    conversation->Update(16);
    EXPECT_EQ(state.dialogCutsceneAnimation, nullptr);
    EXPECT_EQ(state.currentActionIndex, 5);
}

TEST_F(SingleActionsTest, AnUnknownAnimationIdDoesNothingButPrintALine)
{
    auto conversation =
        ReadScripted(Entry("<StartAnimationAction><AnimationId>Nothing</AnimationId></StartAnimationAction>") +
                     SetFlag("After"));
    testing::internal::CaptureStdout();
    BeginAndRun(*conversation);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
    // An unknown id leaves the state without an animation, while the flag shows that the
    // conversation went on past the action.
    EXPECT_EQ(state.dialogCutsceneAnimation, nullptr);
    EXPECT_EQ(printed, "StartAnimationAction: no dialog cutscene has the id \"Nothing\"; the action does nothing.\n");
}

TEST_F(SingleActionsTest, ThePartnerCheckTakesTheWrongPartOnlyForAnotherNamedPartner)
{
    // The current partner is Wren. An empty id asks for no one in particular and counts as right,
    // as does Wren; only Ash, who is named but not the partner, leads to the wrong part.
    const struct
    {
        const char* partnerId;
        const char* part;
    } cases[] = {{"", "Right"}, {"Wren", "Right"}, {"Ash", "Wrong"}};
    for (const auto& check : cases)
    {
        SCOPED_TRACE(check.partnerId);
        // The passes share the flags, so a part taken earlier would otherwise look as if it had
        // been taken again.
        Flags()->Reset();
        // 0 check, 1 right part, 2 end of right, 3 wrong part, 4 end of wrong, 5 end of check.
        auto conversation = ReadScripted(
            Entry(std::string("<BeginCheckPartnerAction><PartnerId>") + check.partnerId +
                  "</PartnerId><RightIndex>1</RightIndex><WrongIndex>3</WrongIndex></BeginCheckPartnerAction>") +
            SetFlag("Right") + Jump("BranchIfRightAction", "EndIndex", 5) + SetFlag("Wrong") +
            Jump("BranchIfWrongAction", "EndIndex", 5) + Entry("<EndCheckPartnerAction />"));
        BeginAndRun(*conversation);
        EXPECT_TRUE(conversation->GetIsFinished());
        // The name of the part is also the name of the flag that it sets.
        EXPECT_TRUE(Flags()->IsFlagSet(check.part));
        // With Ash the check jumps from 0 to 3, past the right part, so "Right" must stay unset.
        EXPECT_EQ(Flags()->IsFlagSet("Right"), std::string(check.part) == "Right");
        conversation->Reset();
    }
}

TEST_F(SingleActionsTest, TheWrongEvidenceBranchReturnsToTheActionThatJumpedIntoIt)
{
    // 0 a line, 1 skip over the branch, 2 branch begins, 3 its effect, 4 branch ends, 5 after the branch.
    auto conversation =
        ReadScripted(Hold("Line") + Jump("SkipWrongEvidencePresentedAction", "AfterWrongEvidencePresentedIndex", 5) +
                     Entry("<BeginWrongEvidencePresentedAction />") + SetFlag("Wrong") +
                     Entry("<EndWrongEvidencePresentedAction />") + Hold("After"));
    BeginAndRun(*conversation);
    // The line has finished; wrong evidence makes its dialog jump into the branch.
    state.SetNextActionIndex(2);
    // Drops the entries of the line's first run, so that the log shows only what the return does.
    gActionLog.clear();
    // A single update takes the jump to 2, sets the flag at 3, and returns from 4 to the line at
    // 0, which is begun again.
    conversation->Update(16);
    EXPECT_TRUE(Flags()->IsFlagSet("Wrong"));
    // Reset, Begin and Update are the entries of an action being started, as in the locking test;
    // the additional Reset stands before them, ahead of the line's new start.
    EXPECT_EQ(gActionLog, (std::vector<std::string>{"Reset Line", "Reset Line", "Begin Line", "Update Line"}));
    EXPECT_EQ(state.currentActionIndex, 0);
    // The place to return to is used once and then cleared to -1, so a later branch end cannot go
    // back to it by mistake.
    EXPECT_EQ(state.returnActionIndex, -1);

    // Without wrong evidence the line goes on over the branch.
    Flags()->ClearFlag("Wrong");
    // The line ends in the normal way, and the jump at 1 goes to 5, so the branch at 2 to 4 is not
    // entered.
    conversation->Update(16);
    EXPECT_FALSE(Flags()->IsFlagSet("Wrong"));
    EXPECT_EQ(state.currentActionIndex, 5);
}

TEST_F(SingleActionsTest, EndingTheWrongEvidenceBranchWithoutARecordOnlyStepsOn)
{
    // The branch end comes first, so no action has jumped into it and there is no place to return
    // to. It steps on to the flag at 1, and the run stops at the hold at 2.
    auto conversation = ReadScripted(Entry("<EndWrongEvidencePresentedAction />") + SetFlag("After") + Hold("1"));
    BeginAndRun(*conversation);
    EXPECT_TRUE(Flags()->IsFlagSet("After"));
    EXPECT_EQ(state.currentActionIndex, 2);
    EXPECT_EQ(state.returnActionIndex, -1);
}

TEST_F(SingleActionsTest, RequestsAndSwitchesLandOnTheState)
{
    // The two holds cut the run into three parts, one for each round of checks. Without them the
    // later switches and requests would overwrite the earlier ones before they could be looked at.
    auto conversation =
        ReadScripted(Entry("<GoToPresentWrongEvidenceAction />") + Entry("<DisableFastForwardAction />") +
                     Entry("<MoveToLocationAction><NewAreaId>Docks</NewAreaId><NewLocationId>Pier</NewLocationId>"
                           "<TransitionId>Gate</TransitionId></MoveToLocationAction>") +
                     Hold("1") + Entry("<EnableFastForwardAction />") +
                     Entry("<MoveToZoomedViewAction><ZoomedViewId>Drawer</ZoomedViewId></MoveToZoomedViewAction>") +
                     Hold("2") + Entry("<EndMustPresentEvidenceAction />") + Entry("<BeginEndRequestedAction />") +
                     Entry("<EndEndRequestedAction />") + SetFlag("NeverReached"));
    BeginAndRun(*conversation);
    EXPECT_TRUE(state.goToPresentWrongEvidence);
    EXPECT_FALSE(state.isFastForwardAllowed);
    EXPECT_EQ(state.locationChangeRequest.type, LocationChangeRequest::MoveToLocation);
    EXPECT_EQ(state.locationChangeRequest.newAreaId, "Docks");
    // Location and transition ids are made unique by putting the area's id in front: "Docks" and
    // "Pier" give "DocksPier", and "Docks" and "Gate" give "DocksGate".
    EXPECT_EQ(state.locationChangeRequest.newLocationId, "DocksPier");
    EXPECT_EQ(state.locationChangeRequest.transitionId, "DocksGate");
    EXPECT_EQ(state.locationChangeRequest.zoomedViewId, "");

    conversation->Update(16);
    EXPECT_TRUE(state.isFastForwardAllowed);
    EXPECT_EQ(state.locationChangeRequest.type, LocationChangeRequest::OpenZoomedView);
    EXPECT_EQ(state.locationChangeRequest.zoomedViewId, "Drawer");
    // A new request replaces the old one as a whole, so the area of the earlier move does not
    // linger beside the zoomed view.
    EXPECT_EQ(state.locationChangeRequest.newAreaId, "");

    conversation->Update(16);
    EXPECT_TRUE(conversation->GetIsFinished());
    // Ending by request asks to leave the conversation but not the encounter. It also ends the run
    // before the flag that stands last in the list.
    EXPECT_TRUE(state.exitConversation);
    EXPECT_FALSE(state.exitEncounter);
    EXPECT_FALSE(Flags()->IsFlagSet("NeverReached"));
}

TEST_F(SingleActionsTest, EndingTheCaseWritesTheSeenListAndRecordsCompletionOnlyWhenItCompletes)
{
    // Outlives both passes, so files written in the first are still there in the second.
    const casefakes::PerUserFolder folder;

    // The pass that does not complete the case has to come first: the file of completed cases
    // written by the other would still exist and fail the check that there is none.
    for (const bool completes : {false, true})
    {
        SCOPED_TRACE(completes);
        TearDown();
        SetUp();
        // These lists are globals that a fresh case does not clear, so each pass sets them itself.
        gCompletedCaseUuids.clear();
        // The angle brackets check that the text is escaped when the list is written as XML and
        // comes back unchanged.
        gDialogsSeenList = {"Line <1>"};
        Case::GetInstance()->SetCaseUuid("CASE-UUID");
        auto conversation = ReadScripted(Entry(std::string("<EndCaseAction><CompletesCase>") +
                                               (completes ? "true" : "false") + "</CompletesCase></EndCaseAction>"));
        BeginAndRun(*conversation);
        EXPECT_TRUE(Case::GetInstance()->GetIsFinished());
        // Emptied before loading, so that what is compared can only have come from the file.
        gDialogsSeenList.clear();
        FileFunctions::LoadDialogSeenList("CASE-UUID");
        EXPECT_EQ(gDialogsSeenList, std::vector<std::string>{"Line <1>"});
        // The seen list is written in both passes, while the record of completion depends on the
        // action's own setting. It is checked both through the query and by the file being there.
        EXPECT_EQ(FileFunctions::IsCaseCompleted("CASE-UUID"), completes);
        EXPECT_EQ(std::filesystem::exists(folder.Path() / "CompletedCases.xml"), completes);
        conversation->Reset();
    }
}

}

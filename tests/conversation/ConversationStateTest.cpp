// The conversation state: index moves and returns, the character snapshots, the interjection banner's timing, the
// reset between conversations and copies that own their own snapshots and eases.
#include "conversation/ConversationState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Checks ConversationState alone, without a conversation or a display, by setting its public
// fields, calling one operation and reading the fields back. A jump records the old index and
// raises a changed mark that ClearStepFlags lowers; a return index is saved after the jump and
// used up by the return. Character snapshots are themselves ConversationState objects held by
// pointer, so copying a state must clone them and the banner's eases too. The helper gives both
// sides distinct ids, emotions and zoom flags, so that swapped sides or a missed field show up.
void PlaceCharacters(ConversationState& state, const std::string& left, const std::string& right)
{
    state.leftCharacterId = left;
    state.leftCharacterEmotionId = left + "Emotion";
    state.leftCharacterIsZoomed = true;
    state.rightCharacterId = right;
    state.rightCharacterEmotionId = right + "Emotion";
    state.rightCharacterIsZoomed = false;
}

// The mark follows the call and not a comparison of indices, so an action that jumps to itself
// still counts as a jump. With 4 set over 4, previous and current are both 4 and the mark is the
// one sign that anything happened.
TEST(ConversationStateTest, SettingTheSameIndexStillMarksItChanged)
{
    ConversationState state;
    state.currentActionIndex = 4;
    state.SetNextActionIndex(4);
    EXPECT_EQ(state.previousActionIndex, 4);
    EXPECT_EQ(state.currentActionIndex, 4);
    EXPECT_TRUE(state.actionIndexChanged);
    state.isInterjectionActive = true;
    state.ClearStepFlags();
    EXPECT_FALSE(state.actionIndexChanged);
    EXPECT_FALSE(state.isInterjectionActive);
}

// With -1 as the return index a return does nothing at all: neither the indices nor the changed
// mark move.
TEST(ConversationStateTest, AReturnGoesBackToWhereTheJumpCameFromOnce)
{
    ConversationState state;
    state.ReturnToSavedIndex();
    EXPECT_EQ(state.currentActionIndex, 0);
    EXPECT_EQ(state.previousActionIndex, 0);
    EXPECT_FALSE(state.actionIndexChanged);
    EXPECT_EQ(state.returnActionIndex, -1);

    state.currentActionIndex = 3;
    state.SetNextActionIndex(9);
    // Saving comes after the jump because it stores the previous index: 3 jumps to 9, so 3 is
    // kept. Called before the jump, it would store whatever index preceded 3.
    state.SaveReturnIndex();
    EXPECT_EQ(state.returnActionIndex, 3);
    state.ClearStepFlags();
    state.ReturnToSavedIndex();
    EXPECT_EQ(state.currentActionIndex, 3);
    EXPECT_EQ(state.previousActionIndex, 9);
    EXPECT_TRUE(state.actionIndexChanged);
    // The return uses up the saved index, so a second return in a row would leave the state where
    // it is.
    EXPECT_EQ(state.returnActionIndex, -1);
}

// Nearly every field gets a value other than its default first, so that each check tells a cleared
// field from a kept one. A new field of the state needs a decision about which group it belongs
// to.
TEST(ConversationStateTest, ResetKeepsTheCharactersAndTheSavedReturnButClearsTheRun)
{
    ConversationState state;
    PlaceCharacters(state, "Inspector", "Butler");
    state.leftCharacterIsTalking = true;
    state.rightCharacterMouthCount = 3;
    state.currentActionIndex = 6;
    state.returnActionIndex = 2;
    state.directNavigation = 2;
    state.exitConversation = state.exitEncounter = state.goToPresentWrongEvidence = true;
    state.preserveBgm = state.preserveAmbiance = true;
    state.locationChangeRequest = LocationChangeRequest("Drawer");
    state.isFastForwardAllowed = false;
    state.canFastForwardCurrentDialog = state.isFastForwarding = state.skipOneTimeEmotions = true;
    state.speakerName = "Marlow";
    state.lastSpeakerName = "Marlow";
    state.breakdownCharacterPosition = CharacterPosition::Left;
    state.isBreakdownStarting = state.isBreakdownFlashFinished = true;
    state.pendingJumpIndex = 5;
    state.SaveCharacterSnapshot();
    state.confrontationCharacters = state.CreateCharacterSnapshot();

    state.Reset();
    EXPECT_EQ(state.previousActionIndex, 6);
    EXPECT_EQ(state.currentActionIndex, 0);
    // Reset moves to action 0 like a jump does, keeping 6 as the previous index and raising the
    // changed mark.
    EXPECT_TRUE(state.actionIndexChanged);
    EXPECT_EQ(state.leftCharacterId, "Inspector");
    EXPECT_EQ(state.rightCharacterEmotionId, "ButlerEmotion");
    EXPECT_FALSE(state.leftCharacterIsTalking);
    EXPECT_FALSE(state.leftCharacterIsZoomed);
    EXPECT_EQ(state.rightCharacterMouthCount, 0);
    EXPECT_EQ(state.returnActionIndex, 2);
    EXPECT_EQ(state.directNavigation, 2);
    EXPECT_FALSE(state.exitConversation || state.exitEncounter || state.goToPresentWrongEvidence || state.preserveBgm);
    // The two preserve flags part ways here: the one for music is cleared, the one for ambiance
    // outlives the reset.
    EXPECT_TRUE(state.preserveAmbiance);
    EXPECT_EQ(state.locationChangeRequest.type, LocationChangeRequest::None);
    EXPECT_TRUE(state.isFastForwardAllowed);
    EXPECT_FALSE(state.canFastForwardCurrentDialog || state.isFastForwarding || state.skipOneTimeEmotions);
    EXPECT_EQ(state.speakerName, "");
    EXPECT_EQ(state.lastSpeakerName, "Marlow");
    EXPECT_EQ(state.breakdownCharacterPosition, CharacterPosition::None);
    EXPECT_FALSE(state.isBreakdownStarting || state.isBreakdownFlashFinished);
    EXPECT_EQ(state.pendingJumpIndex, 5);
    // The plain snapshot is dropped, while the confrontation snapshot stays for later restores.
    EXPECT_EQ(state.savedCharacters, nullptr);
    EXPECT_NE(state.confrontationCharacters, nullptr);
}

// A snapshot holds the id, emotion and zoom flag of each side. Everything else in it keeps the
// default of a fresh state, which is why the talking flag reads false and the index 0 although the
// source had true and 7.
TEST(ConversationStateTest, SnapshotsCarryOnlyTheSixCharacterFields)
{
    ConversationState state;
    PlaceCharacters(state, "Inspector", "Butler");
    state.leftCharacterIsTalking = true;
    state.currentActionIndex = 7;
    const std::unique_ptr<ConversationState> snapshot = state.CreateCharacterSnapshot();
    EXPECT_EQ(snapshot->leftCharacterId, "Inspector");
    EXPECT_EQ(snapshot->leftCharacterEmotionId, "InspectorEmotion");
    EXPECT_TRUE(snapshot->leftCharacterIsZoomed);
    EXPECT_EQ(snapshot->rightCharacterId, "Butler");
    EXPECT_FALSE(snapshot->leftCharacterIsTalking);
    EXPECT_EQ(snapshot->currentActionIndex, 0);

    // Without a snapshot nothing changes.
    state.RestoreCharacterSnapshot();
    EXPECT_EQ(state.leftCharacterId, "Inspector");

    state.SaveCharacterSnapshot();
    PlaceCharacters(state, "Maid", "Cook");
    state.RestoreCharacterSnapshot();
    EXPECT_EQ(state.leftCharacterId, "Inspector");
    EXPECT_EQ(state.rightCharacterEmotionId, "ButlerEmotion");
    // Restoring the plain snapshot consumes it.
    EXPECT_EQ(state.savedCharacters, nullptr);

    state.confrontationCharacters = state.CreateCharacterSnapshot();
    // The confrontation snapshot is not consumed, so two rounds of replacing and restoring the
    // characters give the same result.
    for (int time = 0; time < 2; ++time)
    {
        PlaceCharacters(state, "Maid", "Cook");
        state.RestoreConfrontationSnapshot();
        EXPECT_EQ(state.leftCharacterId, "Inspector");
        EXPECT_EQ(state.rightCharacterId, "Butler");
    }
}

// The hold counter starts once the way in is finished and must reach 750 before the way out
// starts: 250 + 499 = 749 is still short, and one more millisecond starts both outgoing eases.
TEST(ConversationStateTest, TheBannerHoldsAtLeast750msOnceItHasSlidAndFadedIn)
{
    ConversationState state;
    state.StartInterjection(nullptr);
    ASSERT_TRUE(state.interjectionSlideInEase && state.interjectionSlideOutEase && state.interjectionFadeInEase &&
                state.interjectionFadeOutEase);
    EXPECT_TRUE(state.isInterjectionActive);
    EXPECT_TRUE(state.interjectionSlideInEase->GetIsStarted());
    EXPECT_FALSE(state.interjectionSlideOutEase->GetIsStarted());

    state.UpdateInterjection(250);
    EXPECT_TRUE(state.interjectionSlideInEase->GetIsFinished());
    // The frame in which both finish counts towards the hold.
    EXPECT_EQ(state.interjectionHoldMs, 250);
    state.UpdateInterjection(499);
    EXPECT_EQ(state.interjectionHoldMs, 749);
    EXPECT_FALSE(state.interjectionSlideOutEase->GetIsStarted());
    state.UpdateInterjection(1);
    EXPECT_TRUE(state.interjectionSlideOutEase->GetIsStarted());
    EXPECT_TRUE(state.interjectionFadeOutEase->GetIsStarted());

    // The way out takes 250 ms counted from the frame after its start: after 249 the eases still
    // exist, after one more all are released. Code that reads them later must expect null.
    state.UpdateInterjection(249);
    EXPECT_NE(state.interjectionSlideOutEase, nullptr);
    state.UpdateInterjection(1);
    EXPECT_EQ(state.interjectionSlideInEase, nullptr);
    EXPECT_EQ(state.interjectionFadeOutEase, nullptr);
    // The driver clears it when the action ends.
    EXPECT_TRUE(state.isInterjectionActive);
}

// The way in ends at 100 + 150 = 250 ms, and the hold gets the whole 150 of that last frame but
// nothing of the first one.
TEST(ConversationStateTest, AFrameCrossingTheHoldBeginsTheWayOutInThatFrame)
{
    ConversationState state;
    state.StartInterjection(nullptr);
    state.UpdateInterjection(100);
    state.UpdateInterjection(150);
    EXPECT_EQ(state.interjectionHoldMs, 150);
    // The counter is not clamped: 150 + 700 = 850, which is past 750, so the way out starts within
    // this same update.
    state.UpdateInterjection(700);
    EXPECT_EQ(state.interjectionHoldMs, 850);
    EXPECT_TRUE(state.interjectionSlideOutEase->GetIsStarted());
    EXPECT_DOUBLE_EQ(state.interjectionSlideOutEase->GetCurrentValue(), 480);
}

TEST(ConversationStateTest, ACopyOwnsItsSnapshotsAndBannerEasesWithTheirProgress)
{
    auto original = std::make_unique<ConversationState>();
    PlaceCharacters(*original, "Inspector", "Butler");
    original->currentActionIndex = 3;
    original->locationChangeRequest = LocationChangeRequest("Docks", "DocksPier", "DocksGate");
    original->SaveCharacterSnapshot();
    // A snapshot inside a snapshot makes sure that the copy goes down through every level and not
    // just the first.
    original->savedCharacters->savedCharacters = original->CreateCharacterSnapshot();
    original->StartInterjection(nullptr);
    original->UpdateInterjection(100);

    ConversationState copy;
    // Assigning to an existing state exercises the assignment operator; a declaration with an
    // initializer would use the copy constructor.
    copy = *original;
    ASSERT_NE(copy.savedCharacters, nullptr);
    EXPECT_NE(copy.savedCharacters.get(), original->savedCharacters.get());
    ASSERT_NE(copy.savedCharacters->savedCharacters, nullptr);
    ASSERT_NE(copy.interjectionSlideInEase, nullptr);
    EXPECT_NE(copy.interjectionSlideInEase.get(), original->interjectionSlideInEase.get());
    EXPECT_DOUBLE_EQ(copy.interjectionSlideInEase->GetCurrentValue(),
                     original->interjectionSlideInEase->GetCurrentValue());
    EXPECT_EQ(copy.interjectionSlideInEase->GetElapsed(), 100);
    EXPECT_FALSE(copy.interjectionSlideOutEase->GetIsStarted());

    // The original is destroyed before the copy is read, so a pointer still shared between them
    // would dangle here.
    original.reset();
    EXPECT_EQ(copy.savedCharacters->leftCharacterId, "Inspector");
    EXPECT_EQ(copy.currentActionIndex, 3);
    EXPECT_EQ(copy.locationChangeRequest.type, LocationChangeRequest::MoveToLocation);
    EXPECT_EQ(copy.locationChangeRequest.transitionId, "DocksGate");
    // The copied ease carries on from 100 ms, so 150 more complete its 250.
    copy.UpdateInterjection(150);
    EXPECT_TRUE(copy.interjectionSlideInEase->GetIsFinished());

    // Replacing a state by a fresh one drops what it owned.
    copy = ConversationState();
    EXPECT_EQ(copy.savedCharacters, nullptr);
    EXPECT_EQ(copy.interjectionSlideInEase, nullptr);
    EXPECT_EQ(copy.leftCharacterId, "");
}

// The constructor chosen sets the type: one string asks for a zoomed view, three ask for a move.
// Assigning a move over a zoomed request must also empty the zoomed view id, or "Drawer" would
// linger in it.
TEST(ConversationStateTest, LocationRequestsKeepTheirStringsAndType)
{
    const LocationChangeRequest none;
    EXPECT_EQ(none.type, LocationChangeRequest::None);
    const LocationChangeRequest zoomed("Drawer");
    EXPECT_EQ(zoomed.type, LocationChangeRequest::OpenZoomedView);
    EXPECT_EQ(zoomed.newAreaId, "");
    LocationChangeRequest copy(zoomed);
    copy = LocationChangeRequest("A", "AB", "AC");
    EXPECT_EQ(copy.newAreaId, "A");
    EXPECT_EQ(copy.newLocationId, "AB");
    EXPECT_EQ(copy.transitionId, "AC");
    EXPECT_EQ(copy.zoomedViewId, "");
    EXPECT_EQ(copy.type, LocationChangeRequest::MoveToLocation);
}

}

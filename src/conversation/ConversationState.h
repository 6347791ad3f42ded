// The record through which a running conversation, its actions, the dialog on screen and the hosting encounter talk:
// where the driver stands in the action list, the end requests, the characters on screen, fast-forwarding, the
// breakdown flash, the interjection banner and a pending move to another location.
// Threads: main thread only.
#pragma once

#include "case/DialogPortraitState.h"
#include "foundation/EasingFunction.h"
#include "foundation/Enumerations.h"

#include <memory>
#include <string>

class ConfrontationTopic;
class Conversation;
class DialogCutsceneAnimation;
class Sprite;

// A move the conversation asks the field to make once the encounter is over.
struct LocationChangeRequest
{
    enum Type
    {
        None = 0,
        MoveToLocation = 1,
        OpenZoomedView = 2,
    };

    LocationChangeRequest() = default;
    // The request that opens the zoomed view.
    explicit LocationChangeRequest(const std::string& zoomedViewId) : zoomedViewId(zoomedViewId), type(OpenZoomedView)
    {
    }
    LocationChangeRequest(const std::string& newAreaId, const std::string& newLocationId,
                          const std::string& transitionId)
        : newAreaId(newAreaId), newLocationId(newLocationId), transitionId(transitionId), type(MoveToLocation)
    {
    }

    std::string newAreaId;
    // The area id followed directly by the location's own id.
    std::string newLocationId;
    // The area id followed directly by the arrival transition's own id.
    std::string transitionId;
    std::string zoomedViewId;
    int type = None;
};

class ConversationState : public DialogPortraitState
{
public:
    ConversationState() = default;
    ~ConversationState() override;
    // Copies every field; the snapshots and the banner's eases, which the state owns, are copied with their progress,
    // so the copy shares nothing it would delete.
    ConversationState(const ConversationState& other);
    ConversationState& operator=(const ConversationState& other);

    // The only way actions move the driver: the index is absolute, and the driver then adds nothing to it.
    void SetNextActionIndex(int index);
    // After each action.
    void ClearStepFlags();
    // The return goes to the action that jumped here, or to the one before when it was reached in sequence.
    void SaveReturnIndex();
    // Jumps to the saved index when there is one; the saved index is cleared in every case.
    void ReturnToSavedIndex();
    void ClearReturnIndex() { returnActionIndex = -1; }

    // A state at its initial values but for the six character fields (ids, emotions, zoom of both sides).
    std::unique_ptr<ConversationState> CreateCharacterSnapshot() const;
    // Copies those six fields from the snapshot; nothing for null.
    void RestoreCharacters(const ConversationState* from);
    // The interrogation's snapshot between statements.
    void SaveCharacterSnapshot();
    // Restores and drops it; nothing without one.
    void RestoreCharacterSnapshot();
    // The confrontation's snapshot: the characters with both sides' default emotions.
    void SaveConfrontationSnapshot();
    // The confrontation's snapshot stays in place, so restoring it again gives the same characters.
    void RestoreConfrontationSnapshot();

    // Starts the banner sliding in; the caller starts one only when none is showing.
    void StartInterjection(Sprite* banner);
    void UpdateInterjection(int msDelta) override;
    // Through the running conversation, which is a confrontation or does nothing.
    void HideConfrontationTopicPanel() override;

    // Prepares the state for the next conversation of the same encounter; the characters on screen stay.
    void Reset();

    // Owned snapshots; in them only the six character fields mean anything.
    std::unique_ptr<ConversationState> savedCharacters;
    std::unique_ptr<ConversationState> confrontationCharacters;

    // -1: none.
    int returnActionIndex = -1;
    int currentActionIndex = 0;
    int previousActionIndex = 0;
    // Set whenever the index is set explicitly; the driver then does not step by itself.
    bool actionIndexChanged = false;

    CharacterPosition speakerPosition = CharacterPosition::None;
    // Changed by one for each mouth event of the dialog while the side speaks; 0 when the dialog completes.
    int leftCharacterMouthCount = 0;
    int rightCharacterMouthCount = 0;

    // The last direct navigation between interrogation statements: 0 none, 1 back, 2 forward.
    int directNavigation = 0;
    bool exitConversation = false;
    bool exitEncounter = false;
    bool goToPresentWrongEvidence = false;
    // The music or ambiance started or stopped inside the conversation stays when it ends.
    bool preserveBgm = false;
    bool preserveAmbiance = false;

    // Not owned.
    DialogCutsceneAnimation* dialogCutsceneAnimation = nullptr;
    Conversation* currentConversation = nullptr;
    ConfrontationTopic* currentConfrontationTopic = nullptr;

    LocationChangeRequest locationChangeRequest;

    // Time the banner has stood still in the middle.
    int interjectionHoldMs = 0;
    // Cleared by the driver when the action ends; while set the dialog ignores clicks on its tabs.
    bool isInterjectionActive = false;
    // Where to jump once the banner has gone; -1: none.
    int pendingJumpIndex = -1;

    std::string lastSpeakerName;
    // Marked up; a choice or statement list shows it again.
    std::string lastDialogText;

    bool isFastForwardAllowed = true;
    bool canFastForwardCurrentDialog = false;
    // One-time emotion videos jump to their end; cleared whenever the driver moves on from a finished action.
    bool skipOneTimeEmotions = false;
    // The speaker of the dialog now showing, for the encounter's name tab.
    std::string speakerName;

    // Not owned; the encounter draws everything offset by their values.
    EasingFunction* screenShakeXEase = nullptr;
    EasingFunction* screenShakeYEase = nullptr;

private:
    void CopyFrom(const ConversationState& other);
    void CopyInterjectionFrom(const ConversationState& other);
    void DropInterjection();

    // The banner's width when it started, from which its slide eases were made.
    double interjectionBannerWidth = 0;
};

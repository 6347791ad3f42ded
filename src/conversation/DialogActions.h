// The continuous actions that put a line of dialog on screen and wait for it: the ordinary line continued by a click,
// the line that continues by itself, and the line after which evidence must be presented. Each owns the dialog it
// builds when it begins, hears that dialog's events (as its only kind of dialog listener) and turns them into changes
// of the conversation state, and marks its dialog id as seen when it finishes.
// Threads: read on the case-loading thread; run on the main thread only.
#pragma once

#include "conversation/Conversation.h"
#include "foundation/Enumerations.h"
#include "foundation/EventListeners.h"

#include <memory>
#include <string>
#include <vector>

class Dialog;
class EasingFunction;
class XmlReader;

class Conversation::ShowDialogAction : public Conversation::ContinuousAction, public DialogEventListener
{
public:
    explicit ShowDialogAction(XmlReader& reader);
    ~ShowDialogAction() override;
    ShowDialogAction(const ShowDialogAction&) = delete;
    ShowDialogAction& operator=(const ShowDialogAction&) = delete;

    // Finishing completes the text and marks every action of the id as seen.
    void SetIsFinished(bool finished) override;
    bool CanAdvance() override;
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Draw(double xOffset, double yOffset) override;
    void DrawBackground(double xOffset, double yOffset) override;
    void Reset() override;

    // Each does nothing unless the sender is this action's own dialog.
    void OnDialogSpeakerEmotionChanged(Dialog* sender, std::string emotionId) override;
    void OnDialogOtherEmotionChanged(Dialog* sender, std::string emotionId) override;
    void OnDialogNextFrame(Dialog* sender) override;
    void OnDialogPlayerDamaged(Dialog* sender) override;
    void OnDialogOpponentDamaged(Dialog* sender) override;
    void OnDialogShake(Dialog* sender) override;
    void OnDialogScreenShake(Dialog* sender, double shakeIntensity) override;
    void OnDialogMouthChange(Dialog* sender, bool isMouthOpen) override;
    void OnDialogZoom(Dialog* sender) override;
    void OnDialogEndZoom(Dialog* sender) override;
    void OnDialogBeginBreakdown(Dialog* sender) override;
    void OnDialogEndBreakdown(Dialog* sender) override;
    void OnDialogDirectlyNavigated(Dialog*, int) override {}
    void OnDialogPressForInfoClicked(Dialog*) override {}
    void OnDialogUsePartner(Dialog*) override {}
    void OnDialogEvidencePresented(Dialog*, std::string) override {}
    void OnDialogEndRequested(Dialog*) override {}

    // What the dialog is built with.
    virtual bool GetIsInterrogation() const { return false; }
    virtual bool GetHideInterrogationTabs() const { return false; }
    virtual int GetDelayBeforeContinuing() const { return -1; }
    virtual bool GetCanNavigateBack() const { return false; }
    virtual bool GetCanNavigateForward() const { return false; }
    virtual bool GetMustPresentEvidence() const { return false; }
    virtual bool GetCanCancelEvidenceSelection() const { return true; }

    const std::string& GetId() const { return id; }
    bool GetHasBeenSeen() const { return hasBeenSeen; }
    CharacterPosition GetSpeakerPosition() const { return speakerPosition; }
    const std::string& GetRawDialog() const { return rawDialog; }
    const std::string& GetFilePath() const { return filePath; }
    // Null before Begin and after Reset.
    Dialog* GetDialog() const { return dialog.get(); }

protected:
    // For the subclasses, which start their own element and read the common children with LoadFromXmlCore.
    ShowDialogAction() = default;
    // The children of the action's element, which the reader is on; adds the action to the dialog table.
    virtual void LoadFromXmlCore(XmlReader& reader);
    bool IsOwnDialog(const Dialog* sender) const { return sender != nullptr && sender == dialog.get(); }

private:
    void UpdateDialog(int msDelta);
    void EndLine();
    // The state's fields of the speaker's side; null for a speaker that is neither left nor right.
    std::string* SpeakerEmotionId();
    bool* SpeakerIsZoomed();
    int* SpeakerMouthCount();

    std::unique_ptr<Dialog> dialog;
    std::string id;
    bool hasBeenSeen = false;
    CharacterPosition speakerPosition = CharacterPosition::None;
    std::string characterId;
    std::string rawDialog;
    std::string filePath;
    int leadInTimeMs = 0;
    double mouthTimerMs = 0;
    bool isTalking = false;
    bool isInConfrontation = false;
    std::unique_ptr<EasingFunction> leftShakeEase;
    std::unique_ptr<EasingFunction> rightShakeEase;
    std::unique_ptr<EasingFunction> screenShakeXEase;
    std::unique_ptr<EasingFunction> screenShakeYEase;
    // In the dialog listeners' list, from Begin until Reset.
    bool isListening = false;
};

class Conversation::ShowDialogAutomaticAction : public Conversation::ShowDialogAction
{
public:
    explicit ShowDialogAutomaticAction(XmlReader& reader);
    void Begin(ConversationState* state) override;
    int GetDelayBeforeContinuing() const override { return delayBeforeContinuingMs; }

private:
    int delayBeforeContinuingMs = 0;
};

class Conversation::MustPresentEvidenceAction : public Conversation::ShowDialogAction
{
public:
    explicit MustPresentEvidenceAction(XmlReader& reader);
    // Without any evidence held the player gives up at once.
    void Begin(ConversationState* state) override;
    bool GetMustPresentEvidence() const override { return true; }
    bool GetCanCancelEvidenceSelection() const override { return endRequestedIndex >= 0; }
    void OnDialogEvidencePresented(Dialog* sender, std::string evidenceId) override;
    void OnDialogEndRequested(Dialog* sender) override;
    // A negative end index means the player cannot give up; it names no action.
    std::vector<int> GetActionIndexes() const override;

    const std::vector<std::string>& GetCorrectEvidenceIds() const { return correctEvidenceIds; }

protected:
    void LoadFromXmlCore(XmlReader& reader) override;

private:
    // The jump of giving up; without an end index the run goes on after this line.
    void GiveUp();

    std::vector<std::string> correctEvidenceIds;
    int correctEvidencePresentedIndex = 0;
    int wrongEvidencePresentedIndex = 0;
    int endRequestedIndex = -1;
};

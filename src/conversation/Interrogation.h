// An interrogation: a conversation whose testimony is a list of statements the player steps through, presses,
// contradicts with evidence or questions with the partner, with the single actions that mark the testimony loop and
// its branches.
// Threads: read on the case-loading thread; run on the main thread only.
#pragma once

#include "conversation/Conversation.h"
#include "conversation/DialogActions.h"
#include "conversation/SingleActions.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class DialogCharacter;
class XmlReader;

class Interrogation : public Conversation
{
public:
    class ShowInterrogationAction;
    class BeginInterrogationRepeatAction;
    class EndInterrogationRepeatAction;
    class ExitInterrogationRepeatAction;
    class BeginPressForInfoAction;
    class EndPressForInfoAction;
    class BeginPresentEvidenceAction;
    class EndPresentEvidenceAction;
    class BeginUsePartnerAction;
    class EndUsePartnerAction;
    class EndShowInterrogationBranchesAction;
    class BeginWrongPartnerUsedAction;
    class SkipWrongPartnerUsedAction;
    class EndWrongPartnerUsedAction;

    // Reads the "Interrogation" child of the reader's current element.
    explicit Interrogation(XmlReader& reader);

    // Its own actions first, then those of every conversation.
    std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader) override;

    // Puts back the sides of the snapshot that hold a character the case knows; an empty side or an unknown
    // character in the snapshot leaves that side as it stands.
    static void RestoreKnownCharacters(ConversationState* state, const ConversationState* snapshot);

protected:
    // For the interrogations that read their own element around the common reader.
    Interrogation();
    // A statement that leads nowhere once it has been shown, or a statement whose way back ends on a statement that
    // may be passed over and has none before it, would throw in play: either fails the load, naming the statement.
    void CheckActions() const override;

private:
    // Only a confrontation, itself an interrogation, names another kind.
    friend class Confrontation;
    explicit Interrogation(ConversationKind kind);
};

// One statement of the testimony: a line with the interrogation tabs and arrows that answers them with jumps.
class Interrogation::ShowInterrogationAction : public Conversation::ShowDialogAction
{
public:
    explicit ShowInterrogationAction(XmlReader& reader);
    ~ShowInterrogationAction() override;

    // Passed over while its condition flag is not set.
    bool ShouldSkip() override;
    // A skipped statement passes the move on in the direction it was made.
    void GoToNext(ConversationState* state) override;
    void Begin(ConversationState* state) override;
    void Update(int msDelta) override;
    void Reset() override;

    void OnDialogDirectlyNavigated(Dialog* sender, int direction) override;
    void OnDialogPressForInfoClicked(Dialog* sender) override;
    void OnDialogUsePartner(Dialog* sender) override;
    void OnDialogEvidencePresented(Dialog* sender, std::string evidenceId) override;
    void OnDialogEndRequested(Dialog* sender) override;

    bool GetIsInterrogation() const override { return true; }
    bool GetCanNavigateBack() const override { return previousInterrogationIndex >= 0; }
    bool GetCanNavigateForward() const override { return nextInterrogationIndex >= 0; }
    // The negative ones among the previous, next and finish indexes mean none.
    std::vector<int> GetActionIndexes() const override;

    const std::map<std::string, int>& GetEvidencePresentedIndexes() const { return evidencePresentedIndexes; }
    const std::map<std::string, int>& GetPartnerUsedIndexes() const { return partnerUsedIndexes; }
    const std::string& GetConditionFlag() const { return conditionFlag; }
    int GetPreviousInterrogationIndex() const { return previousInterrogationIndex; }
    int GetNextInterrogationIndex() const { return nextInterrogationIndex; }
    int GetInterrogationFinishIndex() const { return interrogationFinishIndex; }
    const ConversationState* GetStatementCharacters() const { return statementCharacters.get(); }

protected:
    void LoadFromXmlCore(XmlReader& reader) override;

private:
    // Where going on from this statement leads; throws when it leads nowhere.
    int GetForwardTarget() const;
    // Sets the jump for after the banner and starts it; without a banner picture the jump is taken next update.
    void StartBannerJump(int jumpIndex, DialogCharacter* player, bool isPress, bool isCorrect);
    void Jump(int index);

    std::map<std::string, int> evidencePresentedIndexes;
    std::map<std::string, int> partnerUsedIndexes;
    bool navigationHandled = false;
    std::unique_ptr<ConversationState> statementCharacters;
    std::string conditionFlag;
    int previousInterrogationIndex = -1;
    int nextInterrogationIndex = -1;
    int interrogationFinishIndex = -1;
    int pressForInfoIndex = 0;
    int wrongEvidencePresentedIndex = 0;
    int wrongPartnerUsedIndex = 0;
    int endRequestedIndex = 0;
};

// Its first run keeps the characters on screen, every later run puts them back, so each pass through the
// testimony starts alike.
class Interrogation::BeginInterrogationRepeatAction : public Conversation::ElementOnlyAction
{
public:
    explicit BeginInterrogationRepeatAction(XmlReader& reader);
    ~BeginInterrogationRepeatAction() override;
    void Execute(ConversationState* state) override;

private:
    std::unique_ptr<ConversationState> repeatCharacters;
};

class Interrogation::EndInterrogationRepeatAction : public Conversation::JumpAction
{
public:
    explicit EndInterrogationRepeatAction(XmlReader& reader)
        : JumpAction(reader, "EndInterrogationRepeatAction", "BeginInterrogationRepeatIndex")
    {
    }
};

class Interrogation::ExitInterrogationRepeatAction : public Conversation::JumpAction
{
public:
    explicit ExitInterrogationRepeatAction(XmlReader& reader)
        : JumpAction(reader, "ExitInterrogationRepeatAction", "AfterEndInterrogationRepeatIndex")
    {
    }
};

class Interrogation::BeginPressForInfoAction : public Conversation::MarkerAction
{
public:
    explicit BeginPressForInfoAction(XmlReader& reader) : MarkerAction(reader, "BeginPressForInfoAction") {}
};

class Interrogation::EndPressForInfoAction : public Conversation::JumpAction
{
public:
    explicit EndPressForInfoAction(XmlReader& reader) : JumpAction(reader, "EndPressForInfoAction", "NextDialogIndex")
    {
    }
};

class Interrogation::BeginPresentEvidenceAction : public Conversation::MarkerAction
{
public:
    explicit BeginPresentEvidenceAction(XmlReader& reader) : MarkerAction(reader, "BeginPresentEvidenceAction") {}
};

class Interrogation::EndPresentEvidenceAction : public Conversation::JumpAction
{
public:
    explicit EndPresentEvidenceAction(XmlReader& reader)
        : JumpAction(reader, "EndPresentEvidenceAction", "NextDialogIndex")
    {
    }
};

class Interrogation::BeginUsePartnerAction : public Conversation::MarkerAction
{
public:
    explicit BeginUsePartnerAction(XmlReader& reader) : MarkerAction(reader, "BeginUsePartnerAction") {}
};

class Interrogation::EndUsePartnerAction : public Conversation::JumpAction
{
public:
    explicit EndUsePartnerAction(XmlReader& reader) : JumpAction(reader, "EndUsePartnerAction", "NextDialogIndex") {}
};

class Interrogation::EndShowInterrogationBranchesAction : public Conversation::MarkerAction
{
public:
    explicit EndShowInterrogationBranchesAction(XmlReader& reader)
        : MarkerAction(reader, "EndShowInterrogationBranchesAction")
    {
    }
};

// Records the statement that jumped into the wrong-partner branch.
class Interrogation::BeginWrongPartnerUsedAction : public Conversation::ElementOnlyAction
{
public:
    explicit BeginWrongPartnerUsedAction(XmlReader& reader) : ElementOnlyAction(reader, "BeginWrongPartnerUsedAction")
    {
    }
    void Execute(ConversationState* state) override;
};

// Lets the ordinary flow pass over the wrong-partner branch.
class Interrogation::SkipWrongPartnerUsedAction : public Conversation::JumpAction
{
public:
    explicit SkipWrongPartnerUsedAction(XmlReader& reader)
        : JumpAction(reader, "SkipWrongPartnerUsedAction", "AfterWrongPartnerUsedIndex")
    {
    }
};

// Goes back to the statement that jumped into the branch.
class Interrogation::EndWrongPartnerUsedAction : public Conversation::ElementOnlyAction
{
public:
    explicit EndWrongPartnerUsedAction(XmlReader& reader) : ElementOnlyAction(reader, "EndWrongPartnerUsedAction") {}
    void Execute(ConversationState* state) override;
};

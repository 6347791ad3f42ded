// The single actions: the steps of a conversation that take effect at once on the case (flags, evidence, partner,
// conversations, cutscenes, music), set requests on the conversation state, or move the driver to form branches,
// skips and returns. Each reads the element named after its class; all its children are required.
//
// An action whose effect is already in place jumps over a notification right after it instead of showing it again.
// An id that names no conversation, cutscene or animation makes its action do nothing but print a line.
#pragma once

#include "case/Condition.h"
#include "conversation/Conversation.h"
#include "conversation/UnlockConditions.h"

#include <memory>
#include <string>
#include <vector>

class XmlReader;

// An element without children, which the action starts and ends.
class Conversation::ElementOnlyAction : public Conversation::SingleAction
{
protected:
    ElementOnlyAction(XmlReader& reader, const char* elementName);
};

// A marker that delimits a branch for the other actions and the content's authors; it does nothing.
class Conversation::MarkerAction : public Conversation::ElementOnlyAction
{
public:
    using ElementOnlyAction::ElementOnlyAction;
    void Execute(ConversationState*) override {}
};

// Jumps to the one index its element holds.
class Conversation::JumpAction : public Conversation::SingleAction
{
public:
    void Execute(ConversationState* state) override;
    std::vector<int> GetActionIndexes() const override { return {targetIndex}; }

protected:
    JumpAction(XmlReader& reader, const char* elementName, const char* indexName);

private:
    int targetIndex = 0;
};

class Conversation::SetFlagAction : public Conversation::SingleAction
{
public:
    explicit SetFlagAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string flagId;
};

class Conversation::BranchOnConditionAction : public Conversation::SingleAction
{
public:
    explicit BranchOnConditionAction(XmlReader& reader);
    void Execute(ConversationState* state) override;
    std::vector<int> GetActionIndexes() const override { return {trueIndex, falseIndex}; }

private:
    std::unique_ptr<Condition> condition;
    int trueIndex = 0;
    int falseIndex = 0;
};

// Ends the true part of a branch.
class Conversation::BranchIfTrueAction : public Conversation::JumpAction
{
public:
    explicit BranchIfTrueAction(XmlReader& reader) : JumpAction(reader, "BranchIfTrueAction", "EndIndex") {}
};

// Ends the false part of a branch.
class Conversation::BranchIfFalseAction : public Conversation::JumpAction
{
public:
    explicit BranchIfFalseAction(XmlReader& reader) : JumpAction(reader, "BranchIfFalseAction", "EndIndex") {}
};

class Conversation::EndBranchOnConditionAction : public Conversation::MarkerAction
{
public:
    explicit EndBranchOnConditionAction(XmlReader& reader) : MarkerAction(reader, "EndBranchOnConditionAction") {}
};

// Lets normal flow pass over the wrong-evidence branch, which the dialog actions jump into.
class Conversation::SkipWrongEvidencePresentedAction : public Conversation::JumpAction
{
public:
    explicit SkipWrongEvidencePresentedAction(XmlReader& reader)
        : JumpAction(reader, "SkipWrongEvidencePresentedAction", "AfterWrongEvidencePresentedIndex")
    {
    }
};

// Records where the jump into the wrong-evidence branch came from.
class Conversation::BeginWrongEvidencePresentedAction : public Conversation::ElementOnlyAction
{
public:
    explicit BeginWrongEvidencePresentedAction(XmlReader& reader)
        : ElementOnlyAction(reader, "BeginWrongEvidencePresentedAction")
    {
    }
    void Execute(ConversationState* state) override;
};

// Returns there, so that the action that jumped into the branch runs again; without a record it only steps on.
class Conversation::EndWrongEvidencePresentedAction : public Conversation::ElementOnlyAction
{
public:
    explicit EndWrongEvidencePresentedAction(XmlReader& reader)
        : ElementOnlyAction(reader, "EndWrongEvidencePresentedAction")
    {
    }
    void Execute(ConversationState* state) override;
};

// Passes over the end-requested branch, which the dialog jumps to when the player asks to end.
class Conversation::SkipEndRequestedAction : public Conversation::JumpAction
{
public:
    explicit SkipEndRequestedAction(XmlReader& reader)
        : JumpAction(reader, "SkipEndRequestedAction", "AfterEndRequestedIndex")
    {
    }
};

class Conversation::BeginEndRequestedAction : public Conversation::MarkerAction
{
public:
    explicit BeginEndRequestedAction(XmlReader& reader) : MarkerAction(reader, "BeginEndRequestedAction") {}
};

// Ends the conversation.
class Conversation::EndEndRequestedAction : public Conversation::ElementOnlyAction
{
public:
    explicit EndEndRequestedAction(XmlReader& reader) : ElementOnlyAction(reader, "EndEndRequestedAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::EndMustPresentEvidenceAction : public Conversation::MarkerAction
{
public:
    explicit EndMustPresentEvidenceAction(XmlReader& reader) : MarkerAction(reader, "EndMustPresentEvidenceAction") {}
};

class Conversation::EnableConversationAction : public Conversation::SingleAction
{
public:
    explicit EnableConversationAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string conversationId;
};

class Conversation::EnableEvidenceAction : public Conversation::SingleAction
{
public:
    explicit EnableEvidenceAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string evidenceId;
};

// Replaces a held item by another, unless the other is already enabled.
class Conversation::UpdateEvidenceAction : public Conversation::SingleAction
{
public:
    explicit UpdateEvidenceAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string evidenceId;
    std::string newEvidenceId;
};

// Hides a held item.
class Conversation::DisableEvidenceAction : public Conversation::SingleAction
{
public:
    explicit DisableEvidenceAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string evidenceId;
};

// Enables a field cutscene; never passes over a notification.
class Conversation::EnableCutsceneAction : public Conversation::SingleAction
{
public:
    explicit EnableCutsceneAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string cutsceneId;
};

class Conversation::PlayBgmAction : public Conversation::SingleAction
{
public:
    explicit PlayBgmAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string bgmId;
    bool preserveBgm = false;
};

class Conversation::PauseBgmAction : public Conversation::ElementOnlyAction
{
public:
    explicit PauseBgmAction(XmlReader& reader) : ElementOnlyAction(reader, "PauseBgmAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::ResumeBgmAction : public Conversation::ElementOnlyAction
{
public:
    explicit ResumeBgmAction(XmlReader& reader) : ElementOnlyAction(reader, "ResumeBgmAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::StopBgmAction : public Conversation::SingleAction
{
public:
    explicit StopBgmAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    bool isInstant = false;
    bool preserveBgm = false;
};

class Conversation::PlayAmbianceAction : public Conversation::SingleAction
{
public:
    explicit PlayAmbianceAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string ambianceSfxId;
    bool preserveAmbiance = false;
};

class Conversation::PauseAmbianceAction : public Conversation::ElementOnlyAction
{
public:
    explicit PauseAmbianceAction(XmlReader& reader) : ElementOnlyAction(reader, "PauseAmbianceAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::ResumeAmbianceAction : public Conversation::ElementOnlyAction
{
public:
    explicit ResumeAmbianceAction(XmlReader& reader) : ElementOnlyAction(reader, "ResumeAmbianceAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::StopAmbianceAction : public Conversation::SingleAction
{
public:
    explicit StopAmbianceAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    bool isInstant = false;
    bool preserveAmbiance = false;
};

// Shows a full-screen dialog cutscene from its first frame; an id that names none does nothing but print a line.
class Conversation::StartAnimationAction : public Conversation::SingleAction
{
public:
    explicit StartAnimationAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string animationId;
};

// Takes the full-screen dialog cutscene off the screen; nothing when none is showing.
class Conversation::StopAnimationAction : public Conversation::ElementOnlyAction
{
public:
    explicit StopAnimationAction(XmlReader& reader) : ElementOnlyAction(reader, "StopAnimationAction") {}
    void Execute(ConversationState* state) override;
};

// Branches on the current partner; an empty partner id always takes the right part.
class Conversation::BeginCheckPartnerAction : public Conversation::SingleAction
{
public:
    explicit BeginCheckPartnerAction(XmlReader& reader);
    void Execute(ConversationState* state) override;
    std::vector<int> GetActionIndexes() const override { return {rightIndex, wrongIndex}; }

private:
    std::string partnerId;
    int rightIndex = 0;
    int wrongIndex = 0;
};

class Conversation::BranchIfRightAction : public Conversation::JumpAction
{
public:
    explicit BranchIfRightAction(XmlReader& reader) : JumpAction(reader, "BranchIfRightAction", "EndIndex") {}
};

class Conversation::BranchIfWrongAction : public Conversation::JumpAction
{
public:
    explicit BranchIfWrongAction(XmlReader& reader) : JumpAction(reader, "BranchIfWrongAction", "EndIndex") {}
};

class Conversation::EndCheckPartnerAction : public Conversation::MarkerAction
{
public:
    explicit EndCheckPartnerAction(XmlReader& reader) : MarkerAction(reader, "EndCheckPartnerAction") {}
};

class Conversation::SetPartnerAction : public Conversation::SingleAction
{
public:
    explicit SetPartnerAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string partnerId;
};

// After the conversation the encounter runs its wrong-evidence conversation.
class Conversation::GoToPresentWrongEvidenceAction : public Conversation::ElementOnlyAction
{
public:
    explicit GoToPresentWrongEvidenceAction(XmlReader& reader)
        : ElementOnlyAction(reader, "GoToPresentWrongEvidenceAction")
    {
    }
    void Execute(ConversationState* state) override;
};

// Locks the running conversation behind a copy of its condition, at most once per equal condition.
class Conversation::LockConversationAction : public Conversation::SingleAction
{
public:
    explicit LockConversationAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::unique_ptr<UnlockCondition> unlockCondition;
};

class Conversation::ExitEncounterAction : public Conversation::ElementOnlyAction
{
public:
    explicit ExitEncounterAction(XmlReader& reader) : ElementOnlyAction(reader, "ExitEncounterAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::MoveToLocationAction : public Conversation::SingleAction
{
public:
    explicit MoveToLocationAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string newAreaId;
    std::string newLocationId;
    std::string transitionId;
};

class Conversation::MoveToZoomedViewAction : public Conversation::SingleAction
{
public:
    explicit MoveToZoomedViewAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

private:
    std::string zoomedViewId;
};

// Writes the seen-dialog list, ends the case and, when it completes the case, records it as completed.
class Conversation::EndCaseAction : public Conversation::SingleAction
{
public:
    explicit EndCaseAction(XmlReader& reader);
    void Execute(ConversationState* state) override;

    // The same for whoever else ends the case in play (the field cutscenes' end-case phase). A file that cannot be
    // written is told in a line; the case ends either way.
    static void EndCurrentCase(bool completesCase);

private:
    bool completesCase = false;
};

class Conversation::BeginMultipleChoiceOptionAction : public Conversation::MarkerAction
{
public:
    explicit BeginMultipleChoiceOptionAction(XmlReader& reader)
        : MarkerAction(reader, "BeginMultipleChoiceOptionAction")
    {
    }
};

class Conversation::ExitMultipleChoiceAction : public Conversation::JumpAction
{
public:
    explicit ExitMultipleChoiceAction(XmlReader& reader) : JumpAction(reader, "ExitMultipleChoiceAction", "ExitIndex")
    {
    }
};

class Conversation::EndMultipleChoiceOptionAction : public Conversation::JumpAction
{
public:
    explicit EndMultipleChoiceOptionAction(XmlReader& reader)
        : JumpAction(reader, "EndMultipleChoiceOptionAction", "StartIndex")
    {
    }
};

class Conversation::EndMultipleChoiceAction : public Conversation::MarkerAction
{
public:
    explicit EndMultipleChoiceAction(XmlReader& reader) : MarkerAction(reader, "EndMultipleChoiceAction") {}
};

class Conversation::EnableFastForwardAction : public Conversation::ElementOnlyAction
{
public:
    explicit EnableFastForwardAction(XmlReader& reader) : ElementOnlyAction(reader, "EnableFastForwardAction") {}
    void Execute(ConversationState* state) override;
};

class Conversation::DisableFastForwardAction : public Conversation::ElementOnlyAction
{
public:
    explicit DisableFastForwardAction(XmlReader& reader) : ElementOnlyAction(reader, "DisableFastForwardAction") {}
    void Execute(ConversationState* state) override;
};

// A conversation from "case.xml": its list of actions, the two action families, the unlock conditions added in play,
// and the driver that runs the list one frame at a time on the state its host lends it.
//
// Indexes are absolute positions in the action list. Every index an action reads is checked once the conversation
// has been read: one outside the list fails the load. The end of the list (an index equal to its length) is a valid
// target: the run ends there as it does after the last action.
// Threads: built on the case-loading thread, then run on the main thread only.
#pragma once

#include "case/CaseContent.h"

#include <memory>
#include <string>
#include <vector>

class ConversationState;
class SkipArrow;
class Tab;
class XmlReader;
class XmlWriter;

// What kind of conversation an object is: the encounter's lists each hold one kind.
enum class ConversationKind
{
    Plain,
    Interrogation,
    Confrontation,
};

class Conversation : public CaseConversation
{
public:
    class Action;
    class SingleAction;
    class ContinuousAction;
    class UnlockCondition;
    class FlagSetUnlockCondition;
    class PartnerPresentUnlockCondition;
    // Shapes shared by the single actions.
    class ElementOnlyAction;
    class JumpAction;
    class MarkerAction;

    // Where the fast-forward controls stand.
    static constexpr int FastForwardTabX = 960 - 190;
    static constexpr int FastForwardArrowX = 789;
    static constexpr int FastForwardArrowY = 46;

    // The dialog actions; their own file defines them.
    class ShowDialogAction;
    class ShowDialogAutomaticAction;
    class MustPresentEvidenceAction;

    class SetFlagAction;
    class BranchOnConditionAction;
    class BranchIfTrueAction;
    class BranchIfFalseAction;
    class EndBranchOnConditionAction;
    class SkipWrongEvidencePresentedAction;
    class BeginWrongEvidencePresentedAction;
    class EndWrongEvidencePresentedAction;
    class SkipEndRequestedAction;
    class BeginEndRequestedAction;
    class EndEndRequestedAction;
    class EndMustPresentEvidenceAction;
    class EnableConversationAction;
    class EnableEvidenceAction;
    class UpdateEvidenceAction;
    class DisableEvidenceAction;
    class EnableCutsceneAction;
    class PlayBgmAction;
    class PauseBgmAction;
    class ResumeBgmAction;
    class StopBgmAction;
    class PlayAmbianceAction;
    class PauseAmbianceAction;
    class ResumeAmbianceAction;
    class StopAmbianceAction;
    class StartAnimationAction;
    class StopAnimationAction;
    class BeginCheckPartnerAction;
    class BranchIfRightAction;
    class BranchIfWrongAction;
    class EndCheckPartnerAction;
    class SetPartnerAction;
    class GoToPresentWrongEvidenceAction;
    class LockConversationAction;
    class ExitEncounterAction;
    class MoveToLocationAction;
    class MoveToZoomedViewAction;
    class EndCaseAction;
    class BeginMultipleChoiceOptionAction;
    class ExitMultipleChoiceAction;
    class EndMultipleChoiceOptionAction;
    class EndMultipleChoiceAction;
    class EnableFastForwardAction;
    class DisableFastForwardAction;

    // The actions that change what stands on screen, and the multiple choice; their own files define them.
    class CharacterChangeAction;
    class MultipleCharacterChangeAction;
    class NotificationAction;
    class BeginBreakdownAction;
    class EndBreakdownAction;
    class BeginMultipleChoiceAction;

    // Reads the "Conversation" child of the reader's current element.
    explicit Conversation(XmlReader& reader);
    ~Conversation() override;
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // Builds the first of "Conversation", "Interrogation" and "Confrontation" that the reader's current element
    // holds. Throws QuillmereException "Invalid conversation type." without one of them; the errors of reading it pass
    // through.
    static std::unique_ptr<Conversation> LoadFromXml(XmlReader& reader);

    // Fixed by the constructor of the class the object is, so no class can claim another kind.
    ConversationKind GetKind() const { return kind; }
    // True for interrogations and confrontations alike.
    bool IsInterrogation() const { return kind != ConversationKind::Plain; }
    // What the dialog and its actions ask of a running confrontation; a plain conversation is none.
    bool IsConfrontation() const { return kind == ConversationKind::Confrontation; }
    // The topics that are enabled and not yet completed.
    virtual int GetEnabledTopicCount() const { return 0; }
    virtual void ShowTopicPanel() {}
    virtual void HideTopicPanel() {}
    virtual void DamagePlayer() {}
    virtual void DamageOpponent() {}
    // False holds the driver where it is.
    virtual bool CanProceed() const { return true; }
    // Resets the conversation and binds it to the state, whose index a fresh or reset state leaves at 0.
    virtual void Begin(ConversationState* state);
    // The driver: runs single actions until a continuous one keeps running, then updates that one.
    virtual void Update(int msDelta);
    virtual void Draw(double xOffset, double yOffset);
    virtual void DrawBackground(double xOffset, double yOffset);
    // Back to idle: resets and lets go of the state.
    virtual void Reset();
    // Builds the action of the reader's current "Entry". Throws QuillmereException "Unknown action type." for an
    // entry without a known action element.
    virtual std::unique_ptr<Action> GetActionForNextElement(XmlReader& reader);

    bool HasUnlockConditions() const override;
    // False for an empty list; every condition is asked, also after one has failed.
    bool AreUnlockConditionsMet() const override;
    int GetUnmetUnlockConditionCount() const;
    const std::vector<std::unique_ptr<UnlockCondition>>& GetUnlockConditions() const { return unlockConditions; }
    void AddUnlockCondition(std::unique_ptr<UnlockCondition> condition);
    void ClearUnlockConditions() override;
    void SaveUnlockConditionsToXml(XmlWriter& writer) const override;
    void AddUnlockConditionFromXml(XmlReader& reader) override;
    // A plain conversation's actions keep no state of their own.
    void RestoreInitialState() override {}

    const std::string& GetId() const { return id; }
    const std::string& GetName() const { return name; }
    const std::string& GetRequiredPartnerId() const { return requiredPartnerId; }
    bool GetIsFinished() const { return isFinished; }
    // How the conversation is named in messages: its id, else its name.
    std::string GetDisplayName() const;
    // The conversation as the place of a load failure: `Conversation "Intro"`.
    std::string GetDisplayPlace() const;

    const Tab& GetFastForwardTab() const { return *fastForwardTab; }
    const SkipArrow& GetFastForwardArrow() const { return *fastForwardArrow; }

    std::size_t GetActionCount() const { return actions.size(); }
    // Null for an index outside the list.
    Action* GetActionAt(int index) const;

protected:
    // For plain conversations that read their own element around the common reader.
    Conversation();
    // Reads the children of the conversation element the caller has started, then checks every action index and
    // what the kind checks of its actions. A failure names the conversation and the action.
    void LoadCommonFromXml(XmlReader& reader);
    // What a kind checks of its actions once they are read; throws QuillmereException naming what would fail in play.
    virtual void CheckActions() const {}

    const std::vector<std::unique_ptr<Action>>& GetActions() const { return actions; }
    ConversationState* GetState() const { return state; }

private:
    // Only an interrogation names its kind: its constructors are the one way to another kind than plain.
    friend class Interrogation;
    explicit Conversation(ConversationKind kind);

    // The "FAST FORWARD" tab toggles fast-forwarding while the dialog allows it; otherwise it is switched off.
    void UpdateFastForward(int msDelta);
    // Steps to the next action unless the last one set the index, then clears the step flags.
    void Step();
    // Plays the music and ambiance the run began with again; with honourPreservation, only those not preserved.
    void RestoreAudio(bool honourPreservation);
    // Ends the run, restoring what is not preserved.
    void EndRun();
    // Throws when an action's index names no action of the list.
    void CheckActionIndexes() const;

    const ConversationKind kind = ConversationKind::Plain;
    std::vector<std::unique_ptr<Action>> actions;
    ContinuousAction* currentAction = nullptr;
    std::string id;
    std::string name;
    std::vector<std::unique_ptr<UnlockCondition>> unlockConditions;
    std::string requiredPartnerId;
    ConversationState* state = nullptr;
    // The last continuous action that finished; it stays drawn until the next one begins.
    ContinuousAction* lingeringAction = nullptr;
    std::string savedBgmId;
    std::string savedAmbianceId;
    bool isFinished = false;
    // A run that jumps back on itself has been reported once.
    bool hasReportedLoop = false;
    // "FAST FORWARD" while the current dialog allows it; the arrow shows while fast-forwarding.
    std::unique_ptr<Tab> fastForwardTab;
    std::unique_ptr<SkipArrow> fastForwardArrow;
};

// Every action. An action's indexes are absolute positions in the owning conversation's list.
class Conversation::Action
{
public:
    virtual ~Action() = default;
    virtual bool IsSingleAction() const = 0;
    virtual void RestoreInitialState() {}
    // Whether the action is a notification, over which an action whose effect is already in place jumps.
    virtual bool IsNotification() const { return false; }
    // Every action index the action read and may move the driver to; checked against the list after loading.
    virtual std::vector<int> GetActionIndexes() const { return {}; }
};

// Takes effect at once; the driver then steps to the next index unless the action set one itself.
class Conversation::SingleAction : public Conversation::Action
{
public:
    bool IsSingleAction() const override { return true; }
    virtual void Execute(ConversationState* state) = 0;
};

// Runs over several frames; the driver updates it every frame until it finishes and lets the driver go on.
class Conversation::ContinuousAction : public Conversation::Action
{
public:
    bool IsSingleAction() const override { return false; }
    virtual void SetIsFinished(bool finished) { isFinished = finished; }
    bool GetIsFinished() const { return isFinished; }
    // Asked once the action has finished; false holds the driver on it.
    virtual bool CanAdvance() { return true; }
    // True makes the driver pass over the action without beginning it.
    virtual bool ShouldSkip() { return false; }
    // What a skipped action does to the index: the next one.
    virtual void GoToNext(ConversationState* state);
    virtual void Begin(ConversationState* state);
    virtual void Update(int msDelta) = 0;
    virtual void Draw(double xOffset, double yOffset) = 0;
    virtual void DrawBackground(double, double) {}
    virtual void Reset() { SetIsFinished(false); }

protected:
    ConversationState* state = nullptr;

private:
    bool isFinished = false;
};

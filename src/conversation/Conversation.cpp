// Reading a conversation, checking its action indexes, its unlock conditions and the per-frame action driver.
#include "conversation/Conversation.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/PartnerManager.h"
#include "conversation/ActionFactory.h"
#include "conversation/Confrontation.h"
#include "conversation/ConversationState.h"
#include "conversation/Interrogation.h"
#include "conversation/UnlockConditions.h"
#include "foundation/AudioPlayer.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "ui/Arrow.h"
#include "ui/Tab.h"

#include <cstdio>
#include <string>

// Reads a conversation's actions from XML and then runs them frame by frame. LoadFromXml picks the
// class, and LoadCommonFromXml fills the list and checks its indexes before anything can run.
// Begin binds the host's ConversationState; without one, Update does nothing. Update then executes
// single actions in a row, stops at a continuous one held in currentAction, and follows the index
// kept in the state. A finished continuous action moves to lingeringAction, so that there is still
// something to draw between actions and after the end.
Conversation::Conversation() = default;

Conversation::Conversation(ConversationKind kind) : kind(kind) {}

Conversation::Conversation(XmlReader& reader)
{
    reader.StartElement("Conversation");
    // GetActionForNextElement and CheckActions are virtual, but during this constructor they
    // resolve to this class's versions. A derived class must call LoadCommonFromXml from its own
    // constructor body for its overrides to take part.
    LoadCommonFromXml(reader);
    reader.EndElement();
}

Conversation::~Conversation() = default;

std::unique_ptr<Conversation> Conversation::LoadFromXml(XmlReader& reader)
{
    if (reader.ElementExists("Conversation"))
    {
        return std::make_unique<Conversation>(reader);
    }
    if (reader.ElementExists("Interrogation"))
    {
        return std::make_unique<Interrogation>(reader);
    }
    if (reader.ElementExists("Confrontation"))
    {
        return std::make_unique<Confrontation>(reader);
    }
    throw QuillmereException("Invalid conversation type.");
}

void Conversation::LoadCommonFromXml(XmlReader& reader)
{
    // Begin uses the tab and the arrow without a null check, so a conversation has to go through
    // this reader before it can be begun.
    fastForwardTab = std::make_unique<Tab>(FastForwardTabX, true, "FAST FORWARD", false, TabPosition::Top);
    fastForwardArrow = std::make_unique<SkipArrow>(FastForwardArrowX, FastForwardArrowY, 10, false, true);
    currentAction = nullptr;
    lingeringAction = nullptr;
    if (reader.ElementExists("Id"))
    {
        id = reader.ReadTextElement("Id");
    }
    if (reader.ElementExists("Name"))
    {
        name = reader.ReadTextElement("Name");
    }
    // The place is built from the id and name just read, so both are read ahead of this call;
    // errors in the remaining children can then name the conversation.
    WithErrorContext(GetDisplayPlace(),
                     [&]
                     {
                         if (reader.ElementExists("RequiredPartnerId"))
                         {
                             requiredPartnerId = reader.ReadTextElement("RequiredPartnerId");
                         }
                         SetIsEnabled(reader.ReadBooleanElement("IsEnabled"));
                         SetHasBeenCompleted(reader.ReadBooleanElement("HasBeenCompleted"));
                         reader.StartElement("ActionList");
                         reader.StartList("Entry");
                         while (reader.MoveToNextListItem())
                         {
                             // The label is made before the lambda appends, so the size is the
                             // position of the entry being read: the first one is action 0, the
                             // same numbering that the jump indexes use.
                             WithErrorContext("action " + std::to_string(actions.size()),
                                              [&] { actions.push_back(GetActionForNextElement(reader)); });
                         }
                         reader.EndElement();
                         // Actions may point forward, so the indexes can be checked only after the
                         // whole list is read. CheckActions comes second and can rely on every
                         // reported index being within the list or at its end.
                         CheckActionIndexes();
                         CheckActions();
                     });
}

std::string Conversation::GetDisplayPlace() const
{
    const char* kindName = kind == ConversationKind::Interrogation   ? "Interrogation"
                           : kind == ConversationKind::Confrontation ? "Confrontation"
                                                                     : "Conversation";
    return GetDisplayName().empty() ? std::string("A conversation without an id")
                                    : ContentPlace(kindName, GetDisplayName());
}

void Conversation::CheckActionIndexes() const
{
    const int actionCount = static_cast<int>(actions.size());
    // With 5 actions the indexes 0 to 5 pass, while -1 and 6 throw.
    for (int position = 0; position < actionCount; ++position)
    {
        for (const int index : actions[position]->GetActionIndexes())
        {
            // The end of the list is a valid target: the run ends there.
            if (index < 0 || index > actionCount)
            {
                throw QuillmereException(GetDisplayPlace() + ": action " +
                                         std::to_string(position) + " names the action index " + std::to_string(index) +
                                         ", outside its " + std::to_string(actionCount) + " actions.");
            }
        }
    }
}

std::unique_ptr<Conversation::Action> Conversation::GetActionForNextElement(XmlReader& reader)
{
    std::unique_ptr<Action> action = GetConversationActionTable().Create(reader);
    if (!action)
    {
        throw QuillmereException("Unknown action type.");
    }
    return action;
}

std::string Conversation::GetDisplayName() const
{
    return !id.empty() ? id : name;
}

Conversation::Action* Conversation::GetActionAt(int index) const
{
    // Stricter than CheckActionIndexes: with 5 actions, index 5 is a valid jump target but has no
    // action, so it gives null here.
    if (index < 0 || index >= static_cast<int>(actions.size()))
    {
        return nullptr;
    }
    return actions[index].get();
}

bool Conversation::HasUnlockConditions() const
{
    return !unlockConditions.empty();
}

bool Conversation::AreUnlockConditionsMet() const
{
    // An empty list is "not met" here, although GetUnmetUnlockConditionCount gives 0 for it.
    // Update relies on the count, so a conversation without conditions can still be completed.
    if (unlockConditions.empty())
    {
        return false;
    }
    // In the loop the call stands left of the &&; the other way round, a false allMet would
    // short-circuit and skip the remaining conditions.
    bool allMet = true;
    for (const std::unique_ptr<UnlockCondition>& condition : unlockConditions)
    {
        // Every condition is asked, also after one has failed.
        allMet = condition->IsConditionMet() && allMet;
    }
    return allMet;
}

int Conversation::GetUnmetUnlockConditionCount() const
{
    int unmet = 0;
    for (const std::unique_ptr<UnlockCondition>& condition : unlockConditions)
    {
        if (!condition->IsConditionMet())
        {
            ++unmet;
        }
    }
    return unmet;
}

void Conversation::AddUnlockCondition(std::unique_ptr<UnlockCondition> condition)
{
    unlockConditions.push_back(std::move(condition));
}

void Conversation::ClearUnlockConditions()
{
    unlockConditions.clear();
}

void Conversation::SaveUnlockConditionsToXml(XmlWriter& writer) const
{
    for (const std::unique_ptr<UnlockCondition>& condition : unlockConditions)
    {
        writer.StartElement("Entry");
        condition->SaveToXml(writer);
        writer.EndElement();
    }
}

void Conversation::AddUnlockConditionFromXml(XmlReader& reader)
{
    AddUnlockCondition(UnlockCondition::LoadFromXml(reader));
}

void Conversation::Begin(ConversationState* newState)
{
    // This clears the state of an earlier run if one is still bound. The new state is reset only
    // if it is that same object; otherwise its index is used as the host hands it over.
    Reset();
    state = newState;
    // Noted before any action can change the music, because RestoreAudio plays these ids again
    // when the run ends.
    savedBgmId = AudioPlayer::GetPlayingMusic();
    savedAmbianceId = AudioPlayer::GetPlayingAmbiance();
    Case* currentCase = Case::GetInstance();
    // An empty required id accepts any partner. A wrong partner does not stop the run, but Update
    // will not mark it as completed.
    SetWrongPartnerUsed(!requiredPartnerId.empty() &&
                        requiredPartnerId != currentCase->GetPartnerManager()->GetCurrentPartnerId());
    state->currentConversation = this;
    // A reset state says its index was set (to 0); left so, the driver would not step past the first action and would
    // run it twice.
    state->ClearStepFlags();
    hasReportedLoop = false;
    fastForwardTab->Reset();
    fastForwardTab->SetText("FAST FORWARD");
    fastForwardArrow->Reset();
    currentCase->GetAudioManager()->DuckBgm();
    currentCase->GetAudioManager()->DuckAmbiance();
}

void Conversation::Step()
{
    // An action at index 3 that sets nothing is followed by 4; one that jumped to 7 has raised the
    // flag, and 7 is kept.
    if (!state->actionIndexChanged)
    {
        state->SetNextActionIndex(state->currentActionIndex + 1);
    }
    // SetNextActionIndex raises the flag for the plain step as well. Left set, it would make the
    // next action look as if it had jumped, and the run would stay on it.
    state->ClearStepFlags();
}

void Conversation::Update(int msDelta)
{
    if (isFinished)
    {
        if (lingeringAction != nullptr)
        {
            lingeringAction->Update(msDelta);
        }
        return;
    }
    if (!CanProceed() || state == nullptr)
    {
        return;
    }

    UpdateFastForward(msDelta);

    const int actionCount = static_cast<int>(actions.size());
    // A finished action still counts as running while CanAdvance is false, so it keeps getting
    // updates until it lets the driver go on.
    const bool isActionRunning =
        currentAction != nullptr && (!currentAction->GetIsFinished() || !currentAction->CanAdvance());
    if (!isActionRunning)
    {
        state->skipOneTimeEmotions = false;
        // On the first frame of a run there is no current action, so no step is taken and the
        // action at the starting index is run rather than passed over.
        if (currentAction != nullptr)
        {
            lingeringAction = currentAction;
            currentAction = nullptr;
            Step();
        }

        // A run that jumps back on itself would never reach a continuous action: after one pass over the whole
        // list the frame ends and the run goes on in the next.
        int actionsTaken = 0;
        // Tells a continuous action begun in this pass from one that was skipped; only a begun one
        // may become the lingering action if the pass is cut short.
        bool isCurrentActionBegun = false;
        while (state->currentActionIndex >= 0 && state->currentActionIndex < actionCount)
        {
            // The test comes before the count, so a pass may run one action more than the list
            // holds: with 3 actions, four run and the fifth is put off. A straight run through all
            // 3 leaves the loop by its index and never gets here.
            if (actionsTaken > actionCount)
            {
                if (!hasReportedLoop)
                {
                    std::printf("Conversation \"%s\" runs its actions in a loop; it goes on in the next frame.\n",
                                GetDisplayName().c_str());
                    std::fflush(stdout);
                    hasReportedLoop = true;
                }
                // The driver has stepped past the last continuous action it met (skipped, or finished inside its
                // Begin): kept as current, the next frame would update one never begun or step past it again.
                if (currentAction != nullptr && isCurrentActionBegun)
                {
                    lingeringAction = currentAction;
                }
                currentAction = nullptr;
                return;
            }
            ++actionsTaken;

            Action* action = actions[state->currentActionIndex].get();
            if (action->IsSingleAction())
            {
                // Both casts are unchecked. They rely on IsSingleAction being true just for
                // classes derived from SingleAction and false just for those derived from
                // ContinuousAction.
                static_cast<SingleAction*>(action)->Execute(state);
            }
            else
            {
                auto* continuousAction = static_cast<ContinuousAction*>(action);
                currentAction = continuousAction;
                isCurrentActionBegun = !continuousAction->ShouldSkip();
                if (!isCurrentActionBegun)
                {
                    // GoToNext sets the index and with it the change flag, so the Step at the end
                    // of the loop does not move on a second time.
                    continuousAction->GoToNext(state);
                }
                else
                {
                    if (lingeringAction != nullptr)
                    {
                        // The reset has to come before Begin: after a backward jump the lingering
                        // action can be the very one about to begin, and resetting it afterwards
                        // would undo its start.
                        lingeringAction->Reset();
                    }
                    continuousAction->Begin(state);
                    // An action that finishes inside its own Begin is treated like a single
                    // action, and the next one follows in the same frame.
                    if (!continuousAction->GetIsFinished())
                    {
                        break;
                    }
                }
            }

            // Tested before Step and ahead of the completion test further down, so a run that
            // exits here is not marked as completed.
            if (state->exitConversation)
            {
                // The flags stay set for the host to read; an exit always brings the run's music back.
                isFinished = true;
                RestoreAudio(false);
                return;
            }
            if (!CanProceed())
            {
                return;
            }
            Step();
        }

        // A break leaves the index inside the list, and the list's length is the normal end.
        // Anything else was set during play; such a run ends without being marked as completed.
        const int index = state->currentActionIndex;
        if (index < 0 || index > actionCount)
        {
            std::printf("Conversation \"%s\" reached the action index %d, outside its %d actions; it ends.\n",
                        GetDisplayName().c_str(), index, actionCount);
            std::fflush(stdout);
            EndRun();
            return;
        }
    }

    // An action begun above is still current here and gets its first update in the same frame.
    if (state->currentActionIndex != actionCount)
    {
        if (!state->exitConversation)
        {
            if (currentAction != nullptr)
            {
                currentAction->Update(msDelta);
            }
            return;
        }
        // An exit seen while a continuous action is still current ends the run too. The flag is
        // used up here, and EndRun leaves preserved audio playing.
        state->exitConversation = false;
    }
    else if (state->exitConversation)
    {
        state->exitConversation = false;
    }
    else if (!GetWrongPartnerUsed() && GetUnmetUnlockConditionCount() == 0)
    {
        // Reached only at the end of the list without an exit, with an acceptable partner and no
        // unmet unlock condition.
        SetHasBeenCompleted(true);
    }
    EndRun();
}

void Conversation::UpdateFastForward(int msDelta)
{
    if (state->isFastForwardAllowed && state->canFastForwardCurrentDialog)
    {
        fastForwardTab->UpdateState();
        if (fastForwardTab->isClicked)
        {
            state->isFastForwarding = !state->isFastForwarding;
            fastForwardTab->SetText(state->isFastForwarding ? "STOP" : "FAST FORWARD");
        }
    }
    else
    {
        // A dialog that does not allow fast-forwarding switches it off, not just for its own
        // duration: the player has to click the tab again afterwards.
        state->isFastForwarding = false;
        fastForwardTab->Reset();
        fastForwardTab->SetText("FAST FORWARD");
    }
    if (state->isFastForwarding)
    {
        fastForwardArrow->Update(msDelta);
    }
    else
    {
        fastForwardArrow->Reset();
    }
}

void Conversation::RestoreAudio(bool honourPreservation)
{
    AudioManager* audio = Case::GetInstance()->GetAudioManager();
    // With honourPreservation true, preserveBgm set and preserveAmbiance not, only the ambiance is
    // played again. With false, the state's flags do not matter and both are.
    if (!honourPreservation || !state->preserveBgm)
    {
        audio->PlayBgmWithId(savedBgmId);
    }
    if (!honourPreservation || !state->preserveAmbiance)
    {
        audio->PlayAmbianceWithId(savedAmbianceId);
    }
}

void Conversation::EndRun()
{
    // Reads the preservation flags, so the state must still be bound. It stays bound after the run
    // as well, until Reset lets it go.
    RestoreAudio(true);
    if (currentAction != nullptr)
    {
        currentAction->Reset();
    }
    isFinished = true;
}

void Conversation::Draw(double xOffset, double yOffset)
{
    // After the end only the last finished continuous action is drawn, without the fast-forward
    // controls.
    if (isFinished)
    {
        if (lingeringAction != nullptr)
        {
            lingeringAction->Draw(xOffset, yOffset);
        }
        return;
    }
    if (currentAction != nullptr)
    {
        currentAction->Draw(xOffset, yOffset);
    }
    if (state == nullptr)
    {
        return;
    }
    if (state->isFastForwardAllowed && state->canFastForwardCurrentDialog)
    {
        fastForwardTab->Draw();
    }
    if (state->isFastForwarding)
    {
        fastForwardArrow->Draw();
    }
}

void Conversation::DrawBackground(double xOffset, double yOffset)
{
    // Must make the same choice as Draw, or the background would belong to another action than the
    // foreground.
    ContinuousAction* action = isFinished ? lingeringAction : currentAction;
    if (action != nullptr)
    {
        action->DrawBackground(xOffset, yOffset);
    }
}

void Conversation::Reset()
{
    if (state != nullptr)
    {
        // This also clears the exit flags and the location request, so a host that needs them has
        // to read them before resetting the conversation.
        state->Reset();
        state = nullptr;
    }
    if (lingeringAction != nullptr)
    {
        lingeringAction->Reset();
    }
    // Dropped without a reset of its own; ContinuousAction::Begin resets an action when it is next
    // begun.
    currentAction = nullptr;
    isFinished = false;
}

void Conversation::ContinuousAction::GoToNext(ConversationState* runState)
{
    runState->SetNextActionIndex(runState->currentActionIndex + 1);
}

void Conversation::ContinuousAction::Begin(ConversationState* runState)
{
    state = runState;
    // The state is bound first, so an override of Reset already sees the new run's state.
    Reset();
    runState->speakerName.clear();
}

// The single actions: reading their elements and their effect on the case and the conversation state.
#include "conversation/SingleActions.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/ContentManager.h"
#include "case/DialogCutsceneAnimation.h"
#include "case/DialogCutsceneManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "conversation/ConversationState.h"
#include "foundation/XmlReader.h"
#include "shell/PerUserFiles.h"

#include <cstdio>

namespace
{

// The effect is already in place: jump over a notification that follows, so that it is not shown again.
void SkipFollowingNotification(ConversationState* state)
{
    const Conversation* conversation = state->currentConversation;
    // Without a running conversation there is no list to look ahead in, and the next index is left
    // alone.
    if (conversation == nullptr)
    {
        return;
    }
    // Looks exactly one action ahead. The null test below covers an action that has nothing after
    // it.
    const Conversation::Action* next = conversation->GetActionAt(state->currentActionIndex + 1);
    if (next != nullptr && next->IsNotification())
    {
        // With this action at index 4 and a notification at 5, the conversation goes on at 6. Only
        // that one notification is passed over; a second one at 6 would still be shown.
        state->SetNextActionIndex(state->currentActionIndex + 2);
    }
}

// Nothing is thrown, so a wrong id in the content does not stop the conversation. The flush puts
// the line out at once instead of leaving it in the buffer.
void ReportUnknownId(const char* actionName, const char* kind, const std::string& id)
{
    std::printf("%s: no %s has the id \"%s\"; the action does nothing.\n", actionName, kind, id.c_str());
    std::fflush(stdout);
}

Case* CurrentCase()
{
    return Case::GetInstance();
}

}

// The element carries no data, but it must still be consumed so that the reader stands behind it
// when the next action is read.
Conversation::ElementOnlyAction::ElementOnlyAction(XmlReader& reader, const char* elementName)
{
    reader.StartElement(elementName);
    reader.EndElement();
}

// The subclasses differ only in the two names they pass: the element, and the child that holds the
// index. This lets one class serve branch ends, skips and loop ends alike.
Conversation::JumpAction::JumpAction(XmlReader& reader, const char* elementName, const char* indexName)
{
    reader.StartElement(elementName);
    targetIndex = reader.ReadIntElement(indexName);
    reader.EndElement();
}

// The target is an absolute position in the conversation's action list, not a distance from this
// action. Content that moves actions about must therefore renumber it.
void Conversation::JumpAction::Execute(ConversationState* state)
{
    state->SetNextActionIndex(targetIndex);
}

Conversation::SetFlagAction::SetFlagAction(XmlReader& reader)
{
    reader.StartElement("SetFlagAction");
    flagId = reader.ReadTextElement("FlagId");
    reader.EndElement();
}

// The flag is tested before it is set, since afterwards it could no longer be told whether this
// run changed anything. Only a run that changes nothing passes over the notification.
void Conversation::SetFlagAction::Execute(ConversationState* state)
{
    FlagManager* flags = CurrentCase()->GetFlagManager();
    if (flags->IsFlagSet(flagId))
    {
        SkipFollowingNotification(state);
    }
    else
    {
        flags->SetFlag(flagId);
    }
}

Conversation::BranchOnConditionAction::BranchOnConditionAction(XmlReader& reader)
{
    reader.StartElement("BranchOnConditionAction");
    // The property element holds the condition's own "Condition" element.
    reader.StartElement("Condition");
    condition = std::make_unique<Condition>(reader);
    reader.EndElement();
    trueIndex = reader.ReadIntElement("TrueIndex");
    falseIndex = reader.ReadIntElement("FalseIndex");
    reader.EndElement();
}

// The condition is evaluated each time the action runs, so the same branch can go the other way on
// a later pass. Both outcomes jump; neither relies on simply stepping on to the next action.
void Conversation::BranchOnConditionAction::Execute(ConversationState* state)
{
    state->SetNextActionIndex(condition->IsTrue() ? trueIndex : falseIndex);
}

// The record lives in the conversation state and not in this action, because the end of the branch
// is a separate object that has to read it.
void Conversation::BeginWrongEvidencePresentedAction::Execute(ConversationState* state)
{
    state->SaveReturnIndex();
}

void Conversation::EndWrongEvidencePresentedAction::Execute(ConversationState* state)
{
    state->ReturnToSavedIndex();
}

// Only raises a request in the state. Nothing is closed here, and the action's own work is done
// once the flag is set.
void Conversation::EndEndRequestedAction::Execute(ConversationState* state)
{
    state->exitConversation = true;
}

Conversation::EnableConversationAction::EnableConversationAction(XmlReader& reader)
{
    reader.StartElement("EnableConversationAction");
    conversationId = reader.ReadTextElement("ConversationId");
    reader.EndElement();
}

// Three outcomes: an unknown id is reported and leaves the next index alone, an already enabled
// conversation passes over the notification, and otherwise the conversation is enabled and the
// notification follows as usual.
void Conversation::EnableConversationAction::Execute(ConversationState* state)
{
    CaseConversation* conversation = CurrentCase()->GetContentManager()->GetConversationFromId(conversationId);
    if (conversation == nullptr)
    {
        ReportUnknownId("EnableConversationAction", "conversation", conversationId);
    }
    else if (conversation->GetIsEnabled())
    {
        SkipFollowingNotification(state);
    }
    else
    {
        conversation->SetIsEnabled(true);
    }
}

Conversation::EnableEvidenceAction::EnableEvidenceAction(XmlReader& reader)
{
    reader.StartElement("EnableEvidenceAction");
    evidenceId = reader.ReadTextElement("EvidenceId");
    reader.EndElement();
}

// Asks the evidence manager first, so that an item gained earlier by another route is not
// announced to the player a second time.
void Conversation::EnableEvidenceAction::Execute(ConversationState* state)
{
    EvidenceManager* evidence = CurrentCase()->GetEvidenceManager();
    if (evidence->IsEvidenceEnabled(evidenceId))
    {
        SkipFollowingNotification(state);
    }
    else
    {
        evidence->EnableEvidence(evidenceId);
    }
}

Conversation::UpdateEvidenceAction::UpdateEvidenceAction(XmlReader& reader)
{
    reader.StartElement("UpdateEvidenceAction");
    evidenceId = reader.ReadTextElement("EvidenceId");
    newEvidenceId = reader.ReadTextElement("NewEvidenceId");
    reader.EndElement();
}

void Conversation::UpdateEvidenceAction::Execute(ConversationState* state)
{
    EvidenceManager* evidence = CurrentCase()->GetEvidenceManager();
    // Both tests must hold. If the old item is not present, the new one is not handed out; if the
    // new one is already enabled, the old one is left as it stands. In either case nothing
    // changes, so the notification is passed over.
    if (evidence->IsEvidencePresent(evidenceId) && !evidence->IsEvidenceEnabled(newEvidenceId))
    {
        evidence->DisableEvidence(evidenceId);
        evidence->EnableEvidence(newEvidenceId);
    }
    else
    {
        SkipFollowingNotification(state);
    }
}

Conversation::DisableEvidenceAction::DisableEvidenceAction(XmlReader& reader)
{
    reader.StartElement("DisableEvidenceAction");
    evidenceId = reader.ReadTextElement("EvidenceId");
    reader.EndElement();
}

void Conversation::DisableEvidenceAction::Execute(ConversationState* state)
{
    EvidenceManager* evidence = CurrentCase()->GetEvidenceManager();
    // The reverse of enabling: here the effect is already in place when the item is not present,
    // so that is the case that passes over the notification.
    if (evidence->IsEvidencePresent(evidenceId))
    {
        evidence->DisableEvidence(evidenceId);
    }
    else
    {
        SkipFollowingNotification(state);
    }
}

Conversation::EnableCutsceneAction::EnableCutsceneAction(XmlReader& reader)
{
    reader.StartElement("EnableCutsceneAction");
    cutsceneId = reader.ReadTextElement("CutsceneId");
    reader.EndElement();
}

void Conversation::EnableCutsceneAction::Execute(ConversationState*)
{
    CaseFieldCutscene* cutscene = CurrentCase()->GetFieldCutsceneManager()->GetCutsceneFromId(cutsceneId);
    // The pointer is used right below, so an unknown id has to leave here.
    if (cutscene == nullptr)
    {
        ReportUnknownId("EnableCutsceneAction", "field cutscene", cutsceneId);
        return;
    }
    cutscene->SetIsEnabled(true);
}

Conversation::PlayBgmAction::PlayBgmAction(XmlReader& reader)
{
    reader.StartElement("PlayBgmAction");
    bgmId = reader.ReadTextElement("BgmId");
    preserveBgm = reader.ReadBooleanElement("PreserveBgm");
    reader.EndElement();
}

// preserveBgm is written on every run, also when it is false, so the latest play or stop action
// decides and a false clears an earlier true.
void Conversation::PlayBgmAction::Execute(ConversationState* state)
{
    CurrentCase()->GetAudioManager()->PlayBgmWithId(bgmId);
    state->preserveBgm = preserveBgm;
}

// Pausing and resuming leave the state's preserveBgm as the last play or stop action set it.
void Conversation::PauseBgmAction::Execute(ConversationState*)
{
    CurrentCase()->GetAudioManager()->PauseCurrentBgm();
}

void Conversation::ResumeBgmAction::Execute(ConversationState*)
{
    CurrentCase()->GetAudioManager()->ResumeCurrentBgm();
}

Conversation::StopBgmAction::StopBgmAction(XmlReader& reader)
{
    reader.StartElement("StopBgmAction");
    isInstant = reader.ReadBooleanElement("IsInstant");
    preserveBgm = reader.ReadBooleanElement("PreserveBgm");
    reader.EndElement();
}

// Stopping also writes preserveBgm, replacing what the action that started the music had asked
// for.
void Conversation::StopBgmAction::Execute(ConversationState* state)
{
    CurrentCase()->GetAudioManager()->StopCurrentBgm(isInstant);
    state->preserveBgm = preserveBgm;
}

Conversation::PlayAmbianceAction::PlayAmbianceAction(XmlReader& reader)
{
    reader.StartElement("PlayAmbianceAction");
    ambianceSfxId = reader.ReadTextElement("AmbianceSfxId");
    preserveAmbiance = reader.ReadBooleanElement("PreserveAmbiance");
    reader.EndElement();
}

// Ambiance has its own preserve flag in the state, so music and ambiance can be treated
// differently within one conversation.
void Conversation::PlayAmbianceAction::Execute(ConversationState* state)
{
    CurrentCase()->GetAudioManager()->PlayAmbianceWithId(ambianceSfxId);
    state->preserveAmbiance = preserveAmbiance;
}

void Conversation::PauseAmbianceAction::Execute(ConversationState*)
{
    CurrentCase()->GetAudioManager()->PauseCurrentAmbiance();
}

void Conversation::ResumeAmbianceAction::Execute(ConversationState*)
{
    CurrentCase()->GetAudioManager()->ResumeCurrentAmbiance();
}

Conversation::StopAmbianceAction::StopAmbianceAction(XmlReader& reader)
{
    reader.StartElement("StopAmbianceAction");
    isInstant = reader.ReadBooleanElement("IsInstant");
    preserveAmbiance = reader.ReadBooleanElement("PreserveAmbiance");
    reader.EndElement();
}

// Works like its music counterpart: isInstant goes to the audio manager, while preserveAmbiance
// goes to the state and replaces the earlier value.
void Conversation::StopAmbianceAction::Execute(ConversationState* state)
{
    CurrentCase()->GetAudioManager()->StopCurrentAmbiance(isInstant);
    state->preserveAmbiance = preserveAmbiance;
}

Conversation::StartAnimationAction::StartAnimationAction(XmlReader& reader)
{
    reader.StartElement("StartAnimationAction");
    animationId = reader.ReadTextElement("AnimationId");
    reader.EndElement();
}

void Conversation::StartAnimationAction::Execute(ConversationState* state)
{
    DialogCutsceneAnimation* animation = CurrentCase()->GetDialogCutsceneManager()->GetAnimationFromId(animationId);
    // Leaving before the state is touched means that an unknown id keeps a cutscene that is
    // already showing on the screen.
    if (animation == nullptr)
    {
        ReportUnknownId("StartAnimationAction", "dialog cutscene", animationId);
        return;
    }
    // The state holds a plain pointer to the manager's animation. It stays set until the stop
    // action clears it or another start replaces it.
    state->dialogCutsceneAnimation = animation;
    animation->Begin();
}

void Conversation::StopAnimationAction::Execute(ConversationState* state)
{
    if (state->dialogCutsceneAnimation != nullptr)
    {
        // Reset has to come before the pointer is cleared, as the state is the only way this
        // action has to reach the animation.
        state->dialogCutsceneAnimation->Reset();
        state->dialogCutsceneAnimation = nullptr;
    }
}

Conversation::BeginCheckPartnerAction::BeginCheckPartnerAction(XmlReader& reader)
{
    reader.StartElement("BeginCheckPartnerAction");
    partnerId = reader.ReadTextElement("PartnerId");
    rightIndex = reader.ReadIntElement("RightIndex");
    wrongIndex = reader.ReadIntElement("WrongIndex");
    reader.EndElement();
}

void Conversation::BeginCheckPartnerAction::Execute(ConversationState* state)
{
    // The empty id is tested first and settles the matter without asking for the current partner.
    // With "A" required and "B" present, isWrong is true and wrongIndex is taken; with "" it is
    // false whoever is present.
    const bool isWrong = !partnerId.empty() && partnerId != CurrentCase()->GetPartnerManager()->GetCurrentPartnerId();
    state->SetNextActionIndex(isWrong ? wrongIndex : rightIndex);
}

Conversation::SetPartnerAction::SetPartnerAction(XmlReader& reader)
{
    reader.StartElement("SetPartnerAction");
    partnerId = reader.ReadTextElement("PartnerId");
    reader.EndElement();
}

// Setting the partner who is already there counts as no change: the manager is not called and a
// following notification is passed over.
void Conversation::SetPartnerAction::Execute(ConversationState* state)
{
    PartnerManager* partners = CurrentCase()->GetPartnerManager();
    if (partners->GetCurrentPartnerId() == partnerId)
    {
        SkipFollowingNotification(state);
    }
    else
    {
        partners->SetCurrentPartner(partnerId);
    }
}

// Sets a request and does not end the conversation; the actions after this one can still run.
void Conversation::GoToPresentWrongEvidenceAction::Execute(ConversationState* state)
{
    state->goToPresentWrongEvidence = true;
}

Conversation::LockConversationAction::LockConversationAction(XmlReader& reader)
{
    reader.StartElement("LockConversationAction");
    reader.StartElement("UnlockCondition");
    unlockCondition = UnlockCondition::LoadFromXml(reader);
    reader.EndElement();
    reader.EndElement();
}

void Conversation::LockConversationAction::Execute(ConversationState* state)
{
    Conversation* conversation = state->currentConversation;
    // Without a running conversation there is nothing to lock.
    if (conversation == nullptr)
    {
        return;
    }
    for (const std::unique_ptr<UnlockCondition>& condition : conversation->GetUnlockConditions())
    {
        // Compared by content, not by address, because the conversation holds clones. Without this
        // search, each replay of the conversation would add the same lock once more.
        if (condition->Equals(unlockCondition.get()))
        {
            SkipFollowingNotification(state);
            return;
        }
    }
    // The conversation gets a clone of its own. Handing over the original would leave this action
    // with a null condition to compare and clone on its next run.
    conversation->AddUnlockCondition(unlockCondition->Clone());
}

// Leaving the encounter includes leaving the conversation, so both requests are set together;
// EndEndRequestedAction sets only the first.
void Conversation::ExitEncounterAction::Execute(ConversationState* state)
{
    state->exitConversation = true;
    state->exitEncounter = true;
}

Conversation::MoveToLocationAction::MoveToLocationAction(XmlReader& reader)
{
    reader.StartElement("MoveToLocationAction");
    newAreaId = reader.ReadTextElement("NewAreaId");
    newLocationId = reader.ReadTextElement("NewLocationId");
    transitionId = reader.ReadTextElement("TransitionId");
    reader.EndElement();
    // The case checks, once it is read, that the location exists.
    Case::GetInstance()->GetContentManager()->AddRequestedLocationId(newAreaId + newLocationId);
}

void Conversation::MoveToLocationAction::Execute(ConversationState* state)
{
    // The content names the location and transition relative to their area, and the full ids put
    // the area in front: area "Harbor" with location "Dock" gives "HarborDock". The constructor
    // registers the location under the same joined id, so the two must be built alike.
    state->locationChangeRequest =
        LocationChangeRequest(newAreaId, newAreaId + newLocationId, newAreaId + transitionId);
}

Conversation::MoveToZoomedViewAction::MoveToZoomedViewAction(XmlReader& reader)
{
    reader.StartElement("MoveToZoomedViewAction");
    zoomedViewId = reader.ReadTextElement("ZoomedViewId");
    reader.EndElement();
}

void Conversation::MoveToZoomedViewAction::Execute(ConversationState* state)
{
    // Shares the request field with MoveToLocationAction, so whichever of the two runs later
    // replaces the earlier request.
    state->locationChangeRequest = LocationChangeRequest(zoomedViewId);
}

Conversation::EndCaseAction::EndCaseAction(XmlReader& reader)
{
    reader.StartElement("EndCaseAction");
    completesCase = reader.ReadBooleanElement("CompletesCase");
    reader.EndElement();
}

// The work is in a static method because ending a case needs nothing from the conversation, only
// the flag.
void Conversation::EndCaseAction::Execute(ConversationState*)
{
    EndCurrentCase(completesCase);
}

void Conversation::EndCaseAction::EndCurrentCase(bool completesCase)
{
    Case* currentCase = CurrentCase();
    const std::string& caseUuid = currentCase->GetCaseUuid();
    // The list is written before the case is marked finished, and a failure is only reported, so
    // the steps below run in any case.
    if (!FileFunctions::SaveDialogSeenList(caseUuid))
    {
        std::printf("The seen-dialog list of case %s could not be written.\n", caseUuid.c_str());
        std::fflush(stdout);
    }
    currentCase->SetIsFinished(true);
    // The order of the operands matters: with completesCase false, MarkCaseCompleted is not called
    // at all, so the case ends without being recorded and without a message.
    if (completesCase && !FileFunctions::MarkCaseCompleted(caseUuid))
    {
        std::printf("The completion of case %s could not be recorded.\n", caseUuid.c_str());
        std::fflush(stdout);
    }
}

// This permission stays in force until the opposite action changes it. It is separate from
// canFastForwardCurrentDialog, which the multiple choice clears when it begins.
void Conversation::EnableFastForwardAction::Execute(ConversationState* state)
{
    state->isFastForwardAllowed = true;
}

void Conversation::DisableFastForwardAction::Execute(ConversationState* state)
{
    state->isFastForwardAllowed = false;
}

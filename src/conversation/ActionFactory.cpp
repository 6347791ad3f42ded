// The ordered table of a plain conversation's actions. The continuous actions join it with their classes, each at its
// place in the order.
#include "conversation/ActionFactory.h"

#include "conversation/CharacterChangeActions.h"
#include "conversation/Confrontation.h"
#include "conversation/DialogActions.h"
#include "conversation/MultipleChoiceAction.h"
#include "conversation/SingleActions.h"
#include "foundation/XmlReader.h"

namespace
{

const ActionFactoryRow gConversationActionRows[] = {
    {"MultipleCharacterChangeAction", &MakeAction<Conversation::MultipleCharacterChangeAction>},
    {"CharacterChangeAction", &MakeAction<Conversation::CharacterChangeAction>},
    {"SetFlagAction", &MakeAction<Conversation::SetFlagAction>},
    {"BranchOnConditionAction", &MakeAction<Conversation::BranchOnConditionAction>},
    {"BranchIfTrueAction", &MakeAction<Conversation::BranchIfTrueAction>},
    {"BranchIfFalseAction", &MakeAction<Conversation::BranchIfFalseAction>},
    {"EndBranchOnConditionAction", &MakeAction<Conversation::EndBranchOnConditionAction>},
    {"ShowDialogAction", &MakeAction<Conversation::ShowDialogAction>},
    {"ShowDialogAutomaticAction", &MakeAction<Conversation::ShowDialogAutomaticAction>},
    {"MustPresentEvidenceAction", &MakeAction<Conversation::MustPresentEvidenceAction>},
    {"SkipWrongEvidencePresentedAction", &MakeAction<Conversation::SkipWrongEvidencePresentedAction>},
    {"BeginWrongEvidencePresentedAction", &MakeAction<Conversation::BeginWrongEvidencePresentedAction>},
    {"EndWrongEvidencePresentedAction", &MakeAction<Conversation::EndWrongEvidencePresentedAction>},
    {"SkipEndRequestedAction", &MakeAction<Conversation::SkipEndRequestedAction>},
    {"BeginEndRequestedAction", &MakeAction<Conversation::BeginEndRequestedAction>},
    {"EndEndRequestedAction", &MakeAction<Conversation::EndEndRequestedAction>},
    {"EndMustPresentEvidenceAction", &MakeAction<Conversation::EndMustPresentEvidenceAction>},
    {"EnableConversationAction", &MakeAction<Conversation::EnableConversationAction>},
    {"EnableEvidenceAction", &MakeAction<Conversation::EnableEvidenceAction>},
    {"UpdateEvidenceAction", &MakeAction<Conversation::UpdateEvidenceAction>},
    {"DisableEvidenceAction", &MakeAction<Conversation::DisableEvidenceAction>},
    {"EnableCutsceneAction", &MakeAction<Conversation::EnableCutsceneAction>},
    {"NotificationAction", &MakeAction<Conversation::NotificationAction>},
    {"PlayBgmAction", &MakeAction<Conversation::PlayBgmAction>},
    {"PauseBgmAction", &MakeAction<Conversation::PauseBgmAction>},
    {"ResumeBgmAction", &MakeAction<Conversation::ResumeBgmAction>},
    {"StopBgmAction", &MakeAction<Conversation::StopBgmAction>},
    {"PlayAmbianceAction", &MakeAction<Conversation::PlayAmbianceAction>},
    {"PauseAmbianceAction", &MakeAction<Conversation::PauseAmbianceAction>},
    {"ResumeAmbianceAction", &MakeAction<Conversation::ResumeAmbianceAction>},
    {"StopAmbianceAction", &MakeAction<Conversation::StopAmbianceAction>},
    {"StartAnimationAction", &MakeAction<Conversation::StartAnimationAction>},
    {"StopAnimationAction", &MakeAction<Conversation::StopAnimationAction>},
    {"BeginCheckPartnerAction", &MakeAction<Conversation::BeginCheckPartnerAction>},
    {"BranchIfRightAction", &MakeAction<Conversation::BranchIfRightAction>},
    {"BranchIfWrongAction", &MakeAction<Conversation::BranchIfWrongAction>},
    {"EndCheckPartnerAction", &MakeAction<Conversation::EndCheckPartnerAction>},
    {"SetPartnerAction", &MakeAction<Conversation::SetPartnerAction>},
    {"GoToPresentWrongEvidenceAction", &MakeAction<Conversation::GoToPresentWrongEvidenceAction>},
    {"LockConversationAction", &MakeAction<Conversation::LockConversationAction>},
    {"ExitEncounterAction", &MakeAction<Conversation::ExitEncounterAction>},
    {"MoveToLocationAction", &MakeAction<Conversation::MoveToLocationAction>},
    {"MoveToZoomedViewAction", &MakeAction<Conversation::MoveToZoomedViewAction>},
    {"EndCaseAction", &MakeAction<Conversation::EndCaseAction>},
    {"BeginMultipleChoiceAction", &MakeAction<Conversation::BeginMultipleChoiceAction>},
    {"BeginMultipleChoiceOptionAction", &MakeAction<Conversation::BeginMultipleChoiceOptionAction>},
    {"ExitMultipleChoiceAction", &MakeAction<Conversation::ExitMultipleChoiceAction>},
    {"EndMultipleChoiceOptionAction", &MakeAction<Conversation::EndMultipleChoiceOptionAction>},
    {"EndMultipleChoiceAction", &MakeAction<Conversation::EndMultipleChoiceAction>},
    {"EnableFastForwardAction", &MakeAction<Conversation::EnableFastForwardAction>},
    {"DisableFastForwardAction", &MakeAction<Conversation::DisableFastForwardAction>},
    {"BeginBreakdownAction", &MakeAction<Conversation::BeginBreakdownAction>},
    {"EndBreakdownAction", &MakeAction<Conversation::EndBreakdownAction>},
};

const ActionFactoryRow gConfrontationActionRows[] = {
    {"SetParticipantsAction", &MakeAction<Confrontation::SetParticipantsAction>},
    {"SetIconOffsetAction", &MakeAction<Confrontation::SetIconOffsetAction>},
    {"SetHealthAction", &MakeAction<Confrontation::SetHealthAction>},
    {"InitializeBeginConfrontationTopicSelectionAction",
     &MakeAction<Confrontation::InitializeBeginConfrontationTopicSelectionAction>},
    {"BeginConfrontationTopicSelectionAction", &MakeAction<Confrontation::BeginConfrontationTopicSelectionAction>},
    {"BeginConfrontationTopicAction", &MakeAction<Confrontation::BeginConfrontationTopicAction>},
    {"EndConfrontationTopicAction", &MakeAction<Confrontation::EndConfrontationTopicAction>},
    {"SkipPlayerDefeatedAction", &MakeAction<Confrontation::SkipPlayerDefeatedAction>},
    {"BeginPlayerDefeatedAction", &MakeAction<Confrontation::BeginPlayerDefeatedAction>},
    {"EndPlayerDefeatedAction", &MakeAction<Confrontation::EndPlayerDefeatedAction>},
    {"EndConfrontationTopicSelectionAction", &MakeAction<Confrontation::EndConfrontationTopicSelectionAction>},
    {"EnableTopicAction", &MakeAction<Confrontation::EnableTopicAction>},
    {"RestartConfrontationAction", &MakeAction<Confrontation::RestartConfrontationAction>},
};

}

std::span<const ActionFactoryRow> GetConversationActionRows()
{
    return gConversationActionRows;
}

std::span<const ActionFactoryRow> GetConfrontationActionRows()
{
    return gConfrontationActionRows;
}

std::unique_ptr<Conversation::Action> CreateActionFromRows(std::span<const ActionFactoryRow> rows, XmlReader& reader)
{
    for (const ActionFactoryRow& row : rows)
    {
        if (reader.ElementExists(row.elementName))
        {
            return row.make(reader);
        }
    }
    return nullptr;
}

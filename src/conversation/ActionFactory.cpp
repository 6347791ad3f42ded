// The ordered table of a plain conversation's actions. The continuous actions join it with their classes, each at its
// place in the order.
#include "conversation/ActionFactory.h"

#include "conversation/CharacterChangeActions.h"
#include "conversation/Confrontation.h"
#include "conversation/Interrogation.h"
#include "conversation/DialogActions.h"
#include "conversation/MultipleChoiceAction.h"
#include "conversation/SingleActions.h"
#include "foundation/XmlReader.h"

#include <algorithm>

namespace
{

// Turns an XML element into the conversation action it describes, by matching the names of its
// child elements against ordered rows of name and maker function. Three row lists are joined into
// three tables, for conversations, interrogations and confrontations, each later one putting its
// own rows ahead of those of the one before. A row's position is its priority: Create picks the
// lowest matching position, not the first child in the document. Moving a row can therefore change
// which action is made when an element has several known children, while adding one in the middle
// only shifts the positions behind it.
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

// These rows go ahead of the conversation rows in the interrogation table and behind the
// confrontation rows in the confrontation table. ShowInterrogationAction, for example, has
// position 1 in the former and 14 in the latter, after the 13 confrontation rows. None of the
// names here appears in the other two lists.
const ActionFactoryRow gInterrogationActionRows[] = {
    {"BeginInterrogationRepeatAction", &MakeAction<Interrogation::BeginInterrogationRepeatAction>},
    {"ShowInterrogationAction", &MakeAction<Interrogation::ShowInterrogationAction>},
    {"BeginPressForInfoAction", &MakeAction<Interrogation::BeginPressForInfoAction>},
    {"EndPressForInfoAction", &MakeAction<Interrogation::EndPressForInfoAction>},
    {"BeginPresentEvidenceAction", &MakeAction<Interrogation::BeginPresentEvidenceAction>},
    {"EndPresentEvidenceAction", &MakeAction<Interrogation::EndPresentEvidenceAction>},
    {"BeginUsePartnerAction", &MakeAction<Interrogation::BeginUsePartnerAction>},
    {"EndUsePartnerAction", &MakeAction<Interrogation::EndUsePartnerAction>},
    {"EndShowInterrogationBranchesAction", &MakeAction<Interrogation::EndShowInterrogationBranchesAction>},
    {"ExitInterrogationRepeatAction", &MakeAction<Interrogation::ExitInterrogationRepeatAction>},
    {"SkipWrongPartnerUsedAction", &MakeAction<Interrogation::SkipWrongPartnerUsedAction>},
    {"BeginWrongPartnerUsedAction", &MakeAction<Interrogation::BeginWrongPartnerUsedAction>},
    {"EndWrongPartnerUsedAction", &MakeAction<Interrogation::EndWrongPartnerUsedAction>},
    {"EndInterrogationRepeatAction", &MakeAction<Interrogation::EndInterrogationRepeatAction>},
};

// Used by the confrontation table alone, at its front, so a match here beats a match in either of
// the other lists. An element in a plain conversation or an interrogation that has only these
// names as children gives no action.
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

// Joins the parts in the order given, which makes the order of the arguments part of the priority.
// The rows are copied, and the index is built only once all parts are in, so that its positions
// count across the whole table: SetFlagAction is 2 in the conversation table, 16 behind the 14
// interrogation rows, and 29 behind 13 more.
ActionFactoryTable::ActionFactoryTable(std::initializer_list<std::span<const ActionFactoryRow>> parts)
{
    for (const std::span<const ActionFactoryRow> part : parts)
    {
        rows.insert(rows.end(), part.begin(), part.end());
    }
    rowIndexByName.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); index++)
    {
        // A name listed twice keeps its first row, as the walk in table order would.
        rowIndexByName.emplace(rows[index].elementName, index);
    }
}

// Finds the action in two phases: the child names are visited to settle on a row, and only then is
// that row's maker called with the same reader. With children CharacterChangeAction and
// MultipleCharacterChangeAction, in whichever order, the conversation table finds positions 1 and
// 0 and makes the multiple one. Names without a row are passed over.
std::unique_ptr<Conversation::Action> ActionFactoryTable::Create(XmlReader& reader) const
{
    // One past the last position stands for no match, and any real match is smaller, so the
    // minimum below needs no special first case.
    std::size_t best = rows.size();
    reader.VisitChildElementNames([&](std::string_view name) {
        const auto found = rowIndexByName.find(name);
        if (found != rowIndexByName.end())
        {
            best = std::min(best, found->second);
        }
        // Visiting must go on after a match, since a later child may have a lower position.
        return true;
    });
    // Null tells the caller that no child has a name in this table; no maker has run in that case.
    return best < rows.size() ? rows[best].make(reader) : nullptr;
}

// The table is built on the first call, which the language makes safe across threads, and the same
// constant object is returned from then on, so callers may keep the reference.
const ActionFactoryTable& GetConversationActionTable()
{
    static const ActionFactoryTable table({gConversationActionRows});
    return table;
}

// Conversation actions remain available inside an interrogation, after the interrogation's own.
const ActionFactoryTable& GetInterrogationActionTable()
{
    static const ActionFactoryTable table({gInterrogationActionRows, gConversationActionRows});
    return table;
}

// The widest of the three, with 80 rows: a confrontation accepts the names of both other kinds as
// well. A row added to the conversation list thus reaches all three tables, and one added to the
// interrogation list reaches two.
const ActionFactoryTable& GetConfrontationActionTable()
{
    static const ActionFactoryTable table({gConfrontationActionRows, gInterrogationActionRows, gConversationActionRows});
    return table;
}

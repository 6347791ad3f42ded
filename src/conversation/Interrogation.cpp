// Reading an interrogation and its statements, and how a statement answers the tabs, the arrows and the banner.
#include "conversation/Interrogation.h"

#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/FieldCharacterManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "conversation/ActionFactory.h"
#include "conversation/ConversationState.h"
#include "conversation/Dialog.h"
#include "foundation/AudioPlayer.h"
#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

namespace
{

const char* const NoBackMessage = "Cannot navigate back when there is nowhere to navigate back to.";
const char* const NoForwardMessage = "At least one of NextInterrogationIndex and InterrogationFinishIndex must be set.";

// Reads a list of "Entry" items with a text key and an "Index"; a later key replaces an earlier one.
std::map<std::string, int> ReadIndexMap(XmlReader& reader, const char* listName, const char* keyName)
{
    // Keys are unique in the result, so entries for "A" with 4 and then "A" with 9 leave only 9.
    std::map<std::string, int> indexes;
    reader.StartElement(listName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string key = reader.ReadTextElement(keyName);
        indexes[key] = reader.ReadIntElement("Index");
    }
    reader.EndElement();
    return indexes;
}

// Looks the player up afresh on each call, so a case must be current. The result can be null, and
// the handlers below check for that before playing a voice or picking a banner.
DialogCharacter* GetPlayerCharacter()
{
    Case* currentCase = Case::GetInstance();
    return currentCase->GetDialogCharacterManager()->GetCharacterFromId(
        currentCase->GetFieldCharacterManager()->GetPlayerCharacterId());
}

}

Interrogation::Interrogation() : Conversation(ConversationKind::Interrogation) {}

Interrogation::Interrogation(ConversationKind kind) : Conversation(kind) {}

// Delegates to the default constructor first, so the kind is already set when the common content
// is read.
Interrogation::Interrogation(XmlReader& reader) : Interrogation()
{
    reader.StartElement("Interrogation");
    LoadCommonFromXml(reader);
    reader.EndElement();
}

namespace
{

using Statement = Interrogation::ShowInterrogationAction;

// Names a statement for an error message by its id or, when that is empty, by its position in the
// action list counted from 0, as in "the statement at action 7".
std::string StatementPlace(const Statement& statement, int position)
{
    return statement.GetId().empty() ? "the statement at action " + std::to_string(position)
                                     : ContentPlace("statement", statement.GetId());
}

}

// Rejects at check time the layouts that would make GetForwardTarget or a step back throw in the
// middle of play. With an unconditional statement at 0, a conditional one at 2 going back to 0 and
// a third at 4 going back to 2, the walk from 4 visits 2, then 0, and stops there. If the one at 2
// had -1 as its previous index, the check would throw for 4.
void Interrogation::CheckActions() const
{
    const int actionCount = static_cast<int>(GetActionCount());
    // Null for an action of another kind, which both the outer loop and the walk rely on.
    const auto statementAt = [this](int index) { return dynamic_cast<const Statement*>(GetActionAt(index)); };
    for (int position = 0; position < actionCount; ++position)
    {
        const Statement* statement = statementAt(position);
        if (statement == nullptr)
        {
            continue;
        }
        if (statement->GetNextInterrogationIndex() < 0 && statement->GetInterrogationFinishIndex() < 0)
        {
            throw QuillmereException(StatementPlace(*statement, position) + ": " + NoForwardMessage);
        }
        // Going back lands on the previous statement; one that is passed over hands the move on to its own
        // previous one, so the walk ends on a statement that always shows, on another action, or nowhere.
        int target = statement->GetPreviousInterrogationIndex();
        // Conditional statements may point back at each other in a ring. Capping the steps at the
        // number of actions ends such a walk, which would otherwise never finish.
        for (int steps = 0; target >= 0 && steps < actionCount; ++steps)
        {
            const Statement* landing = statementAt(target);
            // Without a condition flag ShouldSkip is always false, so a step back is sure to stop
            // here. Another kind of action ends the walk as well.
            if (landing == nullptr || landing->GetConditionFlag().empty())
            {
                break;
            }
            if (landing->GetPreviousInterrogationIndex() < 0)
            {
                throw QuillmereException(StatementPlace(*statement, position) + " goes back onto " +
                                         StatementPlace(*landing, target) +
                                         ", which may be passed over and has no statement before it: " +
                                         NoBackMessage);
            }
            target = landing->GetPreviousInterrogationIndex();
        }
    }
}

std::unique_ptr<Conversation::Action> Interrogation::GetActionForNextElement(XmlReader& reader)
{
    std::unique_ptr<Action> action = GetInterrogationActionTable().Create(reader);
    if (!action)
    {
        throw QuillmereException("Unknown action type.");
    }
    return action;
}

// Copies each side only when its character exists in the current case. An empty or unknown id
// leaves that side of the state as it is, and id, emotion and zoom change together so that they
// never mix two characters. Does nothing when either pointer is null.
void Interrogation::RestoreKnownCharacters(ConversationState* state, const ConversationState* snapshot)
{
    if (state == nullptr || snapshot == nullptr)
    {
        return;
    }
    const DialogCharacterManager* characters = Case::GetInstance()->GetDialogCharacterManager();
    auto isKnown = [&](const std::string& characterId)
    { return !characterId.empty() && characters->GetCharacterFromId(characterId) != nullptr; };
    if (isKnown(snapshot->leftCharacterId))
    {
        state->leftCharacterId = snapshot->leftCharacterId;
        state->leftCharacterEmotionId = snapshot->leftCharacterEmotionId;
        state->leftCharacterIsZoomed = snapshot->leftCharacterIsZoomed;
    }
    if (isKnown(snapshot->rightCharacterId))
    {
        state->rightCharacterId = snapshot->rightCharacterId;
        state->rightCharacterEmotionId = snapshot->rightCharacterEmotionId;
        state->rightCharacterIsZoomed = snapshot->rightCharacterIsZoomed;
    }
}

Interrogation::ShowInterrogationAction::ShowInterrogationAction(XmlReader& reader)
{
    reader.StartElement("ShowInterrogationAction");
    ShowInterrogationAction::LoadFromXmlCore(reader);
    reader.EndElement();
}

Interrogation::ShowInterrogationAction::~ShowInterrogationAction() = default;

void Interrogation::ShowInterrogationAction::LoadFromXmlCore(XmlReader& reader)
{
    // Characters captured by an earlier run must not survive a new load, or Begin would restore
    // them instead of capturing fresh ones.
    statementCharacters.reset();
    ShowDialogAction::LoadFromXmlCore(reader);
    evidencePresentedIndexes = ReadIndexMap(reader, "EvidencePresentedIndexes", "EvidenceId");
    partnerUsedIndexes = ReadIndexMap(reader, "PartnerUsedIndexes", "PartnerId");
    if (reader.ElementExists("ConditionFlag"))
    {
        conditionFlag = reader.ReadTextElement("ConditionFlag");
    }
    previousInterrogationIndex = reader.ReadIntElement("PreviousInterrogationIndex");
    nextInterrogationIndex = reader.ReadIntElement("NextInterrogationIndex");
    interrogationFinishIndex = reader.ReadIntElement("InterrogationFinishIndex");
    pressForInfoIndex = reader.ReadIntElement("PressForInfoIndex");
    wrongEvidencePresentedIndex = reader.ReadIntElement("WrongEvidencePresentedIndex");
    wrongPartnerUsedIndex = reader.ReadIntElement("WrongPartnerUsedIndex");
    endRequestedIndex = reader.ReadIntElement("EndRequestedIndex");
}

// Lists the targets this statement can jump to; an index used twice appears twice. The first four
// go in whatever their value, while a negative previous, next or finish index means there is none
// and is left out: -1, 5 and -1 add only 5.
std::vector<int> Interrogation::ShowInterrogationAction::GetActionIndexes() const
{
    std::vector<int> indexes{pressForInfoIndex, wrongEvidencePresentedIndex, wrongPartnerUsedIndex, endRequestedIndex};
    for (const int index : {previousInterrogationIndex, nextInterrogationIndex, interrogationFinishIndex})
    {
        if (index >= 0)
        {
            indexes.push_back(index);
        }
    }
    for (const auto& [evidenceId, index] : evidencePresentedIndexes)
    {
        indexes.push_back(index);
    }
    for (const auto& [partnerId, index] : partnerUsedIndexes)
    {
        indexes.push_back(index);
    }
    return indexes;
}

// The flag is looked up on every call, so a statement can start to show once its flag is set
// during the interrogation.
bool Interrogation::ShowInterrogationAction::ShouldSkip()
{
    return !conditionFlag.empty() && !Case::GetInstance()->GetFlagManager()->IsFlagSet(conditionFlag);
}

// The next statement wins over the finish index: 5 and 12 give 5, -1 and 12 give 12. CheckActions
// refuses statements where both are negative.
int Interrogation::ShowInterrogationAction::GetForwardTarget() const
{
    const int target = nextInterrogationIndex >= 0 ? nextInterrogationIndex : interrogationFinishIndex;
    if (target < 0)
    {
        throw QuillmereException(NoForwardMessage);
    }
    return target;
}

// Picks the target without showing the statement. A directNavigation of 1 means the player is
// moving back, so the move carries on backwards. The direction is not cleared here, so the
// following action still sees it.
void Interrogation::ShowInterrogationAction::GoToNext(ConversationState* runState)
{
    if (runState->directNavigation == 1)
    {
        if (previousInterrogationIndex < 0)
        {
            throw QuillmereException(NoBackMessage);
        }
        runState->SetNextActionIndex(previousInterrogationIndex);
        return;
    }
    runState->SetNextActionIndex(GetForwardTarget());
}

void Interrogation::ShowInterrogationAction::Begin(ConversationState* runState)
{
    ShowDialogAction::Begin(runState);
    // Comes after the base Begin, so that this value is the one that stands while the statement
    // shows.
    state->canFastForwardCurrentDialog = false;
    navigationHandled = false;
    state->RestoreCharacterSnapshot();
    // The first showing captures the characters and later showings put them back, so a statement
    // reached again by an arrow or after a side branch looks as it did the first time.
    if (statementCharacters)
    {
        RestoreKnownCharacters(state, statementCharacters.get());
    }
    else
    {
        statementCharacters = state->CreateCharacterSnapshot();
    }
    // A statement reached by an arrow shows its whole text at once. Clearing the direction
    // afterwards lets the next one reveal normally unless an arrow is used again.
    if (state->directNavigation != 0)
    {
        GetDialog()->FinishRevealing(false);
        state->directNavigation = 0;
    }
}

// Once the dialog has finished, sends the conversation forward in the same update. The
// navigationHandled flag makes this happen once per showing and keeps it from overwriting a target
// already chosen by Jump or StartBannerJump.
void Interrogation::ShowInterrogationAction::Update(int msDelta)
{
    if (!GetIsFinished())
    {
        if (GetDialog() == nullptr)
        {
            return;
        }
        ShowDialogAction::Update(msDelta);
        if (!GetIsFinished())
        {
            return;
        }
    }
    if (navigationHandled)
    {
        return;
    }
    state->SetNextActionIndex(GetForwardTarget());
    navigationHandled = true;
}

void Interrogation::ShowInterrogationAction::Reset()
{
    ShowDialogAction::Reset();
    navigationHandled = false;
    // The state is null until a first Begin. The snapshot saved here is the one Begin restores
    // before it applies the statement's own characters.
    if (state != nullptr)
    {
        state->SaveCharacterSnapshot();
    }
}

// Needs the state, so it is valid only after Begin. Setting navigationHandled before finishing
// stops Update from replacing the index with the forward target.
void Interrogation::ShowInterrogationAction::Jump(int index)
{
    state->SetNextActionIndex(index);
    navigationHandled = true;
    SetIsFinished(true);
}

// Direction 1 is back and 2 is forward. Forward on a statement without a next index makes no jump
// here; Update then takes the finish index when the dialog ends.
void Interrogation::ShowInterrogationAction::OnDialogDirectlyNavigated(Dialog* sender, int direction)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    if (direction == 1)
    {
        if (previousInterrogationIndex < 0)
        {
            throw QuillmereException(NoBackMessage);
        }
        Jump(previousInterrogationIndex);
    }
    else if (direction == 2 && nextInterrogationIndex >= 0)
    {
        Jump(nextInterrogationIndex);
    }
    // Stored for the target's Begin, which reads it to show the text in full, and for GoToNext,
    // which reads it when a statement is passed over.
    state->directNavigation = direction;
}

// Unlike Jump, leaves the action unfinished and parks the target in pendingJumpIndex, so that the
// banner can play first. isCorrect has no effect when isPress is true.
void Interrogation::ShowInterrogationAction::StartBannerJump(int jumpIndex, DialogCharacter* player, bool isPress,
                                                             bool isCorrect)
{
    state->pendingJumpIndex = jumpIndex;
    Sprite* banner = nullptr;
    if (player != nullptr)
    {
        banner = isPress     ? player->GetPressStatementSprite()
                 : isCorrect ? player->GetPresentCorrectEvidenceSprite()
                             : player->GetPresentIncorrectEvidenceSprite();
    }
    // Without a player character or a banner picture no banner shows and the jump is taken in the next update.
    state->StartInterjection(banner);
    navigationHandled = true;
}

void Interrogation::ShowInterrogationAction::OnDialogPressForInfoClicked(Dialog* sender)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    DialogCharacter* player = GetPlayerCharacter();
    StartBannerJump(pressForInfoIndex, player, true, false);
    AudioPlayer::PlaySound("Interjection");
    if (player != nullptr)
    {
        AudioPlayer::PlayDialog(player->GetPressStatementSoundId());
    }
}

void Interrogation::ShowInterrogationAction::OnDialogEvidencePresented(Dialog* sender, std::string evidenceId)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    DialogCharacter* player = GetPlayerCharacter();
    const auto entry = evidencePresentedIndexes.find(evidenceId);
    // Evidence with its own entry plays the interjection sound and the correct banner and voice.
    // Anything else goes to the shared wrong-evidence index with the incorrect banner and voice,
    // without that sound.
    if (entry != evidencePresentedIndexes.end())
    {
        AudioPlayer::PlaySound("Interjection");
        StartBannerJump(entry->second, player, false, true);
        if (player != nullptr)
        {
            AudioPlayer::PlayDialog(player->GetPresentCorrectEvidenceSoundId());
        }
    }
    else
    {
        StartBannerJump(wrongEvidencePresentedIndex, player, false, false);
        if (player != nullptr)
        {
            AudioPlayer::PlayDialog(player->GetPresentIncorrectEvidenceSoundId());
        }
    }
}

// Jumps straight away with no banner. A partner without an entry leads to wrongPartnerUsedIndex.
void Interrogation::ShowInterrogationAction::OnDialogUsePartner(Dialog* sender)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    const auto entry = partnerUsedIndexes.find(Case::GetInstance()->GetPartnerManager()->GetCurrentPartnerId());
    Jump(entry != partnerUsedIndexes.end() ? entry->second : wrongPartnerUsedIndex);
}

void Interrogation::ShowInterrogationAction::OnDialogEndRequested(Dialog* sender)
{
    if (IsOwnDialog(sender))
    {
        Jump(endRequestedIndex);
    }
}

Interrogation::BeginInterrogationRepeatAction::BeginInterrogationRepeatAction(XmlReader& reader)
    : ElementOnlyAction(reader, "BeginInterrogationRepeatAction")
{
}

Interrogation::BeginInterrogationRepeatAction::~BeginInterrogationRepeatAction() = default;

// The first pass captures the characters on screen, and each later pass puts them back, so every
// round of the statements starts from the same picture.
void Interrogation::BeginInterrogationRepeatAction::Execute(ConversationState* state)
{
    if (repeatCharacters)
    {
        RestoreKnownCharacters(state, repeatCharacters.get());
    }
    else
    {
        repeatCharacters = state->CreateCharacterSnapshot();
    }
}

// Pairs with EndWrongPartnerUsedAction: the index saved here is where that action returns, so it
// has to run first.
void Interrogation::BeginWrongPartnerUsedAction::Execute(ConversationState* state)
{
    state->SaveReturnIndex();
}

void Interrogation::EndWrongPartnerUsedAction::Execute(ConversationState* state)
{
    state->ReturnToSavedIndex();
}

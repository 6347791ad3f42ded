// Reading, running and finishing the dialog actions, and what their dialog's events do to the conversation state.
#include "conversation/DialogActions.h"

#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/DialogCutsceneAnimation.h"
#include "case/EvidenceManager.h"
#include "case/FieldCharacterManager.h"
#include "conversation/ConversationState.h"
#include "conversation/Dialog.h"
#include "conversation/DialogTable.h"
#include "foundation/AudioPlayer.h"
#include "foundation/EasingFunction.h"
#include "foundation/EventProviders.h"
#include "foundation/XmlReader.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"

#include <algorithm>
#include <cmath>

namespace
{

// The conversation state keeps character fields for these two sides alone; Unknown, Offscreen and
// None have none, so handlers that write a side's fields must leave those speakers out.
bool IsSided(CharacterPosition position)
{
    return position == CharacterPosition::Left || position == CharacterPosition::Right;
}

// Takes ownership and hands it back started, so a shake can be built, begun and stored in one
// expression.
std::unique_ptr<EasingFunction> BeginShake(std::unique_ptr<EasingFunction> ease)
{
    ease->Begin();
    return ease;
}

}

Conversation::ShowDialogAction::ShowDialogAction(XmlReader& reader)
{
    reader.StartElement("ShowDialogAction");
    // Virtual dispatch in a constructor would not reach a subclass. Subclasses therefore use the
    // default constructor, start their own element and call their own reading method, so the
    // children are read once.
    ShowDialogAction::LoadFromXmlCore(reader);
    reader.EndElement();
}

Conversation::ShowDialogAction::~ShowDialogAction()
{
    // The case may go on another thread; a reset action is off the list already and leaves it alone.
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::DialogEventListeners, this);
    }
}

void Conversation::ShowDialogAction::LoadFromXmlCore(XmlReader& reader)
{
    dialog.reset();
    id = reader.ReadTextElement("Id");
    // The flag is a copy taken at load. If the line is finished later through another action with
    // the same id, SetIsFinished updates this copy by way of the dialog table.
    hasBeenSeen = std::find(gDialogsSeenList.begin(), gDialogsSeenList.end(), id) != gDialogsSeenList.end();
    speakerPosition = StringToCharacterPosition(reader.ReadTextElement("SpeakerPosition"));
    rawDialog = reader.ReadTextElement("RawDialog");
    // A malformed line fails the case's loading rather than the line when it is shown.
    Dialog::CheckMarkup(rawDialog);
    // Both the voice file and, further down, the character id are optional; without the element
    // the string stays empty.
    if (reader.ElementExists("FilePath"))
    {
        filePath = reader.ReadTextElement("FilePath");
    }
    leadInTimeMs = reader.ReadIntElement("LeadInTime");
    if (reader.ElementExists("CharacterId"))
    {
        characterId = reader.ReadTextElement("CharacterId");
    }
    isInConfrontation = reader.ReadBooleanElement("IsInConfrontation");
    mouthTimerMs = 0;
    isTalking = false;
    leftShakeEase.reset();
    rightShakeEase.reset();
    screenShakeXEase.reset();
    screenShakeYEase.reset();
    // Several actions may share one dialog id. Registering here lets whichever finishes first mark
    // the others as seen.
    DialogTable::Add(id, this);
}

// Works in both directions: Reset passes false, which changes the base flag and nothing else, so a
// line once seen stays seen after a reset. Passing true also completes the text and records the
// id.
void Conversation::ShowDialogAction::SetIsFinished(bool finished)
{
    ContinuousAction::SetIsFinished(finished);
    if (!finished)
    {
        return;
    }
    if (dialog)
    {
        dialog->FinishRevealing(true);
    }
    if (!hasBeenSeen)
    {
        // The flag can still be false while the id is already listed, so the list itself is
        // searched to keep an id from being added twice here.
        if (std::find(gDialogsSeenList.begin(), gDialogsSeenList.end(), id) == gDialogsSeenList.end())
        {
            gDialogsSeenList.push_back(id);
        }
        for (ShowDialogAction* action : DialogTable::GetActions(id))
        {
            action->hasBeenSeen = true;
        }
        // Set directly as well, so that this action's own flag does not depend on finding itself
        // in the table.
        hasBeenSeen = true;
    }
}

bool Conversation::ShowDialogAction::CanAdvance()
{
    if (!dialog)
    {
        return true;
    }
    // A pending jump holds the conversation here although the text is finished: Update must first
    // turn it into the next action index, or the run would go on to the wrong action. The value -1
    // means no jump is pending.
    return !dialog->IsEvidenceSelectorShowing() && dialog->GetIsFinished() &&
           (state == nullptr || state->pendingJumpIndex == -1);
}

void Conversation::ShowDialogAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    // Lines seen before may be fast-forwarded, others only with the option on. The subclasses
    // switch this off again after calling this method, so their assignment has to come second.
    state->canFastForwardCurrentDialog = hasBeenSeen || gEnableSkippingUnseenDialog;
    state->speakerPosition = speakerPosition;
    // A zoom lasts only while the zoomed character goes on speaking. A left speaker clears the
    // right zoom but keeps a left one from the line before; a speaker on neither side clears both.
    if (speakerPosition == CharacterPosition::Left)
    {
        state->rightCharacterIsZoomed = false;
    }
    else if (speakerPosition == CharacterPosition::Right)
    {
        state->leftCharacterIsZoomed = false;
    }
    else
    {
        state->leftCharacterIsZoomed = false;
        state->rightCharacterIsZoomed = false;
    }

    DialogCharacterManager* characters = Case::GetInstance()->GetDialogCharacterManager();
    std::string speakerName;
    // A sided speaker is named after whoever stands on that side in the state, an offscreen one
    // after the id read with the action. None falls to the default and leaves the name empty.
    switch (speakerPosition)
    {
    case CharacterPosition::Unknown:
        speakerName = "????";
        break;
    case CharacterPosition::Offscreen:
        speakerName = characters->GetCharacterNameFromId(characterId);
        break;
    case CharacterPosition::Left:
        speakerName = characters->GetCharacterNameFromId(state->leftCharacterId);
        break;
    case CharacterPosition::Right:
        speakerName = characters->GetCharacterNameFromId(state->rightCharacterId);
        break;
    default:
        break;
    }

    // A speaker off the two sides gets no interrogation tabs or arrows. A must-present line still asks for evidence
    // whoever speaks: without its selector it could never end.
    const bool sided = IsSided(speakerPosition);
    // These getters are virtual, so this one method builds the dialog for the subclasses too. A
    // delay of -1, the default, makes a line that waits for a click.
    const int delay = GetDelayBeforeContinuing();
    const bool mustPresent = GetMustPresentEvidence();
    dialog = Dialog::CreateFromText(rawDialog, filePath, leadInTimeMs, delay, sided && GetIsInterrogation(),
                                    sided && GetHideInterrogationTabs(), sided && isInConfrontation,
                                    sided && GetCanNavigateBack(), sided && GetCanNavigateForward(), mustPresent,
                                    (sided || mustPresent) && GetCanCancelEvidenceSelection());

    // Removing first keeps the action in the list once if Begin runs again without a Reset
    // between. It is registered before the dialog begins, so events raised from then on reach the
    // handlers.
    EventProviders::RemoveListener(EventProviders::DialogEventListeners, this);
    EventProviders::AddListener(EventProviders::DialogEventListeners, this);
    isListening = true;
    dialog->Begin(state);

    state->speakerName = speakerName;
    state->lastSpeakerName = speakerName;
    // The raw text is kept, with its markup tags still in it.
    state->lastDialogText = rawDialog;
}

void Conversation::ShowDialogAction::Update(int msDelta)
{
    if (GetIsFinished() || !dialog)
    {
        return;
    }
    // Without a banner the jump could come before the selector has slid away, which only this update moves; the
    // driver would then wait for it for ever.
    if (state->pendingJumpIndex >= 0 && state->interjectionSprite == nullptr && !dialog->IsEvidenceSelectorShowing())
    {
        // Handing over the index, clearing the pending one and finishing belong together: a
        // pending index left behind would make the next dialog action jump as well.
        state->SetNextActionIndex(state->pendingJumpIndex);
        state->pendingJumpIndex = -1;
        SetIsFinished(true);
        return;
    }
    UpdateDialog(msDelta);
}

// The closings and openings of the mouth in a line need not balance. Zeroing both counts keeps a
// mouth left closed here from staying still in the next line.
void Conversation::ShowDialogAction::EndLine()
{
    SetIsFinished(true);
    state->leftCharacterMouthCount = 0;
    state->rightCharacterMouthCount = 0;
}

// Works in three stages: decide whether the line ends, let the dialog advance, then work out from
// its new condition whether the speaker's mouth moves. When the line ends, the later stages are
// skipped.
void Conversation::ShowDialogAction::UpdateDialog(int msDelta)
{
    // Read before the click is handled, so a click that arrives while the text is still being
    // revealed cannot also end the line in the same update.
    const bool ready = dialog->IsReadyToContinue();
    const bool waitsForClick = dialog->GetDelayBeforeContinuingMs() < 0;
    const bool isBannerShowing = state->interjectionSprite != nullptr;
    // Fast-forwarding clicks in every frame.
    const bool clicked = MouseHelper::IsClickedAnywhere() || state->isFastForwarding;

    bool continueClicked = false;
    // An unseen line still being revealed takes no click unless the option allows skipping it.
    if (clicked && (ready || hasBeenSeen || gEnableSkippingUnseenDialog))
    {
        // HandleClick comes first in the condition because it must run for automatic and
        // must-present lines too. Only a click it returns false for can end a line, and then only
        // an ordinary one; a must-present line ends through its evidence events.
        if (!dialog->HandleClick() && waitsForClick && !GetMustPresentEvidence())
        {
            if (ready && !isBannerShowing)
            {
                EndLine();
                return;
            }
            // The click came too early or while a banner was showing. It does not end the line,
            // but it skips the waiting branch below for this update.
            continueClicked = true;
        }
    }
    if (!continueClicked && ready)
    {
        // Any delay of zero or more means the line ends by itself. There is no countdown here,
        // because CreateFromText has already put the delay into the dialog as a pause after the
        // last character.
        if (!waitsForClick)
        {
            if (!isBannerShowing)
            {
                EndLine();
                return;
            }
        }
        else if (state->dialogCutsceneAnimation != nullptr)
        {
            state->dialogCutsceneAnimation->FinishCurrentFrame();
        }
    }

    bool step = false;
    if (isTalking)
    {
        mouthTimerMs += msDelta;
        // The mouth steps when more than 100 ms have gathered, and the remainder is kept: 90 plus
        // a delta of 16 gives 106, so it steps and 6 stay. At most one step is made per update; a
        // delta of 250 from zero leaves 150, and the next update steps again.
        if (mouthTimerMs > 100)
        {
            mouthTimerMs -= 100;
            step = true;
        }
    }
    else
    {
        mouthTimerMs = 0;
    }

    dialog->Update(msDelta);
    // Events raised during the update can lead to Reset, which destroys the dialog, so the pointer
    // is tested again before further use.
    if (!dialog)
    {
        return;
    }

    const int mouthCount =
        speakerPosition == CharacterPosition::Left ? state->leftCharacterMouthCount : state->rightCharacterMouthCount;
    // The speaker talks while no audio pause runs, the line is not yet ready to continue and the
    // mouth is not held closed. A count above zero means more closings than openings so far.
    const bool talks = !(dialog->GetAudioPauseRemainingMs() > 0 || dialog->IsReadyToContinue() || mouthCount > 0);
    // Starting to talk steps the mouth at once, instead of after the first 100 ms.
    if (talks && !isTalking)
    {
        step = true;
    }
    isTalking = talks;
    if (!talks)
    {
        mouthTimerMs = 0;
    }
    // Only the speaker's side is written, and the step flag is rewritten along with the talking
    // flag, so a step does not linger into the next update.
    if (speakerPosition == CharacterPosition::Left)
    {
        state->leftCharacterIsTalking = talks;
        state->leftCharacterMouthStep = step;
    }
    else if (speakerPosition == CharacterPosition::Right)
    {
        state->rightCharacterIsTalking = talks;
        state->rightCharacterMouthStep = step;
    }
}

void Conversation::ShowDialogAction::Draw(double xOffset, double yOffset)
{
    if (dialog)
    {
        dialog->Draw(xOffset, yOffset);
    }
}

void Conversation::ShowDialogAction::DrawBackground(double xOffset, double yOffset)
{
    if (dialog)
    {
        dialog->DrawBackground(xOffset, yOffset);
    }
}

void Conversation::ShowDialogAction::Reset()
{
    // Clears the finished flag without touching the seen list or hasBeenSeen.
    SetIsFinished(false);
    if (dialog)
    {
        dialog->Reset();
        dialog.reset();
    }
    mouthTimerMs = 0;
    isTalking = false;
    // The state is null if the action was reset without ever having begun.
    if (state != nullptr)
    {
        // The eases stay with the action; the screen shake is left in the state to play out.
        state->leftCharacterOffsetEase = nullptr;
        state->rightCharacterOffsetEase = nullptr;
    }
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::DialogEventListeners, this);
        // The destructor relies on this flag to leave the listener list alone, so it must be
        // cleared together with the removal.
        isListening = false;
    }
}

// Dereferences the state, so Begin must have run. Handlers make sure of that by testing
// IsOwnDialog first, as a dialog exists only from Begin on; the same holds for the two methods
// after this one.
std::string* Conversation::ShowDialogAction::SpeakerEmotionId()
{
    if (speakerPosition == CharacterPosition::Left)
    {
        return &state->leftCharacterEmotionId;
    }
    if (speakerPosition == CharacterPosition::Right)
    {
        return &state->rightCharacterEmotionId;
    }
    return nullptr;
}

bool* Conversation::ShowDialogAction::SpeakerIsZoomed()
{
    if (speakerPosition == CharacterPosition::Left)
    {
        return &state->leftCharacterIsZoomed;
    }
    if (speakerPosition == CharacterPosition::Right)
    {
        return &state->rightCharacterIsZoomed;
    }
    return nullptr;
}

int* Conversation::ShowDialogAction::SpeakerMouthCount()
{
    if (speakerPosition == CharacterPosition::Left)
    {
        return &state->leftCharacterMouthCount;
    }
    if (speakerPosition == CharacterPosition::Right)
    {
        return &state->rightCharacterMouthCount;
    }
    return nullptr;
}

void Conversation::ShowDialogAction::OnDialogSpeakerEmotionChanged(Dialog* sender, std::string emotionId)
{
    std::string* emotion = IsOwnDialog(sender) ? SpeakerEmotionId() : nullptr;
    if (emotion == nullptr)
    {
        return;
    }
    *emotion = emotionId;
    // A non-null emotion pointer has already proved that the speaker is left or right, so not left
    // means right here.
    const std::string& speakerId =
        speakerPosition == CharacterPosition::Left ? state->leftCharacterId : state->rightCharacterId;
    Case::GetInstance()->GetDialogCharacterManager()->BeginCharacterEmotion(speakerId, emotionId);
}

void Conversation::ShowDialogAction::OnDialogOtherEmotionChanged(Dialog* sender, std::string emotionId)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    // The other character is the one opposite the speaker: a left speaker changes the right
    // emotion. A speaker on neither side has no opposite, and the event is dropped.
    if (speakerPosition == CharacterPosition::Left)
    {
        state->rightCharacterEmotionId = emotionId;
    }
    else if (speakerPosition == CharacterPosition::Right)
    {
        state->leftCharacterEmotionId = emotionId;
    }
}

void Conversation::ShowDialogAction::OnDialogNextFrame(Dialog* sender)
{
    if (IsOwnDialog(sender) && state->dialogCutsceneAnimation != nullptr)
    {
        state->dialogCutsceneAnimation->AdvanceToNextFrame();
    }
}

void Conversation::ShowDialogAction::OnDialogPlayerDamaged(Dialog* sender)
{
    // Outside a confrontation, or with no current conversation, a damage tag in the text has no
    // effect; the opponent's handler follows the same rule.
    if (IsOwnDialog(sender) && state->currentConversation != nullptr && state->currentConversation->IsConfrontation())
    {
        state->currentConversation->DamagePlayer();
    }
}

void Conversation::ShowDialogAction::OnDialogOpponentDamaged(Dialog* sender)
{
    if (IsOwnDialog(sender) && state->currentConversation != nullptr && state->currentConversation->IsConfrontation())
    {
        state->currentConversation->DamageOpponent();
    }
}

void Conversation::ShowDialogAction::OnDialogShake(Dialog* sender)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    if (speakerPosition == CharacterPosition::Left)
    {
        // The action owns the ease and the state merely borrows it. A second shake destroys the
        // running ease, so the state must be pointed at the new one straight away.
        leftShakeEase = BeginShake(std::make_unique<EarthquakeEase>(0, -50, 250, 14));
        state->leftCharacterOffsetEase = leftShakeEase.get();
    }
    else if (speakerPosition == CharacterPosition::Right)
    {
        rightShakeEase = BeginShake(std::make_unique<EarthquakeEase>(0, -50, 250, 14));
        state->rightCharacterOffsetEase = rightShakeEase.get();
    }
}

void Conversation::ShowDialogAction::OnDialogScreenShake(Dialog* sender, double shakeIntensity)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    // The strength is negated and cut to a whole number: 12.7 becomes -12, and anything below 1
    // gives no movement. The parser has already limited it to between 0 and 100.
    const double end = std::trunc(-shakeIntensity);
    // Each old ease goes just before its replacement takes its place in the state.
    leftShakeEase = BeginShake(std::make_unique<EarthquakeEase>(0, end, 500, 14));
    // Unlike a plain shake, this one moves both characters and both screen axes whoever speaks,
    // even from offscreen.
    state->leftCharacterOffsetEase = leftShakeEase.get();
    rightShakeEase = BeginShake(std::make_unique<EarthquakeEase>(0, end, 500, 14));
    state->rightCharacterOffsetEase = rightShakeEase.get();
    screenShakeXEase = BeginShake(std::make_unique<CenteredEarthquakeEase>(0, end, 500, 15));
    state->screenShakeXEase = screenShakeXEase.get();
    screenShakeYEase = BeginShake(std::make_unique<EarthquakeEase>(0, end, 500, 10));
    state->screenShakeYEase = screenShakeYEase.get();
}

// Counting rather than a flag lets closings nest. An aside raises the count to 1 and an ellipsis
// inside it to 2; the reopening after the ellipsis gives 1, so the mouth stays closed until the
// aside ends and brings it back to 0.
void Conversation::ShowDialogAction::OnDialogMouthChange(Dialog* sender, bool isMouthOpen)
{
    int* count = IsOwnDialog(sender) ? SpeakerMouthCount() : nullptr;
    if (count != nullptr)
    {
        *count += isMouthOpen ? -1 : 1;
    }
}

void Conversation::ShowDialogAction::OnDialogZoom(Dialog* sender)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    // At most one side is zoomed after this: zooming the speaker releases the other character.
    if (speakerPosition == CharacterPosition::Left)
    {
        state->leftCharacterIsZoomed = true;
        state->rightCharacterIsZoomed = false;
    }
    else if (speakerPosition == CharacterPosition::Right)
    {
        state->rightCharacterIsZoomed = true;
        state->leftCharacterIsZoomed = false;
    }
}

void Conversation::ShowDialogAction::OnDialogEndZoom(Dialog* sender)
{
    bool* zoomed = IsOwnDialog(sender) ? SpeakerIsZoomed() : nullptr;
    if (zoomed != nullptr)
    {
        *zoomed = false;
    }
}

void Conversation::ShowDialogAction::OnDialogBeginBreakdown(Dialog* sender)
{
    // A breakdown needs a character on screen, so speakers on neither side are ignored.
    if (IsOwnDialog(sender) && IsSided(speakerPosition))
    {
        state->breakdownCharacterPosition = speakerPosition;
        state->isBreakdownStarting = true;
        state->isBreakdownFlashFinished = false;
    }
}

// Sets the same two flags as the beginning; the position, None here, is what tells an ending
// apart. No side is recorded, so a speaker on neither side can end a breakdown too.
void Conversation::ShowDialogAction::OnDialogEndBreakdown(Dialog* sender)
{
    if (IsOwnDialog(sender))
    {
        state->breakdownCharacterPosition = CharacterPosition::None;
        state->isBreakdownStarting = true;
        state->isBreakdownFlashFinished = false;
    }
}

Conversation::ShowDialogAutomaticAction::ShowDialogAutomaticAction(XmlReader& reader)
{
    reader.StartElement("ShowDialogAutomaticAction");
    ShowDialogAction::LoadFromXmlCore(reader);
    // Follows the common children. A negative value would turn the line back into one that waits
    // for a click.
    delayBeforeContinuingMs = reader.ReadIntElement("DelayBeforeContinuing");
    reader.EndElement();
}

void Conversation::ShowDialogAutomaticAction::Begin(ConversationState* runState)
{
    ShowDialogAction::Begin(runState);
    // Must follow the base call, which allows fast-forwarding for a line already seen.
    state->canFastForwardCurrentDialog = false;
}

Conversation::MustPresentEvidenceAction::MustPresentEvidenceAction(XmlReader& reader)
{
    reader.StartElement("MustPresentEvidenceAction");
    MustPresentEvidenceAction::LoadFromXmlCore(reader);
    reader.EndElement();
}

void Conversation::MustPresentEvidenceAction::LoadFromXmlCore(XmlReader& reader)
{
    ShowDialogAction::LoadFromXmlCore(reader);
    reader.StartElement("CorrectEvidenceIdList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // Ids are collected in the order read; with an empty list whatever is presented counts as
        // wrong.
        correctEvidenceIds.push_back(reader.ReadTextElement("CorrectEvidenceId"));
    }
    reader.EndElement();
    correctEvidencePresentedIndex = reader.ReadIntElement("CorrectEvidencePresentedIndex");
    wrongEvidencePresentedIndex = reader.ReadIntElement("WrongEvidencePresentedIndex");
    endRequestedIndex = reader.ReadIntElement("EndRequestedIndex");
}

std::vector<int> Conversation::MustPresentEvidenceAction::GetActionIndexes() const
{
    std::vector<int> indexes{correctEvidencePresentedIndex, wrongEvidencePresentedIndex};
    if (endRequestedIndex >= 0)
    {
        indexes.push_back(endRequestedIndex);
    }
    return indexes;
}

void Conversation::MustPresentEvidenceAction::Begin(ConversationState* runState)
{
    ShowDialogAction::Begin(runState);
    state->canFastForwardCurrentDialog = false;
    // With nothing to present the line could not be answered. The base has already begun the
    // dialog, so giving up completes its text, marks it as seen and stops further updates from
    // running it.
    if (Case::GetInstance()->GetEvidenceManager()->GetHeldCount() < 1)
    {
        GiveUp();
    }
}

void Conversation::MustPresentEvidenceAction::GiveUp()
{
    if (endRequestedIndex >= 0)
    {
        // Sets the next index directly instead of through pendingJumpIndex, since no banner has to
        // play out first.
        state->SetNextActionIndex(endRequestedIndex);
    }
    SetIsFinished(true);
}

// Does not finish the line itself. It stores the target index and starts the banner; Update makes
// the jump once the banner is gone and the evidence selector has slid away.
void Conversation::MustPresentEvidenceAction::OnDialogEvidencePresented(Dialog* sender, std::string evidenceId)
{
    if (!IsOwnDialog(sender))
    {
        return;
    }
    Case* currentCase = Case::GetInstance();
    // The player may have no dialog character. The banner and voice are then left out, but the
    // jump is still made.
    DialogCharacter* player = currentCase->GetDialogCharacterManager()->GetCharacterFromId(
        currentCase->GetFieldCharacterManager()->GetPlayerCharacterId());
    // Ids are compared exactly, upper and lower case included, and one match among the listed ids
    // is enough.
    const bool isCorrect =
        std::find(correctEvidenceIds.begin(), correctEvidenceIds.end(), evidenceId) != correctEvidenceIds.end();
    if (isCorrect)
    {
        AudioPlayer::PlaySound("Interjection");
        state->pendingJumpIndex = correctEvidencePresentedIndex;
        // Without a banner picture the jump is made in the next update.
        state->StartInterjection(player != nullptr ? player->GetPresentCorrectEvidenceSprite() : nullptr);
        if (player != nullptr)
        {
            AudioPlayer::PlayDialog(player->GetPresentCorrectEvidencePromptedSoundId());
        }
    }
    else
    {
        // Takes the same route as a correct answer but without the interjection sound, and with
        // the pictures and voice for a wrong one.
        state->pendingJumpIndex = wrongEvidencePresentedIndex;
        state->StartInterjection(player != nullptr ? player->GetPresentIncorrectEvidenceSprite() : nullptr);
        if (player != nullptr)
        {
            AudioPlayer::PlayDialog(player->GetPresentIncorrectEvidenceSoundId());
        }
    }
}

void Conversation::MustPresentEvidenceAction::OnDialogEndRequested(Dialog* sender)
{
    if (IsOwnDialog(sender))
    {
        GiveUp();
    }
}

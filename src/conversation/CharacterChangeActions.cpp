// Reading and running the character changes, the notification action and the breakdown actions.
#include "conversation/CharacterChangeActions.h"

#include "case/Case.h"
#include "case/DialogCharacterManager.h"
#include "conversation/ConversationState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EasingFunction.h"
#include "foundation/XmlReader.h"
#include "ui/Notification.h"

namespace
{

// Carries out scripted changes of what stands on screen by writing to the shared conversation
// state and then waiting. A constructor reads the action's element, Begin hands the request to the
// state, and Update runs until the action marks itself finished. A character change lends the
// state raw pointers to its two slide eases and withdraws them when the slide is over, so the
// action must outlive its slide. The breakdown actions instead raise one flag in the state and
// wait for another to come back.
constexpr int SlideMilliseconds = 250;

std::string ReadOptionalText(XmlReader& reader, const char* elementName)
{
    return reader.ElementExists(elementName) ? reader.ReadTextElement(elementName) : std::string();
}

}

Conversation::CharacterChangeAction::CharacterChangeAction(XmlReader& reader)
{
    reader.StartElement("CharacterChangeAction");
    position = StringToCharacterPosition(reader.ReadTextElement("Position"));
    characterIdToChangeTo = reader.ReadTextElement("CharacterIdToChangeTo");
    // An empty id is how the state marks a side without a character, so the written "None" becomes
    // one; a change to "None" on a side already empty ends in Begin without a slide.
    if (characterIdToChangeTo == "None")
    {
        characterIdToChangeTo.clear();
    }
    initialEmotionId = reader.ReadTextElement("InitialEmotionId");
    sfxId = ReadOptionalText(reader, "SfxId");
    reader.EndElement();

    // Each side slides toward its own screen edge; a position off the sides slides as the right does.
    const double edgeOffset = (position == CharacterPosition::Left ? -1.0 : 1.0) * (gScreenWidth / 2);
    // On a screen 1280 wide, a left change slides the old portrait from 0 to -640 and the new one
    // from -640 to 0; on the right the offsets are 640.
    slideOutEase = std::make_unique<QuadraticEase>(0, edgeOffset, SlideMilliseconds);
    slideInEase = std::make_unique<QuadraticEase>(edgeOffset, 0, SlideMilliseconds);
}

// Defined here because the header only declares EasingFunction, and destroying the owned eases
// needs the full type.
Conversation::CharacterChangeAction::~CharacterChangeAction() = default;

void Conversation::CharacterChangeAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    slideOutEase->Begin();
    slideInEase->Begin();
    // Called ahead of the checks below, so the emotion also starts when the character already
    // stands on that side and nothing slides.
    Case::GetInstance()->GetDialogCharacterManager()->BeginCharacterEmotion(characterIdToChangeTo, initialEmotionId);

    if (position == CharacterPosition::Left && state->leftCharacterId == characterIdToChangeTo)
    {
        // The same character stays, so only the emotion changes: the state gets no ease and no
        // sound is played.
        state->leftCharacterEmotionId = initialEmotionId;
        SetIsFinished(true);
        return;
    }
    if (position == CharacterPosition::Right && state->rightCharacterId == characterIdToChangeTo)
    {
        state->rightCharacterEmotionId = initialEmotionId;
        SetIsFinished(true);
        return;
    }

    if (position == CharacterPosition::Left)
    {
        // The state borrows both eases without owning them. The old id stays in place during the
        // slide, with the new one beside it as the replacement until ApplyChange.
        state->leftCharacterOffsetEase = slideOutEase.get();
        state->leftReplacementCharacterId = characterIdToChangeTo;
        state->leftReplacementEmotionId = initialEmotionId;
        state->leftReplacementEase = slideInEase.get();
    }
    else if (position == CharacterPosition::Right)
    {
        state->rightCharacterOffsetEase = slideOutEase.get();
        state->rightReplacementCharacterId = characterIdToChangeTo;
        state->rightReplacementEmotionId = initialEmotionId;
        state->rightReplacementEase = slideInEase.get();
    }
    if (!sfxId.empty())
    {
        AudioPlayer::PlaySound(sfxId);
    }
}

void Conversation::CharacterChangeAction::Update(int msDelta)
{
    if (GetIsFinished())
    {
        return;
    }
    // Nobody to slide out.
    if ((position == CharacterPosition::Left && state->leftCharacterId.empty()) ||
        (position == CharacterPosition::Right && state->rightCharacterId.empty()))
    {
        // Only the outgoing slide is skipped; the new portrait still takes its full time to come
        // in.
        slideOutEase->Finish();
    }
    // Tested before the eases are advanced, so the change is applied in the Update after the one
    // in which the later ease ends.
    if (slideOutEase->GetIsFinished() && slideInEase->GetIsFinished())
    {
        SetIsFinished(true);
        ApplyChange();
        return;
    }
    slideOutEase->Update(msDelta);
    slideInEase->Update(msDelta);
}

// Makes the replacement the side's character and takes back the borrowed eases, so the state keeps
// no pointer into this action. A position off the sides changes nothing.
void Conversation::CharacterChangeAction::ApplyChange()
{
    if (position == CharacterPosition::Left)
    {
        state->leftCharacterId = characterIdToChangeTo;
        state->leftCharacterEmotionId = initialEmotionId;
        state->leftCharacterOffsetEase = nullptr;
        state->leftReplacementCharacterId.clear();
        state->leftReplacementEase = nullptr;
    }
    else if (position == CharacterPosition::Right)
    {
        state->rightCharacterId = characterIdToChangeTo;
        state->rightCharacterEmotionId = initialEmotionId;
        state->rightCharacterOffsetEase = nullptr;
        state->rightReplacementCharacterId.clear();
        state->rightReplacementEase = nullptr;
    }
}

Conversation::MultipleCharacterChangeAction::MultipleCharacterChangeAction(XmlReader& reader)
{
    reader.StartElement("MultipleCharacterChangeAction");
    reader.StartElement("CharacterChangeList");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        characterChanges.push_back(std::make_unique<CharacterChangeAction>(reader));
    }
    reader.EndElement();
    reader.EndElement();
}

Conversation::MultipleCharacterChangeAction::~MultipleCharacterChangeAction() = default;

void Conversation::MultipleCharacterChangeAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    for (const auto& change : characterChanges)
    {
        change->Begin(runState);
    }
}

void Conversation::MultipleCharacterChangeAction::Update(int msDelta)
{
    // Starts as true, so an empty list finishes in its first Update.
    bool allFinished = true;
    for (const auto& change : characterChanges)
    {
        // Updated on a line of its own: inside the && below, a change still sliding would keep
        // those after it from being advanced.
        change->Update(msDelta);
        allFinished = allFinished && change->GetIsFinished();
    }
    if (allFinished)
    {
        SetIsFinished(true);
    }
}

void Conversation::MultipleCharacterChangeAction::Draw(double xOffset, double yOffset)
{
    for (const auto& change : characterChanges)
    {
        change->Draw(xOffset, yOffset);
    }
}

void Conversation::MultipleCharacterChangeAction::Reset()
{
    SetIsFinished(false);
    // Both levels have to be cleared: a change left finished would return from its Update at once
    // and not slide again.
    for (const auto& change : characterChanges)
    {
        change->Reset();
    }
}

Conversation::NotificationAction::NotificationAction(XmlReader& reader)
{
    reader.StartElement("NotificationAction");
    rawNotificationText = reader.ReadTextElement("RawNotificationText");
    partnerId = ReadOptionalText(reader, "PartnerId");
    oldEvidenceId = ReadOptionalText(reader, "OldEvidenceId");
    newEvidenceId = ReadOptionalText(reader, "NewEvidenceId");
    reader.EndElement();
    notification = std::make_unique<Notification>(rawNotificationText, partnerId, oldEvidenceId, newEvidenceId);
}

Conversation::NotificationAction::~NotificationAction() = default;

void Conversation::NotificationAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    notification->Begin();
}

void Conversation::NotificationAction::Update(int msDelta)
{
    notification->Update(msDelta, state->isFastForwarding);
    if (notification->isFinished)
    {
        SetIsFinished(true);
    }
}

void Conversation::NotificationAction::Draw(double, double yOffset)
{
    notification->Draw(yOffset);
}

void Conversation::NotificationAction::Reset()
{
    SetIsFinished(false);
    notification->Reset();
}

Conversation::BeginBreakdownAction::BeginBreakdownAction(XmlReader& reader)
{
    reader.StartElement("BeginBreakdownAction");
    characterPosition = StringToCharacterPosition(reader.ReadTextElement("CharacterPosition"));
    reader.EndElement();
}

void Conversation::BeginBreakdownAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    state->breakdownCharacterPosition = characterPosition;
    state->isBreakdownStarting = true;
    // Cleared before the wait, so a flash that ended earlier can't finish this action at once.
    state->isBreakdownFlashFinished = false;
}

void Conversation::BeginBreakdownAction::Update(int)
{
    if (state->isBreakdownFlashFinished)
    {
        // Consumed here, so that the end of one flash isn't taken for the end of the next.
        state->isBreakdownFlashFinished = false;
        SetIsFinished(true);
    }
}

Conversation::EndBreakdownAction::EndBreakdownAction(XmlReader& reader)
{
    reader.StartElement("EndBreakdownAction");
    reader.EndElement();
}

void Conversation::EndBreakdownAction::Begin(ConversationState* runState)
{
    ContinuousAction::Begin(runState);
    state->breakdownCharacterPosition = CharacterPosition::None;
    // The same request flag as at the start of a breakdown; the position None is what tells the
    // two apart.
    state->isBreakdownStarting = true;
    state->isBreakdownFlashFinished = false;
}

void Conversation::EndBreakdownAction::Update(int)
{
    if (state->isBreakdownFlashFinished)
    {
        state->isBreakdownFlashFinished = false;
        SetIsFinished(true);
    }
}

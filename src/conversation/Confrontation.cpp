// The confrontation: reading it, health and damage, the health display, the restart fade and its single actions.
#include "conversation/Confrontation.h"

#include "case/AudioManager.h"
#include "case/Case.h"
#include "case/DialogCharacter.h"
#include "case/DialogCharacterManager.h"
#include "case/SpriteManager.h"
#include "conversation/ActionFactory.h"
#include "conversation/ConversationState.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

#include <set>
#include <string>

namespace
{

// Runs a confrontation as a conversation with two health counters, a shared topic table and a
// restart. Its scripted actions find the running confrontation through the conversation state and
// call its methods, which set values and start eases; Update advances those eases and Draw shows
// their last values. A restart needs SaveRestartState first: BeginRestart starts the fade-out, and
// the Update that ends it puts the saved values back and starts the fade-in. The topic table is
// one for the whole program, so its owner is recorded with it. The images and the font are lent
// through Initialize, and drawing skips those left null.
Image* gFadeOverlayImage = nullptr;
Image* gHealthCircleImage = nullptr;
Font* gNumberingFont = nullptr;

// The topic table of the selection in progress and the confrontation that filled it; the topics are not owned.
std::unique_ptr<std::map<std::string, ConfrontationTopic*>> gCurrentTopicsById;
// Only compared, never followed: it keeps the reset or destruction of one confrontation from
// clearing the table another has filled.
const Confrontation* gTopicTableOwner = nullptr;

constexpr int gSlideMs = 250;
constexpr int gDamageMs = 250;

// False before Begin and again after the finish, so an ease that was never started doesn't count
// as running.
bool IsRunning(const EasingFunction& ease)
{
    return ease.GetIsStarted() && !ease.GetIsFinished();
}

// Advances the ease, stores its value and drops it once it has finished; the last value stays.
template <typename Value>
void AdvanceEase(std::unique_ptr<EasingFunction>& ease, int msDelta, Value& value)
{
    if (!ease)
    {
        return;
    }
    ease->Update(msDelta);
    // Stored before the finish test, so the exact end value, such as 1.0 for a scale, is what
    // remains when the ease is dropped.
    value = static_cast<Value>(ease->GetCurrentValue());
    if (ease->GetIsFinished())
    {
        ease.reset();
    }
}

// The cast is unchecked and relies on the IsConfrontation test before it. Actions that get null
// here do nothing, so they have no effect in another kind of conversation.
Confrontation* RunningConfrontation(ConversationState* state)
{
    if (state == nullptr || state->currentConversation == nullptr || !state->currentConversation->IsConfrontation())
    {
        return nullptr;
    }
    return static_cast<Confrontation*>(state->currentConversation);
}

}

ConfrontationTopic::ConfrontationTopic(XmlReader& reader)
{
    reader.StartElement("ConfrontationTopic");
    // Id and Name may be absent, while the index and the enabled flag are read without a test.
    if (reader.ElementExists("Id"))
    {
        Id = reader.ReadTextElement("Id");
    }
    if (reader.ElementExists("Name"))
    {
        Name = reader.ReadTextElement("Name");
    }
    ActionIndex = reader.ReadIntElement("ActionIndex");
    IsEnabled = reader.ReadBooleanElement("IsEnabled");
    reader.EndElement();
}

void Confrontation::Initialize(Image* fadeOverlayImage, Image* healthCircleImage, Font* numberingFont)
{
    gFadeOverlayImage = fadeOverlayImage;
    gHealthCircleImage = healthCircleImage;
    gNumberingFont = numberingFont;
}

Confrontation::Confrontation() : Interrogation(ConversationKind::Confrontation) {}

Confrontation::Confrontation(XmlReader& reader) : Confrontation()
{
    reader.StartElement("Confrontation");
    LoadFromXmlCore(reader);
    reader.EndElement();
}

void Confrontation::LoadFromXmlCore(XmlReader& reader)
{
    LoadCommonFromXml(reader);
    WithErrorContext(GetDisplayPlace(),
                     [&]
                     {
                         reader.StartElement("ConfrontationTopicNamesById");
                         reader.StartList("Entry");
                         while (reader.MoveToNextListItem())
                         {
                             const std::string topicId = reader.ReadTextElement("Id");
                             // An id listed twice keeps the name read last.
                             topicNamesById[topicId] = reader.ReadTextElement("ConfrontationTopicName");
                         }
                         reader.EndElement();
                         // Comes last because it walks the actions, which have to be loaded by
                         // then.
                         CheckTopicSelections();
                     });
}

Confrontation::~Confrontation()
{
    if (gTopicTableOwner == this)
    {
        // The table points at topics that belong to the selection actions of this confrontation;
        // left in place, it would point at freed memory once they are gone.
        ClearTopicTable();
    }
}

std::unique_ptr<Conversation::Action> Confrontation::GetActionForNextElement(XmlReader& reader)
{
    std::unique_ptr<Action> action = GetConfrontationActionTable().Create(reader);
    if (!action)
    {
        // Leaving the element out instead would shift the position of every later action, and
        // jumps and topics refer to actions by index.
        throw QuillmereException("Unknown action type.");
    }
    return action;
}

// Rejects at load time a selection the player could never leave. The first pass gathers the ids of
// all EnableTopicActions wherever they stand, before or after the selection; the second tests each
// selection against them. With topics A and B both disabled, a single action enabling B is enough
// to pass, and without it the load throws.
void Confrontation::CheckTopicSelections() const
{
    std::set<std::string> enabledLater;
    for (const std::unique_ptr<Action>& action : GetActions())
    {
        if (const auto* enable = dynamic_cast<const EnableTopicAction*>(action.get()))
        {
            enabledLater.insert(enable->GetTopicId());
        }
    }
    const int actionCount = static_cast<int>(GetActions().size());
    for (int position = 0; position < actionCount; ++position)
    {
        const auto* selection = dynamic_cast<const BeginConfrontationTopicSelectionAction*>(GetActions()[position].get());
        // A selection without topics is let through; the check concerns only lists that have
        // something to show.
        if (selection == nullptr || selection->GetTopics().empty())
        {
            continue;
        }
        bool canOffer = false;
        for (const std::unique_ptr<ConfrontationTopic>& topic : selection->GetTopics())
        {
            canOffer = canOffer || topic->IsEnabled || enabledLater.count(topic->Id) > 0;
        }
        // Its list would wait on a single grey button for ever.
        if (!canOffer)
        {
            throw QuillmereException("Confrontation \"" + GetDisplayName() + "\": the topic selection at action " +
                                     std::to_string(position) +
                                     " has no enabled topic, and no action of the confrontation enables one.");
        }
    }
}

// Replaces any earlier table with an empty one for the caller to fill. The returned reference
// holds only until the next StartTopicTable or ClearTopicTable.
std::map<std::string, ConfrontationTopic*>& Confrontation::StartTopicTable(Confrontation* owner)
{
    gCurrentTopicsById = std::make_unique<std::map<std::string, ConfrontationTopic*>>();
    gTopicTableOwner = owner;
    return *gCurrentTopicsById;
}

// Frees the map alone; the topics stay with their selection and keep their enabled and completed
// flags.
void Confrontation::ClearTopicTable()
{
    gCurrentTopicsById.reset();
    gTopicTableOwner = nullptr;
}

bool Confrontation::HasTopicTable()
{
    return gCurrentTopicsById != nullptr;
}

// Null both when no selection is in progress and when the current one has no such topic, so
// callers need a single test.
ConfrontationTopic* Confrontation::GetTopicFromId(const std::string& id)
{
    if (!gCurrentTopicsById)
    {
        return nullptr;
    }
    const auto entry = gCurrentTopicsById->find(id);
    return entry == gCurrentTopicsById->end() ? nullptr : entry->second;
}

// Counts the topics still open to choose in the shared table: of three, one disabled, one
// completed and one enabled, the result is 1. Without a table it is 0.
int Confrontation::GetEnabledTopicCount() const
{
    if (!gCurrentTopicsById)
    {
        return 0;
    }
    int count = 0;
    for (const auto& [id, topic] : *gCurrentTopicsById)
    {
        if (topic != nullptr && topic->IsEnabled && !topic->isCompleted)
        {
            ++count;
        }
    }
    return count;
}

std::string Confrontation::GetTopicName(const std::string& id) const
{
    const auto entry = topicNamesById.find(id);
    return entry == topicNamesById.end() ? std::string() : entry->second;
}

void Confrontation::ShowTopicPanel()
{
    // A repeated call must not start the slide again while the display is already in or on its way
    // in.
    if (isHealthDisplayShown)
    {
        return;
    }
    healthDisplaySlideEase = std::make_unique<QuadraticEase>(HealthDisplayHiddenOffset, 0, gSlideMs);
    healthDisplaySlideEase->Begin();
    isHealthDisplayShown = true;
}

void Confrontation::HideTopicPanel()
{
    if (!isHealthDisplayShown)
    {
        return;
    }
    // The flag below turns false at once, while the display is still sliding out, so a
    // ShowTopicPanel during the slide is accepted.
    healthDisplaySlideEase = std::make_unique<QuadraticEase>(0, HealthDisplayHiddenOffset, gSlideMs);
    healthDisplaySlideEase->Begin();
    isHealthDisplayShown = false;
}

void Confrontation::Damage(int& health, std::unique_ptr<EasingFunction>& scaleEase,
                           std::unique_ptr<EasingFunction>& tintEase)
{
    --health;
    // A damage during the last one's animation starts it again from its beginning.
    scaleEase = std::make_unique<QuadraticEase>(0.6, 1.0, gDamageMs);
    // The tint becomes the green and blue share of the number's colour, so the number turns red at
    // 0 and fades back to white at 255.
    tintEase = std::make_unique<LinearEase>(0, 255, gDamageMs);
    scaleEase->Begin();
    tintEase->Begin();
}

// Jumps to the defeat only on the hit that takes the last point. From a health of 2, the first hit
// leaves 1 and the run goes on, the second leaves 0 and sets the next action to
// playerDefeatedIndex, and a third is ignored by the first test, so the jump isn't repeated. A
// negative index means there is no jump.
void Confrontation::DamagePlayer()
{
    if (playerHealth <= 0)
    {
        return;
    }
    Damage(playerHealth, playerHealthScaleEase, playerHealthTintEase);
    if (playerHealth == 0 && playerDefeatedIndex >= 0 && GetState() != nullptr)
    {
        GetState()->SetNextActionIndex(playerDefeatedIndex);
    }
}

// Stops at 0 like the player's, but sets no next action: an opponent without health doesn't change
// the course of the run by itself.
void Confrontation::DamageOpponent()
{
    if (opponentHealth <= 0)
    {
        return;
    }
    Damage(opponentHealth, opponentHealthScaleEase, opponentHealthTintEase);
}

// False for the whole restart. The fade-in begins in the same Update that ends the fade-out, so no
// frame between them lets the run go on.
bool Confrontation::CanProceed() const
{
    return !IsRunning(fadeOutEase) && !IsRunning(fadeInEase);
}

void Confrontation::Begin(ConversationState* state)
{
    Conversation::Begin(state);
    // A topic chosen in an earlier run belongs to no selection of this one.
    state->currentConfrontationTopic = nullptr;
    // Each run starts from the initial values, which a SetHealthAction may still replace during
    // the run.
    playerHealth = playerInitialHealth;
    opponentHealth = opponentInitialHealth;
    healthDisplaySlideEase.reset();
    healthDisplayOffset = HealthDisplayHiddenOffset;
    isHealthDisplayShown = false;
    playerHealthScaleEase.reset();
    playerHealthTintEase.reset();
    opponentHealthScaleEase.reset();
    opponentHealthTintEase.reset();
    playerHealthScale = 1.0;
    playerHealthTint = 255;
    opponentHealthScale = 1.0;
    opponentHealthTint = 255;
    // A run left in the middle of a fade would otherwise keep CanProceed false and the overlay
    // visible in the next one.
    fadeOutEase.Reset();
    fadeInEase.Reset();
    fadeAlpha = 0;
}

void Confrontation::Reset()
{
    Conversation::Reset();
    // Another confrontation may own the table by now, in which case it must stay.
    if (gTopicTableOwner == this)
    {
        ClearTopicTable();
    }
}

void Confrontation::RestoreInitialState()
{
    for (const std::unique_ptr<Action>& action : GetActions())
    {
        action->RestoreInitialState();
    }
}

void Confrontation::Update(int msDelta)
{
    Conversation::Update(msDelta);

    AdvanceEase(healthDisplaySlideEase, msDelta, healthDisplayOffset);
    AdvanceEase(playerHealthScaleEase, msDelta, playerHealthScale);
    AdvanceEase(playerHealthTintEase, msDelta, playerHealthTint);
    AdvanceEase(opponentHealthScaleEase, msDelta, opponentHealthScale);
    AdvanceEase(opponentHealthTintEase, msDelta, opponentHealthTint);

    if (IsRunning(fadeOutEase))
    {
        fadeOutEase.Update(msDelta);
        fadeAlpha = fadeOutEase.GetCurrentValue();
        if (fadeOutEase.GetIsFinished())
        {
            Case* currentCase = Case::GetInstance();
            // All that follows happens in the one frame at the end of the fade-out, so the jump
            // back in portraits, health and music falls behind the overlay.
            currentCase->RestoreDialogState();
            ConversationState* state = GetState();
            if (state != nullptr)
            {
                state->RestoreConfrontationSnapshot();
                // Without a topic selection to return to, the run goes on after the restart action, which the
                // driver, held during the fade, has not stepped past: left there it would restart for ever.
                state->SetNextActionIndex(topicSelectionIndex >= 0 ? topicSelectionIndex
                                                                   : state->currentActionIndex + 1);
            }
            // Sprite and id go back together: a sprite saved before it was resolved is null, and
            // the drawing then looks it up again from its id.
            playerHealthSprite = restartPlayerHealthSprite;
            opponentHealthSprite = restartOpponentHealthSprite;
            playerHealthSpriteId = restartPlayerHealthSpriteId;
            opponentHealthSpriteId = restartOpponentHealthSpriteId;
            playerIconOffset = restartPlayerIconOffset;
            opponentIconOffset = restartOpponentIconOffset;
            playerInitialHealth = restartPlayerInitialHealth;
            opponentInitialHealth = restartOpponentInitialHealth;
            // Taken from the initial values restored just above, so these lines must stay below
            // them.
            playerHealth = playerInitialHealth;
            opponentHealth = opponentInitialHealth;
            currentCase->GetAudioManager()->PlayBgmWithId(restartBgmId);
            currentCase->GetAudioManager()->PlayAmbianceWithId(restartAmbianceId);
            // Lets each action undo what it changed in itself during the run, which the state's
            // snapshot can't do for it.
            RestoreInitialState();
            fadeInEase.Begin();
        }
    }
    // Advanced in the frame in which it began too.
    if (IsRunning(fadeInEase))
    {
        fadeInEase.Update(msDelta);
        fadeAlpha = fadeInEase.GetCurrentValue();
        if (fadeInEase.GetIsFinished())
        {
            // Returns both to not started, ready for another restart; fadeAlpha already holds the
            // end value of the fade-in.
            fadeOutEase.Reset();
            fadeInEase.Reset();
        }
    }
}

// Records what a restart returns to. It keeps the initial healths and not the current ones: saved
// at 3 of 5, a restart begins again with 5. The music and ambiance are those playing at this
// moment, so a call after they change records the new ones.
void Confrontation::SaveRestartState()
{
    restartPlayerHealthSprite = playerHealthSprite;
    restartOpponentHealthSprite = opponentHealthSprite;
    restartPlayerHealthSpriteId = playerHealthSpriteId;
    restartOpponentHealthSpriteId = opponentHealthSpriteId;
    restartPlayerIconOffset = playerIconOffset;
    restartOpponentIconOffset = opponentIconOffset;
    restartPlayerInitialHealth = playerInitialHealth;
    restartOpponentInitialHealth = opponentInitialHealth;
    restartBgmId = AudioPlayer::GetPlayingMusic();
    restartAmbianceId = AudioPlayer::GetPlayingAmbiance();
}

// Only starts the fade-out; nothing is put back until Update sees it finish, using what
// SaveRestartState stored last.
void Confrontation::BeginRestart()
{
    fadeOutEase.Begin();
    fadeInEase.Reset();
}

void Confrontation::SetParticipants(const std::string& playerId, const std::string& opponentId)
{
    playerCharacterId = playerId;
    opponentCharacterId = opponentId;
    DialogCharacterManager* characters = Case::GetInstance()->GetDialogCharacterManager();
    playerCharacter = characters->GetCharacterFromId(playerCharacterId);
    opponentCharacter = characters->GetCharacterFromId(opponentCharacterId);
    // An unknown character gives an empty sprite id instead of an error.
    playerHealthSpriteId = playerCharacter != nullptr ? playerCharacter->GetHealthBackgroundSpriteId() : "";
    opponentHealthSpriteId = opponentCharacter != nullptr ? opponentCharacter->GetHealthBackgroundSpriteId() : "";
    // Dropped so that DrawHealthDisplay resolves the new ids; otherwise the icons of the former
    // participants would stay.
    playerHealthSprite = nullptr;
    opponentHealthSprite = nullptr;
}

void Confrontation::SetIconOffset(bool isPlayer, Vector2 offset)
{
    (isPlayer ? playerIconOffset : opponentIconOffset) = offset;
}

// Sets both values, so it also refills a damaged side, and a later SaveRestartState takes the new
// initial value.
void Confrontation::SetHealth(bool isPlayer, int initialHealth)
{
    if (isPlayer)
    {
        playerInitialHealth = playerHealth = initialHealth;
    }
    else
    {
        opponentInitialHealth = opponentHealth = initialHealth;
    }
}

DialogCharacter* Confrontation::GetPlayerCharacter()
{
    // Looks the character up only while none is held, and tries again on each call until the
    // lookup succeeds.
    if (playerCharacter == nullptr && !playerCharacterId.empty())
    {
        playerCharacter = Case::GetInstance()->GetDialogCharacterManager()->GetCharacterFromId(playerCharacterId);
    }
    return playerCharacter;
}

DialogCharacter* Confrontation::GetOpponentCharacter()
{
    if (opponentCharacter == nullptr && !opponentCharacterId.empty())
    {
        opponentCharacter =
            Case::GetInstance()->GetDialogCharacterManager()->GetCharacterFromId(opponentCharacterId);
    }
    return opponentCharacter;
}

void Confrontation::Draw(double xOffset, double yOffset)
{
    // Drawn first, so the conversation lies over it; the fade overlay comes last to cover both.
    DrawHealthDisplay();
    Conversation::Draw(xOffset, yOffset);
    if (gFadeOverlayImage != nullptr && fadeAlpha > 0)
    {
        gFadeOverlayImage->DrawTinted(Vector2(0, 0), Color(fadeAlpha, 1, 1, 1));
    }
}

void Confrontation::DrawHealthDisplay()
{
    ResolveCaseSprite(playerHealthSprite, playerHealthSpriteId);
    ResolveCaseSprite(opponentHealthSprite, opponentHealthSpriteId);
    // Both icons are needed: with only one resolved, neither side is drawn, not even its circle or
    // number.
    if (playerHealthSprite == nullptr || opponentHealthSprite == nullptr)
    {
        return;
    }

    const Vector2 left(HealthCircleCenterX, HealthCircleCenterY);
    // Mirrors the left centre: with a centre at 100 on a screen 1280 wide, the right one is at
    // 1180.
    const Vector2 right(gScreenWidth - HealthCircleCenterX, HealthCircleCenterY);
    const Vector2 circleHalf = gHealthCircleImage != nullptr
                                   ? Vector2(gHealthCircleImage->GetWidth() / 2, gHealthCircleImage->GetHeight() / 2)
                                   : Vector2();
    const Vector2 playerIconHalf(playerHealthSprite->GetWidth() / 2, playerHealthSprite->GetHeight() / 2);
    const Vector2 opponentIconHalf(opponentHealthSprite->GetWidth() / 2, opponentHealthSprite->GetHeight() / 2);
    // Subtracted on the left and added on the right, so the two sides move in opposite directions
    // and stand in place at 0.
    const Vector2 slide(healthDisplayOffset, 0);
    const Vector2 numberNudge(0, 3);

    // The left icon is moved by the opponent's offset and the mirrored right one by the player's: stored cases place
    // their icons by this rule.
    if (gHealthCircleImage != nullptr)
    {
        gHealthCircleImage->Draw(left - circleHalf - slide);
    }
    playerHealthSprite->Draw(left - playerIconHalf + opponentIconOffset - slide);
    if (gNumberingFont != nullptr)
    {
        const std::string text = std::to_string(playerHealth);
        const Vector2 size(gNumberingFont->GetWidth(text), gNumberingFont->GetLineHeight());
        // Half the scaled size is taken off, so the number grows around the circle's centre: 40
        // wide at scale 0.6, it starts 12 to the left and covers 24.
        gNumberingFont->DrawScaled(text, left - size * (playerHealthScale * 0.5) + numberNudge - slide,
                                   Color(1, 1, playerHealthTint / 255.0, playerHealthTint / 255.0), playerHealthScale);
    }

    if (gHealthCircleImage != nullptr)
    {
        gHealthCircleImage->Draw(right - circleHalf + slide);
    }
    // The horizontal offset is negated to match the mirrored icon: (10, 4) moves it 10 to the left
    // and 4 down.
    opponentHealthSprite->DrawScaled(right - opponentIconHalf + Vector2(-playerIconOffset.x, playerIconOffset.y) + slide,
                                     Color::White, 1, true);
    if (gNumberingFont != nullptr)
    {
        const std::string text = std::to_string(opponentHealth);
        const Vector2 size(gNumberingFont->GetWidth(text), gNumberingFont->GetLineHeight());
        gNumberingFont->DrawScaled(text, right - size * (opponentHealthScale * 0.5) + numberNudge + slide,
                                   Color(1, 1, opponentHealthTint / 255.0, opponentHealthTint / 255.0),
                                   opponentHealthScale);
    }
}

Confrontation::SetParticipantsAction::SetParticipantsAction(XmlReader& reader)
{
    reader.StartElement("SetParticipantsAction");
    playerCharacterId = reader.ReadTextElement("PlayerCharacterId");
    opponentCharacterId = reader.ReadTextElement("OpponentCharacterId");
    reader.EndElement();
}

void Confrontation::SetParticipantsAction::Execute(ConversationState* state)
{
    if (Confrontation* confrontation = RunningConfrontation(state))
    {
        confrontation->SetParticipants(playerCharacterId, opponentCharacterId);
    }
}

Confrontation::SetIconOffsetAction::SetIconOffsetAction(XmlReader& reader)
{
    reader.StartElement("SetIconOffsetAction");
    reader.StartElement("Offset");
    // The vector reads its values from the current element, so "Offset" has to be open around it.
    offset = Vector2(&reader);
    reader.EndElement();
    isPlayer = reader.ReadBooleanElement("IsPlayer");
    reader.EndElement();
}

void Confrontation::SetIconOffsetAction::Execute(ConversationState* state)
{
    if (Confrontation* confrontation = RunningConfrontation(state))
    {
        confrontation->SetIconOffset(isPlayer, offset);
    }
}

Confrontation::SetHealthAction::SetHealthAction(XmlReader& reader)
{
    reader.StartElement("SetHealthAction");
    initialHealth = reader.ReadIntElement("InitialHealth");
    isPlayer = reader.ReadBooleanElement("IsPlayer");
    reader.EndElement();
}

void Confrontation::SetHealthAction::Execute(ConversationState* state)
{
    if (Confrontation* confrontation = RunningConfrontation(state))
    {
        confrontation->SetHealth(isPlayer, initialHealth);
    }
}

void Confrontation::EndConfrontationTopicAction::Execute(ConversationState* state)
{
    if (state->currentConfrontationTopic != nullptr)
    {
        // Marked before the jump, so a selection reached by it already counts the topic as done.
        // Without a current topic the action is a plain jump.
        state->currentConfrontationTopic->isCompleted = true;
        state->currentConfrontationTopic = nullptr;
    }
    JumpAction::Execute(state);
}

void Confrontation::BeginPlayerDefeatedAction::Execute(ConversationState* state)
{
    // The defeat is reached by a jump from wherever the last point was lost, so a return index set
    // there no longer applies.
    state->ClearReturnIndex();
}

void Confrontation::EndPlayerDefeatedAction::Execute(ConversationState* state)
{
    state->exitConversation = true;
}

void Confrontation::EndConfrontationTopicSelectionAction::Execute(ConversationState* state)
{
    // Cleared even when no confrontation is running; from here on GetTopicFromId finds nothing
    // until the next selection fills a table.
    ClearTopicTable();
    if (Confrontation* confrontation = RunningConfrontation(state))
    {
        confrontation->HideTopicPanel();
    }
}

Confrontation::EnableTopicAction::EnableTopicAction(XmlReader& reader)
{
    reader.StartElement("EnableTopicAction");
    topicId = reader.ReadTextElement("TopicId");
    reader.EndElement();
}

void Confrontation::EnableTopicAction::Execute(ConversationState*)
{
    // Takes effect only while a table holding the id exists, and is ignored otherwise. It writes
    // to the topic itself, so the topic stays enabled after the table is cleared.
    if (ConfrontationTopic* topic = GetTopicFromId(topicId))
    {
        topic->IsEnabled = true;
    }
}

void Confrontation::RestartConfrontationAction::Execute(ConversationState* state)
{
    if (Confrontation* confrontation = RunningConfrontation(state))
    {
        // Returns at once with the fade just begun; CanProceed then holds the run on this action
        // until Update has moved it on.
        confrontation->BeginRestart();
    }
}

// Reading the partners of "case.xml", the current partner with its snapshot and save-game element, and the
// partner's conversations.
#include "case/PartnerManager.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/MouseHelper.h"

namespace
{

// Turns an absent element into an empty string, which the sound code below takes to mean that
// there is nothing to play.
std::string ReadOptionalText(XmlReader& reader, const char* name)
{
    return reader.ElementExists(name) ? reader.ReadTextElement(name) : std::string();
}

// Takes the caller's field by reference and stores the result there, so a sprite that was found is
// not looked up again. A miss leaves the field null, and the next call repeats the lookup. The
// Case instance and its sprite manager must exist by then.
Sprite* ResolveSprite(Sprite*& kept, const std::string& spriteId)
{
    if (kept == nullptr)
    {
        kept = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(spriteId);
    }
    return kept;
}

}

Animation* FieldCursorDefinition::GetAnimation()
{
    if (animation == nullptr)
    {
        animation = Case::GetInstance()->GetAnimationManager()->GetAnimationFromId(animationId);
    }
    return animation;
}

// Reads the elements in a fixed order and keeps sprites and animations as ids, which the getters
// resolve later through the Case instance.
Partner::Partner(XmlReader& reader)
{
    reader.StartElement("Partner");
    id = reader.ReadTextElement("Id");
    name = reader.ReadTextElement("Name");
    iconSpriteId = ReadOptionalText(reader, "IconSpriteId");
    profileImageSpriteId = ReadOptionalText(reader, "ProfileImageSpriteId");
    passiveAbilityDescription = ReadOptionalText(reader, "PassiveAbilityDescription");
    activeAbilityDescription = ReadOptionalText(reader, "ActiveAbilityDescription");
    fieldAbilityName = ReadOptionalText(reader, "FieldAbilityName");
    conversationAbilityName = ReadOptionalText(reader, "ConversationAbilityName");

    // A partner without a click point has no field cursor: its sounds and definitions are not read.
    if (reader.ElementExists("ClickPointOffset"))
    {
        reader.StartElement("ClickPointOffset");
        clickPointOffset = Vector2(&reader);
        reader.EndElement();
        turnOnSoundId = ReadOptionalText(reader, "TurnOnSoundId");
        turnOffSoundId = ReadOptionalText(reader, "TurnOffSoundId");

        reader.StartElement("FieldCursorDefinitions");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            const std::string state = reader.ReadTextElement("State");
            auto definition = std::make_unique<FieldCursorDefinition>();
            reader.StartElement("FieldCursorDefinition");
            definition->animationId = reader.ReadTextElement("AnimationId");
            definition->sfxId = ReadOptionalText(reader, "SfxId");
            reader.EndElement();
            // The overlay shares the list with the states but is shown on top of whichever one is
            // current. It is taken out here, before its name could reach StringToFieldCursorState.
            // A repeated state or overlay replaces the earlier definition.
            if (state == "Overlay")
            {
                overlayDefinition = std::move(definition);
            }
            else
            {
                cursorDefinitions[StringToFieldCursorState(state)] = std::move(definition);
            }
        }
        reader.EndElement();
    }

    reader.StartElement("PartnerConversations");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        PartnerConversation conversation;
        // Each part is wrapped in an element of its own: the criterion sits two "Condition" levels down.
        reader.StartElement("Condition");
        conversation.condition = std::make_unique<Condition>(reader);
        reader.EndElement();
        reader.StartElement("Conversation");
        conversation.encounter = CaseEncounter::CreateWithOneShotConversation(CaseConversation::LoadFromXml(reader));
        reader.EndElement();
        conversations.push_back(std::move(conversation));
    }
    reader.EndElement();

    reader.EndElement();
}

// Evaluates the conditions anew on every call, so the result can change as the case progresses.
// The encounter stays owned by the partner, and the caller must not delete it.
CaseEncounter* Partner::GetConversationEncounter() const
{
    for (const PartnerConversation& conversation : conversations)
    {
        if (conversation.condition->IsTrue())
        {
            return conversation.encounter.get();
        }
    }
    return nullptr;
}

Sprite* Partner::GetIconSprite()
{
    return ResolveSprite(iconSprite, iconSpriteId);
}

Sprite* Partner::GetProfileImageSprite()
{
    return ResolveSprite(profileImageSprite, profileImageSpriteId);
}

// Switching off goes through SetCursorState, so the looping sound stops and the turn-off sound
// plays if the cursor was on. If the state was already 0, no sound is stopped or played.
void Partner::ToggleFieldAbility()
{
    fieldAbilityActive = !fieldAbilityActive;
    if (!fieldAbilityActive)
    {
        SetCursorState(0);
    }
}

// Acts on the difference from the kept state, so repeating a state restarts neither animation nor
// sound. Take two nonzero states a and b: 0 to a plays the turn-on sound, a to a plays nothing
// new, a to b plays the overlay's sound, and b to 0 plays the turn-off sound.
void Partner::SetCursorState(int state)
{
    // The sound-effects setting may have changed since the looping sound started.
    AudioPlayer::RefreshLoopingSoundVolume();
    if (state != cursorState)
    {
        // The choice of sound further down depends on whether the cursor was off before, and the
        // next line overwrites that.
        const int oldState = cursorState;
        cursorState = state;
        if (state != 0)
        {
            const auto entry = cursorDefinitions.find(static_cast<FieldCursorState>(state));
            // A state without a definition is accepted: it has no animation, and just the overlay
            // can then be drawn.
            FieldCursorDefinition* definition = entry != cursorDefinitions.end() ? entry->second.get() : nullptr;
            cursorAnimation = definition != nullptr ? definition->GetAnimation() : nullptr;
            if (cursorAnimation != nullptr)
            {
                // The same Animation object serves every visit to this state, so it has to be
                // begun again each time.
                cursorAnimation->Begin();
            }
            // UpdateCursor clears this once the overlay's animation has finished.
            overlayShowing = true;
            if (overlayDefinition != nullptr && overlayDefinition->GetAnimation() != nullptr)
            {
                overlayDefinition->GetAnimation()->Begin();
            }
            if (definition != nullptr && !definition->sfxId.empty())
            {
                AudioPlayer::PlayLoopingSound(definition->sfxId);
            }
            if (oldState != 0)
            {
                if (overlayDefinition != nullptr && !overlayDefinition->sfxId.empty())
                {
                    AudioPlayer::PlaySound(overlayDefinition->sfxId);
                }
            }
            else if (!turnOnSoundId.empty())
            {
                AudioPlayer::PlaySound(turnOnSoundId);
            }
        }
        else
        {
            AudioPlayer::StopLoopingSound();
            if (!turnOffSoundId.empty())
            {
                AudioPlayer::PlaySound(turnOffSoundId);
            }
            // With no animation, GetCursorSize reports (0, 0) and DrawCursor skips the state's
            // picture.
            cursorAnimation = nullptr;
        }
    }
    // Tests the new state, outside the change check: a repeated nonzero state still requests the
    // cursor, and the call that switches it off does not.
    if (cursorState != 0)
    {
        MouseHelper::SetCursorType(CursorType::FieldAbility);
    }
}

void Partner::UpdateCursor(int msDelta)
{
    if (cursorAnimation != nullptr)
    {
        cursorAnimation->Update(msDelta);
    }
    if (overlayShowing && overlayDefinition != nullptr)
    {
        if (Animation* overlay = overlayDefinition->GetAnimation())
        {
            overlay->Update(msDelta);
            // Tested after the update, so an overlay that finishes in this step is hidden before
            // the next draw.
            if (overlay->IsFinished())
            {
                overlayShowing = false;
            }
        }
    }
}

void Partner::DrawCursor(Vector2 position)
{
    if (cursorAnimation != nullptr)
    {
        cursorAnimation->Draw(position);
    }
    if (overlayShowing && overlayDefinition != nullptr)
    {
        if (Animation* overlay = overlayDefinition->GetAnimation())
        {
            overlay->Draw(position);
        }
    }
}

Vector2 Partner::GetCursorSize()
{
    return cursorAnimation != nullptr ? cursorAnimation->GetSize() : Vector2();
}

void PartnerManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("PartnerManager");
    reader.StartElement("PartnerByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        // The map key is the entry's "Id", while the partner reads an "Id" of its own. Saving
        // writes the partner's own id and loading looks it up as a key, so the two must agree. The
        // current and snapshot partners point into this map, so load before either is set.
        partnersById[id] = std::make_unique<Partner>(reader);
    }
    reader.EndElement();
    reader.EndElement();
}

Partner* PartnerManager::GetPartnerFromId(const std::string& id) const
{
    const auto entry = partnersById.find(id);
    return entry == partnersById.end() ? nullptr : entry->second.get();
}

// Changes just the pointer. Cursor state and field ability live in each Partner, so the new
// partner does not take them over from the old one.
void PartnerManager::SetCurrentPartner(const std::string& id)
{
    currentPartner = id.empty() ? nullptr : GetPartnerFromId(id);
}

std::string PartnerManager::GetCurrentPartnerId() const
{
    return currentPartner != nullptr ? currentPartner->GetId() : std::string();
}

void PartnerManager::SetCurrentPartnerCursorState(int state)
{
    if (currentPartner != nullptr)
    {
        currentPartner->SetCursorState(state);
    }
}

void PartnerManager::UpdateCursor(int msDelta)
{
    if (currentPartner != nullptr)
    {
        currentPartner->UpdateCursor(msDelta);
    }
}

void PartnerManager::DrawCursor(Vector2 position)
{
    if (currentPartner != nullptr)
    {
        currentPartner->DrawCursor(position);
    }
}

Vector2 PartnerManager::GetCursorSize()
{
    return currentPartner != nullptr ? currentPartner->GetCursorSize() : Vector2();
}

Vector2 PartnerManager::GetCursorOffset() const
{
    // A click point of (12, 5) gives (-12, -5), which puts that point of the picture under the
    // mouse.
    return currentPartner != nullptr ? currentPartner->GetClickPointOffset() * -1 : Vector2();
}

void PartnerManager::SaveToSaveFile(XmlWriter& writer) const
{
    const std::string id = GetCurrentPartnerId();
    writer.StartElement("PartnerManager");
    // "None" is reserved for having no partner: LoadFromSaveFile does not look it up, so a partner
    // with that id could not be restored.
    writer.WriteTextElement("CurrentPartnerId", id.empty() ? "None" : id);
    writer.EndElement();
}

void PartnerManager::LoadFromSaveFile(XmlReader& reader)
{
    reader.StartElement("PartnerManager");
    const std::string id = reader.ReadTextElement("CurrentPartnerId");
    reader.EndElement();
    // When the load comes through PendingSave, CheckCase has already refused ids that name no
    // partner.
    currentPartner = id == "None" ? nullptr : GetPartnerFromId(id);
}

// Reading the partners of "case.xml", the current partner with its snapshot and save-game element, and the
// partner's conversations.
#include "case/PartnerManager.h"

#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

namespace
{

std::string ReadOptionalText(XmlReader& reader, const char* name)
{
    return reader.ElementExists(name) ? reader.ReadTextElement(name) : std::string();
}

}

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

void PartnerManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("PartnerManager");
    reader.StartElement("PartnerByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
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

void PartnerManager::SetCurrentPartner(const std::string& id)
{
    currentPartner = id.empty() ? nullptr : GetPartnerFromId(id);
}

std::string PartnerManager::GetCurrentPartnerId() const
{
    return currentPartner != nullptr ? currentPartner->GetId() : std::string();
}

Vector2 PartnerManager::GetCursorOffset() const
{
    return currentPartner != nullptr ? currentPartner->GetClickPointOffset() * -1 : Vector2();
}

void PartnerManager::SaveToSaveFile(XmlWriter& writer) const
{
    const std::string id = GetCurrentPartnerId();
    writer.StartElement("PartnerManager");
    writer.WriteTextElement("CurrentPartnerId", id.empty() ? "None" : id);
    writer.EndElement();
}

void PartnerManager::LoadFromSaveFile(XmlReader& reader)
{
    reader.StartElement("PartnerManager");
    const std::string id = reader.ReadTextElement("CurrentPartnerId");
    reader.EndElement();
    currentPartner = id == "None" ? nullptr : GetPartnerFromId(id);
}

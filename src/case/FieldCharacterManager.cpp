// Reading the field characters of "case.xml" and handing out copies of them.
#include "case/FieldCharacterManager.h"

#include "foundation/XmlReader.h"

// Fills a table of prototypes keyed by id and serves clones of them, so changes to a clone leave
// the table as it was. The player's clone is made from the id that the load reads last.
void FieldCharacterManager::LoadFromXml(XmlReader& reader)
{
    // Pointers from GetPlayerCharacter dangle from here on. Without the reset, that method would
    // go on returning a clone made before this load.
    playerCharacter.reset();
    reader.StartElement("FieldCharacterManager");
    reader.StartElement("CharacterByIdDictionary");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        charactersById[id] = CaseFieldCharacter::LoadFromXml(reader);
    }
    reader.EndElement();
    playerCharacterId = reader.ReadTextElement("PlayerCharacterId");
    reader.EndElement();
}

CaseFieldCharacter* FieldCharacterManager::GetPlayerCharacter()
{
    if (!playerCharacter)
    {
        playerCharacter = GetCharacterFromId(playerCharacterId);
    }
    return playerCharacter.get();
}

std::unique_ptr<CaseFieldCharacter> FieldCharacterManager::GetCharacterFromId(const std::string& id) const
{
    const auto entry = charactersById.find(id);
    // A stored null cannot be cloned, so it counts as an unknown id.
    if (entry == charactersById.end() || !entry->second)
    {
        return nullptr;
    }
    return entry->second->Clone();
}

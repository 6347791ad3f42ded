// The flag table, its snapshot and its save-game element.
#include "case/FlagManager.h"

#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"

// Holds booleans by id in one live map, with a second map as the copy to go back to. Setting,
// clearing and asking all go through the map's index operator, so an id that has merely been asked
// about also ends up in the save game. SaveState replaces the copy as a whole, while RestoreState
// works entry by entry.
void FlagManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("FlagManager");
    reader.EndElement();
}

void FlagManager::SetFlag(const std::string& id)
{
    flags[id] = true;
}

void FlagManager::ClearFlag(const std::string& id)
{
    flags[id] = false;
}

bool FlagManager::IsFlagSet(const std::string& id)
{
    return flags[id];
}

void FlagManager::Reset()
{
    flags.clear();
}

void FlagManager::SaveState()
{
    snapshot = flags;
}

void FlagManager::RestoreState()
{
    // Merges instead of assigning: a snapshot of {a: false} over live flags {a: true, b: true}
    // gives {a: false, b: true}.
    for (const auto& [id, isSet] : snapshot)
    {
        flags[id] = isSet;
    }
}

void FlagManager::SaveToSaveFile(XmlWriter& writer) const
{
    writer.StartElement("FlagManager");
    writer.StartElement("FlagList");
    for (const auto& [id, isSet] : flags)
    {
        writer.StartElement("Flag");
        writer.WriteTextElement("Id", id);
        writer.WriteBooleanElement("IsSet", isSet);
        writer.EndElement();
    }
    writer.EndElement();
    writer.EndElement();
}

void FlagManager::LoadFromSaveFile(XmlReader& reader)
{
    flags.clear();
    reader.StartElement("FlagManager");
    reader.StartElement("FlagList");
    reader.StartList("Flag");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        flags[id] = reader.ReadBooleanElement("IsSet");
    }
    reader.EndElement();
    reader.EndElement();
}

// Reading the dialog cutscenes and their elements from "case.xml", and their lookups.
#include "case/DialogCutsceneManager.h"

#include "case/DialogCutsceneAnimation.h"
#include "foundation/XmlReader.h"

// Builds the cutscenes and elements from their two maps, owns them for its lifetime and hands out
// plain pointers that callers must not delete.
DialogCutsceneManager::DialogCutsceneManager() = default;

// Defined here, where both object types are complete, because destroying the maps' unique_ptrs
// needs their full definitions and the header only declares them.
DialogCutsceneManager::~DialogCutsceneManager() = default;

void DialogCutsceneManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("DialogCutsceneManager");
    ReadObjectsById(reader, "IdToAnimationHashMap", animationsById);
    ReadObjectsById(reader, "IdToElementHashMap", elementsById);
    reader.EndElement();
}

template <typename Object>
void DialogCutsceneManager::ReadObjectsById(XmlReader& reader, const char* mapName,
                                            std::map<std::string, std::unique_ptr<Object>>& objects)
{
    reader.StartElement(mapName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        // The object reads its own child element of the same entry the id came from, so Object
        // needs a constructor taking the reader.
        objects[id] = std::make_unique<Object>(reader);
    }
    reader.EndElement();
}

DialogCutsceneAnimation* DialogCutsceneManager::GetAnimationFromId(const std::string& id) const
{
    const auto entry = animationsById.find(id);
    return entry == animationsById.end() ? nullptr : entry->second.get();
}

DialogCutsceneAnimationElement* DialogCutsceneManager::GetElementFromId(const std::string& id) const
{
    const auto entry = elementsById.find(id);
    return entry == elementsById.end() ? nullptr : entry->second.get();
}

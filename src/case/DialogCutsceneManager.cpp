// Reading the dialog cutscenes and their elements from "case.xml", and their lookups.
#include "case/DialogCutsceneManager.h"

#include "case/DialogCutsceneAnimation.h"
#include "foundation/XmlReader.h"

DialogCutsceneManager::DialogCutsceneManager() = default;

DialogCutsceneManager::~DialogCutsceneManager() = default;

void DialogCutsceneManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("DialogCutsceneManager");
    reader.StartElement("IdToAnimationHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        animationsById[id] = std::make_unique<DialogCutsceneAnimation>(reader);
    }
    reader.EndElement();
    reader.StartElement("IdToElementHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string id = reader.ReadTextElement("Id");
        elementsById[id] = std::make_unique<DialogCutsceneAnimationElement>(reader);
    }
    reader.EndElement();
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

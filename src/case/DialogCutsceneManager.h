// The dialog cutscenes of the case and the elements they share, by id.
// Threads: LoadFromXml runs on the case-loading thread; the lookups on the main thread. No lock.
#pragma once

#include <map>
#include <memory>
#include <string>

class DialogCutsceneAnimation;
class DialogCutsceneAnimationElement;
class XmlReader;

class DialogCutsceneManager
{
public:
    DialogCutsceneManager();
    ~DialogCutsceneManager();
    DialogCutsceneManager(const DialogCutsceneManager&) = delete;
    DialogCutsceneManager& operator=(const DialogCutsceneManager&) = delete;

    // Reads "DialogCutsceneManager" of "case.xml". A repeated id replaces the earlier object, which is released.
    void LoadFromXml(XmlReader& reader);

    // Null for an id not in the map.
    DialogCutsceneAnimation* GetAnimationFromId(const std::string& id) const;
    DialogCutsceneAnimationElement* GetElementFromId(const std::string& id) const;

private:
    // Each "Entry" of the map: its "Id" and the object read from the entry.
    template <typename Object>
    static void ReadObjectsById(XmlReader& reader, const char* mapName,
                                std::map<std::string, std::unique_ptr<Object>>& objects);

    std::map<std::string, std::unique_ptr<DialogCutsceneAnimation>> animationsById;
    std::map<std::string, std::unique_ptr<DialogCutsceneAnimationElement>> elementsById;
};

// The one object of the case in play: it owns the per-case managers and keeps the lists that tell which locations
// need which sprite sheets and videos. Everything reaches it through Case::GetInstance.
//
// Threads and locks: the creation lock is held only while the instance pointer is tested, created, replaced or
// deleted, and the Case's constructor and destructor (with those of its managers) run under it; the operations of
// the instance and its managers run without it. Lock order: a sprite's lock, then the creation lock, then the
// sprite manager's lock, then the resource loader's step lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioManager;
class ContentManager;
class EvidenceManager;
class FieldCharacterManager;
class FieldCutsceneManager;
class FlagManager;
class PartnerManager;
class XmlReader;

class Case
{
public:
    // Creates an empty Case on first use, whoever asks first. Any thread.
    static Case* GetInstance();
    // Destroys the instance, if there is one, under the creation lock: at shut-down, and when the game screen has
    // unloaded a finished case. A pointer to it held elsewhere is no longer valid.
    static void DeleteInstance();

    Case();
    ~Case();
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    AudioManager* GetAudioManager() const { return audioManager.get(); }
    ContentManager* GetContentManager() const { return contentManager.get(); }
    EvidenceManager* GetEvidenceManager() const { return evidenceManager.get(); }
    FieldCharacterManager* GetFieldCharacterManager() const { return fieldCharacterManager.get(); }
    FieldCutsceneManager* GetFieldCutsceneManager() const { return fieldCutsceneManager.get(); }
    FlagManager* GetFlagManager() const { return flagManager.get(); }
    PartnerManager* GetPartnerManager() const { return partnerManager.get(); }

    // Snapshot of the evidence, the flags and the partner before a confrontation, and its restoration when the
    // confrontation restarts.
    void SaveDialogState();
    void RestoreDialogState();

    // Reads "ParentLocationListsBySpriteSheetId" and "ParentLocationListsByVideoId" among the children of the
    // reader's current "Case" element. An id met again gets the further location ids appended; duplicates stay.
    void LoadParentLocationListsFromXml(XmlReader& reader);
    // Copies; an id without a list gives an empty list and the maps stay as they are. The lists are written only
    // while the case loads, so they are read without a lock.
    std::vector<std::string> GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId) const;
    std::vector<std::string> GetParentLocationListForVideoId(const std::string& videoId) const;

private:
    using ParentLocationLists = std::map<std::string, std::vector<std::string>>;

    static void ReadParentLocationLists(XmlReader& reader, const char* listsName, const char* idName,
                                        ParentLocationLists& lists);
    static std::vector<std::string> FindParentLocationList(const ParentLocationLists& lists, const std::string& id);

    static std::mutex instanceMutex;
    static std::unique_ptr<Case> instance;

    // In the order they are created and deleted.
    std::unique_ptr<AudioManager> audioManager;
    std::unique_ptr<ContentManager> contentManager;
    std::unique_ptr<EvidenceManager> evidenceManager;
    std::unique_ptr<FieldCharacterManager> fieldCharacterManager;
    std::unique_ptr<FieldCutsceneManager> fieldCutsceneManager;
    std::unique_ptr<FlagManager> flagManager;
    std::unique_ptr<PartnerManager> partnerManager;

    ParentLocationLists parentLocationListsBySpriteSheetId;
    ParentLocationLists parentLocationListsByVideoId;
};

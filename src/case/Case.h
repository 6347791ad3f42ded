// The one object of the case in play: it owns the per-case managers and keeps the lists that tell which locations
// need which sprite sheets and videos. Everything reaches it through Case::GetInstance.
//
// Threads and locks: the creation lock is held only while the instance pointer is tested, created, replaced or
// deleted, and the Case's constructor and destructor (with those of its managers) run under it; the operations of
// the instance and its managers run without it. Lock order: a sprite's lock, then the creation lock, then the
// sprite manager's lock, then the resource loader's step lock.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AnimationManager;
class AudioManager;
class ContentManager;
class DialogCharacterManager;
class DialogCutsceneManager;
class EvidenceManager;
class FieldCharacterManager;
class FieldCutsceneManager;
class FlagManager;
class PartnerManager;
class SpriteManager;
class XmlReader;

class Case
{
public:
    // Creates an empty Case on first use, whoever asks first. Any thread.
    static Case* GetInstance();
    // The instance if one exists, without creating one (the options screen sets a running case's music volume).
    static Case* FindInstance();
    // Destroys the instance, if there is one, under the creation lock: at shut-down, and when the game screen has
    // unloaded a finished case. A pointer to it held elsewhere is no longer valid.
    static void DeleteInstance();

    Case();
    ~Case();
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    AnimationManager* GetAnimationManager() const { return animationManager.get(); }
    AudioManager* GetAudioManager() const { return audioManager.get(); }
    ContentManager* GetContentManager() const { return contentManager.get(); }
    DialogCharacterManager* GetDialogCharacterManager() const { return dialogCharacterManager.get(); }
    DialogCutsceneManager* GetDialogCutsceneManager() const { return dialogCutsceneManager.get(); }
    EvidenceManager* GetEvidenceManager() const { return evidenceManager.get(); }
    FieldCharacterManager* GetFieldCharacterManager() const { return fieldCharacterManager.get(); }
    FieldCutsceneManager* GetFieldCutsceneManager() const { return fieldCutsceneManager.get(); }
    FlagManager* GetFlagManager() const { return flagManager.get(); }
    PartnerManager* GetPartnerManager() const { return partnerManager.get(); }
    SpriteManager* GetSpriteManager() const { return spriteManager.get(); }

    // The installed case file's name without folder and extension; names the save folder and the seen-dialog list.
    const std::string& GetCaseUuid() const { return caseUuid; }
    void SetCaseUuid(const std::string& uuid) { caseUuid = uuid; }
    // The case has ended (a conversation or a field cutscene ended it, or the player quit); the game screen polls it.
    bool GetIsFinished() const { return isFinished.load(); }
    void SetIsFinished(bool finished) { isFinished.store(finished); }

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

    // The sprite gate. A location asks for its sheets and videos when it is entered: load and delete steps are
    // queued as pending steps of the resource loader, which StartLoadingSprites releases to the main loop. With
    // waitForLoad, the game screen neither updates nor draws the case, and the Case's sprites draw nothing, until
    // the sprites are in: while IsLoadingSprites.
    void LoadSpritesForLocation(const std::string& locationId, bool waitForLoad);
    void StartLoadingSprites();
    bool IsLoadingSprites() const;
    // Steps are queued and not yet released.
    bool AreSpritesQueued() const { return spritesQueued.load(); }
    // The game screen, once the resource loader has no ready step and no image waiting for its texture.
    void ClearSpritesRequested() { spritesRequested.store(false); }
    // Case-unloading thread: queues the deletion of every video and sprite sheet.
    void UnloadResources();
    bool AreResourcesUnloaded() const { return resourcesUnloaded.load(); }

private:
    using ParentLocationLists = std::map<std::string, std::vector<std::string>>;

    static void ReadParentLocationLists(XmlReader& reader, const char* listsName, const char* idName,
                                        ParentLocationLists& lists);
    static std::vector<std::string> FindParentLocationList(const ParentLocationLists& lists, const std::string& id);

    static std::mutex instanceMutex;
    static std::unique_ptr<Case> instance;

    // In the order they are created and deleted.
    std::unique_ptr<AnimationManager> animationManager;
    std::unique_ptr<AudioManager> audioManager;
    std::unique_ptr<ContentManager> contentManager;
    std::unique_ptr<DialogCharacterManager> dialogCharacterManager;
    std::unique_ptr<DialogCutsceneManager> dialogCutsceneManager;
    std::unique_ptr<EvidenceManager> evidenceManager;
    std::unique_ptr<FieldCharacterManager> fieldCharacterManager;
    std::unique_ptr<FieldCutsceneManager> fieldCutsceneManager;
    std::unique_ptr<FlagManager> flagManager;
    std::unique_ptr<PartnerManager> partnerManager;
    std::unique_ptr<SpriteManager> spriteManager;

    // Each is written on one thread and polled on another, and set only after the work it announces is done.
    std::atomic<bool> spritesRequested{false};
    std::atomic<bool> waitForSprites{true};
    std::atomic<bool> spritesQueued{false};
    std::atomic<bool> resourcesUnloaded{false};
    std::atomic<bool> isFinished{false};

    std::string caseUuid;

    ParentLocationLists parentLocationListsBySpriteSheetId;
    ParentLocationLists parentLocationListsByVideoId;
};

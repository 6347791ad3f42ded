// The one object of the case in play: it owns the per-case managers, loads them from "case.xml" in nine stages,
// writes and reads save games, and keeps the lists that tell which locations need which sprite sheets and videos.
// Everything reaches it through Case::GetInstance.
//
// Threads and locks: the creation lock is held only while the instance pointer is tested, created, replaced or
// deleted, and the Case's constructor and destructor (with those of its managers) run under it; the operations of
// the instance and its managers run without it. Lock order: a sprite's lock, then the creation lock, then the
// sprite manager's lock, then the resource loader's step lock. The stage lock guards the stage text alone and is
// never held with the creation lock.
//
// Instances are deleted on the main thread only: a load on the case-loading thread retires the instance it replaces
// (and, when it fails, the half-built one) instead of deleting it, so that a pointer the main thread has just taken
// stays valid until the main thread itself calls DeleteRetiredInstances.
#pragma once

#include <atomic>
#include <cstdint>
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
class CaseArea;
class PendingSave;
class XmlReader;

// What a load reports instead of throwing: success, or failure with the message naming what is wrong and, for a
// case, the stage text under way when it failed ("" when the archive could not be opened).
struct CaseResult
{
    bool succeeded = true;
    std::string message;
    std::string stage;

    static CaseResult Failure(std::string message, std::string stage = "")
    {
        return {false, std::move(message), std::move(stage)};
    }
};

class Case
{
public:
    // The stage texts of a load, in their order.
    static constexpr const char* LoadStages[] = {
        "animations",     "audio", "case information",    "dialog resources", "evidence",
        "field resources", "flags", "partner information", "sprite sheets",
    };

    // Creates an empty Case on first use, whoever asks first. Any thread.
    static Case* GetInstance();
    // The instance if one exists, without creating one (the options screen sets a running case's music volume).
    static Case* FindInstance();
    // Destroys the instance, if there is one, and every retired instance, under the creation lock: at shut-down, and
    // when the game screen has unloaded a finished case. Main thread. A pointer to them held elsewhere is no longer
    // valid.
    static void DeleteInstance();
    // Destroys the instances that loads have replaced or abandoned. Main thread.
    static void DeleteRetiredInstances();

    // The case-loading thread's one call: opens the case archive as the resource loader's case archive and loads
    // its "case.xml" (LoadFromXml). Never throws: a failure comes back with its message and stage, the half-built
    // Case is retired and no Case is current; the archive stays open for the caller to close. The caller then
    // deletes the retired instances on the main thread.
    static CaseResult LoadCaseOnLoadingThread(const std::string& caseFilePath);
    // Replaces the instance by a new Case filled from the open case archive's "case.xml", then raises the
    // case-parsing event on the calling thread. Throws QuillmereException for a malformed or inconsistent case; the
    // partly filled instance then stays current, not loaded, its stage text naming the stage that failed.
    static void LoadFromXml(const std::string& caseFilePath);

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

    const std::string& GetCaseFilePath() const { return caseFilePath; }
    // The archive's file name without folder and extension; names the save folder and the seen-dialog list.
    const std::string& GetCaseUuid() const { return caseUuid; }
    void SetCaseUuid(const std::string& uuid) { caseUuid = uuid; }
    // The area in play; the content manager owns it. None before Reset or a save, and in an empty Case.
    CaseArea* GetCurrentArea() const { return currentArea; }

    // "case.xml" has been read whole and the instance's ids check out. Any thread.
    bool IsLoaded() const { return isLoaded.load(); }
    bool IsFinished() const { return isFinished.load(); }
    bool GetIsFinished() const { return IsFinished(); }
    // Ending the case; the game screen unloads it at its next update.
    void SetIsFinished(bool value) { isFinished.store(value); }
    // Any thread: a copy taken under the stage lock.
    std::string GetLoadStage() const;
    void SetLoadStage(const std::string& stage);

    // The new-game state of the content, the evidence, the field cutscenes and the flags; the partner stays.
    void Reset();
    // The player enters the initial location as at the start of a new game. Main thread.
    void Start();
    // Main thread; nothing happens without a current area.
    void Update(int msDelta);
    void Draw();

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

    // Save games. A save written as new goes into the folder filePath, named by the UUID of its text and the
    // extension; with an empty extension filePath is the whole file name. The case's save folder is created when
    // missing. False, with a line on the error stream, when no area is in play or the file could not be written; the
    // previous file is then as it was. Main thread.
    bool SaveToSaveFile(const std::string& filePath, const std::string& fileExtension, const std::string& saveName);
    // "00000000-0000-0000-0000-000000000000.sav" in the case's save folder, named "Autosave".
    bool SaveAutosave();
    // The current area drawn at thumbnail size, as PNG bytes; empty without a renderer or a current area. Main thread.
    std::vector<uint8_t> TakeScreenshot();
    // Reads the save's "Case" element whole and checks it against this case before anything is applied: a malformed
    // save, or one naming an area, location, conversation or evidence item the case lacks, changes nothing and comes
    // back as a failure. On the main thread a good save is applied at once; on another thread (right after a load)
    // it is kept until the main thread calls ApplyPendingSave, so that the location it enters asks for its sprites
    // and registers its listeners on the main thread.
    CaseResult LoadFromSaveFile(const std::string& filePath);
    bool HasPendingSave() const;
    // Main thread. Applies the checked save kept by LoadFromSaveFile, if any.
    CaseResult ApplyPendingSave();

private:
    using ParentLocationLists = std::map<std::string, std::vector<std::string>>;

    static void ReadParentLocationLists(XmlReader& reader, const char* listsName, const char* idName,
                                        ParentLocationLists& lists);
    static std::vector<std::string> FindParentLocationList(const ParentLocationLists& lists, const std::string& id);

    // Retires the current instance and makes a new one current.
    static Case* ReplaceInstance();
    void LoadCaseXml(const std::string& caseFilePath);
    // Fails the load when the ids where a new game begins name nothing.
    void CheckInitialIds() const;
    CaseResult ApplySave(PendingSave& save);

    static std::mutex instanceMutex;
    static std::unique_ptr<Case> instance;
    static std::vector<std::unique_ptr<Case>> retiredInstances;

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

    std::string caseFilePath;
    std::string caseUuid;
    CaseArea* currentArea = nullptr;

    mutable std::mutex loadStageMutex;
    std::string loadStage;

    // Kept by the case-loading thread, taken by the main thread.
    mutable std::mutex pendingSaveMutex;
    std::unique_ptr<PendingSave> pendingSave;

    // Each is written on one thread and polled on another, and set only after the work it announces is done.
    std::atomic<bool> isLoaded{false};
    std::atomic<bool> isFinished{false};
    std::atomic<bool> spritesRequested{false};
    std::atomic<bool> waitForSprites{true};
    std::atomic<bool> spritesQueued{false};
    std::atomic<bool> resourcesUnloaded{false};

    ParentLocationLists parentLocationListsBySpriteSheetId;
    ParentLocationLists parentLocationListsByVideoId;
};

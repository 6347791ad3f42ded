// The Case instance under its creation lock, loading "case.xml" in its stages, its managers, its parent-location
// lists and its save games.
#include "case/Case.h"

#include "case/AnimationManager.h"
#include "case/AudioManager.h"
#include "case/ContentManager.h"
#include "case/DialogCharacterManager.h"
#include "case/DialogCutsceneManager.h"
#include "case/EvidenceManager.h"
#include "case/FieldCharacterManager.h"
#include "case/FieldCutsceneManager.h"
#include "case/FlagManager.h"
#include "case/PartnerManager.h"
#include "case/SaveGame.h"
#include "case/SpriteManager.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"

#include <cstdio>
#include <exception>
#include <new>

// Creates, replaces and retires the current Case, fills it from "case.xml" and passes its frame
// calls on to the area in play. A load runs LoadCaseOnLoadingThread, LoadFromXml, then
// LoadCaseXml, which hands one reader to the managers in turn; each step records its stage text,
// so a failure can be reported by stage. After a load, currentArea is still null until Reset or an
// applied save sets it, and until then Update, Draw and saving do nothing useful. Functions that
// touch the static instance pointers take instanceMutex and release it before the Case itself is
// worked on.
std::mutex Case::instanceMutex;
std::unique_ptr<Case> Case::instance;
// Guarded by instanceMutex like the current instance. It grows with each replaced or failed Case
// and is emptied only by DeleteInstance and DeleteRetiredInstances.
std::vector<std::unique_ptr<Case>> Case::retiredInstances;

Case* Case::GetInstance()
{
    std::lock_guard lock(instanceMutex);
    if (!instance)
    {
        // A Case made here is empty: IsLoaded is false and there is no current area. The
        // constructor runs with instanceMutex held, and std::mutex is not recursive, so no
        // manager's constructor may call GetInstance or FindInstance.
        instance = std::make_unique<Case>();
    }
    return instance.get();
}

Case* Case::FindInstance()
{
    std::lock_guard lock(instanceMutex);
    return instance.get();
}

void Case::DeleteInstance()
{
    std::lock_guard lock(instanceMutex);
    // The destructors of the Case and its managers run here under the lock, so they must not ask
    // for the instance either.
    instance.reset();
    retiredInstances.clear();
}

void Case::DeleteRetiredInstances()
{
    std::lock_guard lock(instanceMutex);
    retiredInstances.clear();
}

Case* Case::ReplaceInstance()
{
    std::lock_guard lock(instanceMutex);
    if (instance)
    {
        // The old Case is moved, not destroyed, so pointers to it stay valid. If making the new
        // one throws, the instance is left null and the old Case is still in the retired list.
        retiredInstances.push_back(std::move(instance));
    }
    instance = std::make_unique<Case>();
    return instance.get();
}

CaseResult Case::LoadCaseOnLoadingThread(const std::string& caseFilePath)
{
    if (!ResourceLoader::GetInstance()->LoadCachedCase(caseFilePath))
    {
        // Returns before ReplaceInstance has run, so a Case that was current stays current and the
        // stage is empty.
        return CaseResult::Failure("Couldn't open case file " + caseFilePath, "");
    }
    std::string message;
    try
    {
        LoadFromXml(caseFilePath);
        return {};
    }
    catch (const std::bad_alloc&)
    {
        // This handler has to come before the one for std::exception, the base class of
        // std::bad_alloc, which would otherwise catch it first.
        message = "Out of memory while loading the case.";
    }
    catch (const std::exception& error)
    {
        message = error.what();
    }
    catch (...)
    {
        message = "Unknown error while loading the case.";
    }
    // The instance is the one LoadFromXml made; its stage names where the load stopped. The stage lock is never
    // taken under the creation lock.
    std::unique_ptr<Case> failed;
    {
        std::lock_guard lock(instanceMutex);
        // Moving the pointer out leaves no current instance: from here FindInstance gives null and
        // GetInstance would make a new empty Case.
        failed = std::move(instance);
    }
    // The pointer is null when the new Case could not even be constructed; the stage is then
    // empty.
    const std::string stage = failed ? failed->GetLoadStage() : std::string();
    if (failed)
    {
        std::lock_guard lock(instanceMutex);
        retiredInstances.push_back(std::move(failed));
    }
    return CaseResult::Failure(message, stage);
}

void Case::LoadFromXml(const std::string& caseFilePath)
{
    Case* loading = ReplaceInstance();
    if (IsMainThread())
    {
        // Only the Cases replaced earlier are destroyed; the new one is current, not retired, so
        // the loading pointer stays valid.
        DeleteRetiredInstances();
    }
    loading->LoadCaseXml(caseFilePath);
    // Raised after LoadCaseXml has returned, so listeners find IsLoaded true, but no current area
    // yet.
    EventProviders::CaseParsingEventListeners.Raise(
        [](CaseParsingEventListener& listener) { listener.OnCaseParsingComplete("case.xml"); });
}

void Case::LoadCaseXml(const std::string& filePath)
{
    resourcesUnloaded.store(false);
    caseFilePath = filePath;
    // Must be set before the next call, which looks up the seen-dialog list by it.
    caseUuid = FileFunctions::GetFileNameWithoutExtension(filePath);
    FileFunctions::LoadDialogSeenList(caseUuid);

    XmlReader reader("case.xml", gCaseDocumentLimits);
    reader.StartElement("Case");
    // Each stage finds its elements by name among the children of "Case", whatever their order.
    const auto stage = [&](int index) { SetLoadStage(LoadStages[index]); };
    // The index picks the text in LoadStages, so the two orders must match. For example, a throw
    // from the evidence manager comes after stage(4) and is reported as "evidence".
    stage(0);
    animationManager->LoadFromXml(reader);
    stage(1);
    audioManager->LoadFromXml(reader);
    stage(2);
    contentManager->LoadFromXml(reader);
    // Called while stage 2 is set, so a bad initial id is reported under "case information".
    CheckInitialIds();
    stage(3);
    dialogCharacterManager->LoadFromXml(reader);
    dialogCutsceneManager->LoadFromXml(reader);
    stage(4);
    evidenceManager->LoadFromXml(reader);
    stage(5);
    fieldCharacterManager->LoadFromXml(reader);
    fieldCutsceneManager->LoadFromXml(reader);
    stage(6);
    flagManager->LoadFromXml(reader);
    stage(7);
    partnerManager->LoadFromXml(reader);
    stage(8);
    spriteManager->LoadFromXml(reader);
    LoadParentLocationListsFromXml(reader);
    reader.EndElement();
    // Runs once the managers and the parent-location lists are filled. A throw here is still
    // reported under the last stage, "sprite sheets".
    contentManager->CheckLocationReferences();
    // Stored last, so a thread that reads true also sees the data written before it.
    isLoaded.store(true);
}

void Case::CheckInitialIds() const
{
    const std::string& areaId = contentManager->GetInitialAreaId();
    if (!contentManager->HasArea(areaId))
    {
        throw QuillmereException("The initial area \"" + areaId + "\" is not in the case.");
    }
    const std::string& locationId = contentManager->GetInitialLocationId();
    if (!contentManager->HasLocation(locationId))
    {
        throw QuillmereException("The initial location \"" + locationId + "\" is not in the case.");
    }
}

std::string Case::GetLoadStage() const
{
    std::lock_guard lock(loadStageMutex);
    return loadStage;
}

void Case::SetLoadStage(const std::string& stage)
{
    std::lock_guard lock(loadStageMutex);
    loadStage = stage;
}

void Case::Reset()
{
    contentManager->Reset();
    evidenceManager->Reset();
    fieldCutsceneManager->Reset();
    flagManager->Reset();
    isFinished.store(false);
    SetLoadStage("");
    // Looked up after the content has been reset. This only selects the area; Start then enters
    // the initial location, and does nothing if Reset has not run.
    currentArea = contentManager->GetAreaFromId(contentManager->GetInitialAreaId());
}

void Case::Start()
{
    if (currentArea != nullptr)
    {
        currentArea->SetCurrentLocationById(contentManager->GetInitialLocationId(), false);
    }
}

void Case::Update(int msDelta)
{
    if (currentArea != nullptr)
    {
        currentArea->Update(msDelta);
    }
}

void Case::Draw()
{
    if (currentArea != nullptr)
    {
        currentArea->Draw();
    }
}

bool Case::SaveToSaveFile(const std::string& filePath, const std::string& fileExtension, const std::string& saveName)
{
    // With an empty extension the folder is cut from the file name: "a/b/c.sav" gives "a/b/".
    // Without a slash, rfind returns npos, adding 1 wraps to 0, and the empty folder skips the
    // creation.
    const std::string folder = fileExtension.empty() ? filePath.substr(0, filePath.rfind('/') + 1) : filePath;
    if (!folder.empty() && !platform::CreateFolders(folder))
    {
        std::fprintf(stderr, "Couldn't create the save folder %s.\n", folder.c_str());
        return false;
    }
    if (currentArea == nullptr)
    {
        std::fprintf(stderr, "Couldn't write the save game %s: no area is in play.\n", filePath.c_str());
        return false;
    }
    try
    {
        // A writer left by an exception never commits: the previous file stays.
        XmlWriter writer(filePath, fileExtension);
        SaveGame::Write(*this, writer, saveName, TakeScreenshot());
        if (!writer.Commit())
        {
            std::fprintf(stderr, "Couldn't write the save game %s.\n", writer.GetFilePath().c_str());
            return false;
        }
        return true;
    }
    catch (const QuillmereException& error)
    {
        std::fprintf(stderr, "Couldn't write the save game %s: %s\n", filePath.c_str(), error.what());
        return false;
    }
}

bool Case::SaveAutosave()
{
    // The empty extension makes the path the whole file name, so each autosave goes to the same
    // file. The parts are joined without a separator, so the folder path must end in a slash.
    return SaveToSaveFile(FileFunctions::GetSaveFolderPathForCase(caseUuid) + SaveGame::AutosaveFileName, "",
                          SaveGame::AutosaveName);
}

std::vector<uint8_t> Case::TakeScreenshot()
{
    return SaveGame::TakeScreenshot(currentArea);
}

CaseResult Case::LoadFromSaveFile(const std::string& filePath)
{
    std::unique_ptr<PendingSave> save;
    try
    {
        // The constructor reads and checks the save; when it throws, nothing in this Case has been
        // changed.
        save = std::make_unique<PendingSave>(filePath, *this);
    }
    catch (const QuillmereException& error)
    {
        return CaseResult::Failure("Couldn't load the save game " + filePath + ": " + error.what());
    }
    if (IsMainThread())
    {
        return ApplySave(*save);
    }
    std::lock_guard lock(pendingSaveMutex);
    // A save still waiting here is dropped in favour of the newer one.
    pendingSave = std::move(save);
    return {};
}

bool Case::HasPendingSave() const
{
    std::lock_guard lock(pendingSaveMutex);
    return pendingSave != nullptr;
}

CaseResult Case::ApplyPendingSave()
{
    std::unique_ptr<PendingSave> save;
    {
        std::lock_guard lock(pendingSaveMutex);
        // Taken out under the lock and applied after its release, so the mutex is not held while
        // the location is entered. A second call finds null and reports success.
        save = std::move(pendingSave);
    }
    return save ? ApplySave(*save) : CaseResult{};
}

CaseResult Case::ApplySave(PendingSave& save)
{
    try
    {
        // If ApplyTo throws, the assignment does not happen: currentArea, the finished flag and
        // the stage text keep their values.
        currentArea = save.ApplyTo(*this);
    }
    catch (const QuillmereException& error)
    {
        // The check has read every element the case data reads; only the location's own reading can still refuse.
        return CaseResult::Failure("Couldn't apply the save game " + save.GetFilePath() + ": " + error.what());
    }
    isFinished.store(false);
    SetLoadStage("");
    return {};
}

Case::Case()
    : animationManager(std::make_unique<AnimationManager>(ManagerSource::Case)),
      audioManager(std::make_unique<AudioManager>()),
      contentManager(std::make_unique<ContentManager>()),
      dialogCharacterManager(std::make_unique<DialogCharacterManager>()),
      dialogCutsceneManager(std::make_unique<DialogCutsceneManager>()),
      evidenceManager(std::make_unique<EvidenceManager>()),
      fieldCharacterManager(std::make_unique<FieldCharacterManager>()),
      fieldCutsceneManager(std::make_unique<FieldCutsceneManager>()),
      flagManager(std::make_unique<FlagManager>()),
      partnerManager(std::make_unique<PartnerManager>()),
      spriteManager(std::make_unique<SpriteManager>(ManagerSource::Case))
{
}

Case::~Case()
{
    // The managers go in the order they were made, not in the reverse order members would.
    animationManager.reset();
    audioManager.reset();
    contentManager.reset();
    dialogCharacterManager.reset();
    dialogCutsceneManager.reset();
    evidenceManager.reset();
    fieldCharacterManager.reset();
    fieldCutsceneManager.reset();
    flagManager.reset();
    partnerManager.reset();
    spriteManager.reset();
}

void Case::SaveDialogState()
{
    // The content and field cutscenes are not part of the snapshot. RestoreDialogState must cover
    // the same three managers.
    evidenceManager->SaveState();
    flagManager->SaveState();
    partnerManager->SaveState();
}

void Case::RestoreDialogState()
{
    evidenceManager->RestoreState();
    flagManager->RestoreState();
    partnerManager->RestoreState();
}

void Case::LoadParentLocationListsFromXml(XmlReader& reader)
{
    ReadParentLocationLists(reader, "ParentLocationListsBySpriteSheetId", "SpriteSheetId",
                            parentLocationListsBySpriteSheetId);
    ReadParentLocationLists(reader, "ParentLocationListsByVideoId", "VideoId", parentLocationListsByVideoId);
}

void Case::ReadParentLocationLists(XmlReader& reader, const char* listsName, const char* idName,
                                   ParentLocationLists& lists)
{
    reader.StartElement(listsName);
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // The reference stays valid through the inner loop because std::map does not move its
        // entries. An id listed twice, with one and then two locations, ends with three.
        std::vector<std::string>& locations = lists[reader.ReadTextElement(idName)];
        reader.StartElement("LocationList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            locations.push_back(reader.ReadTextElement("LocationId"));
        }
        // Closes "LocationList" so that the reader is back in the outer entry before the next one
        // is sought.
        reader.EndElement();
    }
    reader.EndElement();
}

std::vector<std::string> Case::GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId) const
{
    return FindParentLocationList(parentLocationListsBySpriteSheetId, spriteSheetId);
}

std::vector<std::string> Case::GetParentLocationListForVideoId(const std::string& videoId) const
{
    return FindParentLocationList(parentLocationListsByVideoId, videoId);
}

std::vector<std::string> Case::FindParentLocationList(const ParentLocationLists& lists, const std::string& id)
{
    const auto entry = lists.find(id);
    // An unknown id and an id listed with no locations look the same to the caller.
    return entry == lists.end() ? std::vector<std::string>() : entry->second;
}

void Case::LoadSpritesForLocation(const std::string& locationId, bool waitForLoad)
{
    // Stored before the request flag, so a poller that sees the request also sees the right wait
    // setting.
    waitForSprites.store(waitForLoad);
    spritesRequested.store(true);
    std::printf("Loading sprites for location \"%s\".\n", locationId.c_str());
    std::fflush(stdout);
    spriteManager->LoadImagesForLocation(locationId);
    animationManager->LoadVideosForLocation(locationId);
    // Set after both managers have queued their steps, so AreSpritesQueued does not announce a
    // half-queued location.
    spritesQueued.store(true);
}

void Case::StartLoadingSprites()
{
    // Cleared before the flush; clearing it afterwards could wipe out a request queued in the
    // meantime.
    spritesQueued.store(false);
    ResourceLoader::GetInstance()->FlushSteps();
}

bool Case::IsLoadingSprites() const
{
    // Without waiting the answer is false at once. With it, true holds until ClearSpritesRequested
    // has been called and the loader has no image left to finish.
    return waitForSprites.load() && (spritesRequested.load() || ResourceLoader::GetInstance()->HasImagesToFinish());
}

void Case::UnloadResources()
{
    animationManager->DeleteAllVideos();
    spriteManager->DeleteAllImages();
    // Set last, so a thread polling it sees true only after both deletions were requested; the
    // next LoadCaseXml starts from false.
    resourcesUnloaded.store(true);
}

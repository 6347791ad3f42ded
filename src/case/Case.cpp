// The Case instance under its creation lock, its managers and its parent-location lists.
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
#include "case/SpriteManager.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"

#include <cstdio>

std::mutex Case::instanceMutex;
std::unique_ptr<Case> Case::instance;

Case* Case::GetInstance()
{
    std::lock_guard lock(instanceMutex);
    if (!instance)
    {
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
    instance.reset();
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
        std::vector<std::string>& locations = lists[reader.ReadTextElement(idName)];
        reader.StartElement("LocationList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            locations.push_back(reader.ReadTextElement("LocationId"));
        }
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
    return entry == lists.end() ? std::vector<std::string>() : entry->second;
}

void Case::LoadSpritesForLocation(const std::string& locationId, bool waitForLoad)
{
    waitForSprites.store(waitForLoad);
    spritesRequested.store(true);
    std::printf("Loading sprites for location \"%s\".\n", locationId.c_str());
    std::fflush(stdout);
    spriteManager->LoadImagesForLocation(locationId);
    animationManager->LoadVideosForLocation(locationId);
    spritesQueued.store(true);
}

void Case::StartLoadingSprites()
{
    spritesQueued.store(false);
    ResourceLoader::GetInstance()->FlushSteps();
}

bool Case::IsLoadingSprites() const
{
    return waitForSprites.load() && (spritesRequested.load() || ResourceLoader::GetInstance()->HasImagesToFinish());
}

void Case::UnloadResources()
{
    animationManager->DeleteAllVideos();
    spriteManager->DeleteAllImages();
    resourcesUnloaded.store(true);
}

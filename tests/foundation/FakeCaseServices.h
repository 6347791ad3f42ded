// A stand-in for the case data behind the foundation's case services: tables that a test fills, and a record of the
// footstep sounds asked for.
#pragma once

#include "foundation/CaseServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeCaseServices : public CaseServices
{
public:
    // Loading and deleting do nothing, so the tables stay as the test filled them whatever sheets
    // the code under test loads or drops.
    void LoadCaseSpriteSheet(const std::string&, const void*) override {}
    void DeleteCaseSpriteSheet(const std::string&, const void*) override {}

    Image* GetSpriteSheetImage(ManagerSource source, const std::string& spriteSheetId) override
    {
        // Counted before the search, so a miss counts as well. A test can tell from the counter
        // whether an answer was asked for again.
        ++sheetLookups;
        // The source is part of the key: the same id under two sources is two entries, and a
        // lookup under the wrong source gives null.
        const auto entry = sheetImages.find({source, spriteSheetId});
        return entry == sheetImages.end() ? nullptr : entry->second;
    }
    Sprite* GetSprite(ManagerSource source, const std::string& spriteId) override
    {
        ++spriteLookups;
        const auto entry = sprites.find({source, spriteId});
        return entry == sprites.end() ? nullptr : entry->second;
    }
    bool IsLoadingCaseSprites() override { return loadingCaseSprites; }
    std::vector<std::string> GetParentLocationListForSpriteSheetId(const std::string& spriteSheetId) override
    {
        return Find(sheetParents, spriteSheetId);
    }
    std::vector<std::string> GetParentLocationListForVideoId(const std::string& videoId) override
    {
        return Find(videoParents, videoId);
    }
    std::string GetCurrentPartnerId() override { return currentPartnerId; }
    void PlayFootstepSound(const std::string& surface, double volume) override
    {
        // Kept in order of the calls, repeats included, with the volume exactly as it was passed.
        footsteps.emplace_back(surface, volume);
    }

    // The images here and the sprites below are borrowed. The fake never deletes them, so the test
    // must keep them alive for as long as they may be looked up.
    std::map<std::pair<ManagerSource, std::string>, Image*> sheetImages;
    std::map<std::pair<ManagerSource, std::string>, Sprite*> sprites;
    bool loadingCaseSprites = false;
    std::map<std::string, std::vector<std::string>> sheetParents;
    std::map<std::string, std::vector<std::string>> videoParents;
    std::string currentPartnerId;
    std::vector<std::pair<std::string, double>> footsteps;
    int sheetLookups = 0;
    int spriteLookups = 0;

private:
    // An unknown id gives an empty list, the same answer as an id entered with no parents.
    // Searching with find rather than operator[] keeps a lookup from adding entries to the table.
    static std::vector<std::string> Find(const std::map<std::string, std::vector<std::string>>& table,
                                         const std::string& id)
    {
        const auto entry = table.find(id);
        return entry == table.end() ? std::vector<std::string>() : entry->second;
    }
};

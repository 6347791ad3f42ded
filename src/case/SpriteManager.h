// The sprites of one owner by id (the Case's, or the shared ones of the user interface), the sprite-sheet images they
// are cut from, and each sheet's path in the archives. The Case's sheets are loaded and deleted location by location
// through the resource loader's steps, which the main loop runs one per frame.
//
// Threads and locks: LoadFromXml runs on the case-loading thread, DeleteAllImages on the case-unloading thread, the
// rest on the main thread, and GetImageFromSpriteSheetId on any thread that asks a sprite for its image. The lock
// guards the sheet images only; the sprite and path maps change only while the manager is filled. Lock order: a
// sprite's lock before this lock, this lock before the resource loader's step lock; the manager never takes a
// sprite's lock while holding its own. A sheet file is read and decoded before the lock is taken.
#pragma once

#include "foundation/CaseServices.h"
#include "foundation/Rectangle.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Image;
class Sprite;
class XmlReader;

class SpriteManager
{
public:
    explicit SpriteManager(ManagerSource source);
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // Reads "SpriteManager" of "case.xml"; no sheet is loaded. Every sprite gets this manager's source.
    void LoadFromXml(XmlReader& reader);

    // Null for an empty or unknown id.
    Sprite* GetSpriteFromId(const std::string& id) const;
    // A sprite of the sheet, built in code. A sprite replaced by a later one of the same id (here or in the case
    // file) stays valid, for whoever resolved it, until the manager goes.
    void AddSprite(const std::string& id, const std::string& spriteSheetId, Rectangle clipRect);

    // The loaded image of the sheet, or null.
    Image* GetImageFromSpriteSheetId(const std::string& spriteSheetId);
    // Stores an image already loaded, deleting one stored under the id before.
    void AddImage(const std::string& spriteSheetId, std::unique_ptr<Image> image);
    // Reads the sheet's image from the archives (common first) and stores it, replacing one stored before; a sheet
    // without a path or file is stored without an image.
    void LoadImageFromFilePath(const std::string& spriteSheetId);
    // Deletes the sheet's image and forgets the sheet; an id never loaded changes nothing.
    void DeleteImage(const std::string& spriteSheetId);
    // Whenever an image is deleted or replaced, every sprite of the sheet forgets it first, so that nothing is ever
    // drawn from a freed sheet.

    // Queues a load step for every sheet the location needs and does not have ready, and a delete step for every
    // loaded sheet it no longer needs: needed are the sheets whose parent locations name the location,
    // "CommonFiles" or the current partner. The resource loader keeps one pending step of each kind per sheet.
    void LoadImagesForLocation(const std::string& locationId);
    // Queues a delete step for every sheet of the sheet images; the images go when the steps run.
    void DeleteAllImages();

    ManagerSource GetSource() const { return source; }

private:
    // Keeps the sprite under the id; one it replaces stays alive in retiredSprites.
    void StoreSprite(const std::string& id, std::unique_ptr<Sprite> sprite);
    // Takes the sprites' own locks: never called while holding this manager's lock.
    void ForgetSheetInSprites(const std::string& spriteSheetId);
    // Stores the image under the lock, then deletes the one it replaces once the sprites have forgotten it.
    void ReplaceImage(const std::string& spriteSheetId, std::unique_ptr<Image> image);

    std::map<std::string, std::unique_ptr<Sprite>> spritesById;
    std::vector<std::unique_ptr<Sprite>> retiredSprites;
    std::map<std::string, std::string> sheetPathsById;
    ManagerSource source;

    std::mutex lock;
    // An entry may hold no image: a sheet whose file could not be read.
    std::map<std::string, std::unique_ptr<Image>> sheetImagesById;
};

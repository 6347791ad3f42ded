// Sprites by id, sheet images under the manager's lock, and the load and delete steps per location.
#include "case/SpriteManager.h"

#include "case/Case.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "foundation/XmlReader.h"

// Keeps sprites and sheet images in separate maps joined only by the sheet id, so sprites exist
// from the moment the case is read while their images come and go. LoadImagesForLocation and
// DeleteAllImages change no image themselves: they queue steps with the resource loader, handing
// over this manager as the one the step is for. Images enter through ReplaceImage and leave
// through it or DeleteImage, and both follow one order: take the image out of the map under the
// lock, release the lock, make the sprites forget the sheet, then let the image die.
SpriteManager::SpriteManager(ManagerSource source) : source(source)
{
}

SpriteManager::~SpriteManager()
{
    // Steps still queued would load into, or delete from, a manager that is gone.
    if (ResourceLoader* loader = ResourceLoader::FindInstance())
    {
        // The loader may already be gone when a manager is destroyed, hence the lookup that can
        // give null instead of GetInstance.
        loader->ForgetStepsOf(this);
    }
    std::lock_guard guard(lock);
    spritesById.clear();
    retiredSprites.clear();
    // Images still here were never given a delete step (the shared manager's); an image destroyed off the main
    // thread hands its texture to the main thread.
    sheetImagesById.clear();
}

void SpriteManager::LoadFromXml(XmlReader& reader)
{
    reader.StartElement("SpriteManager");
    reader.StartElement("SpriteByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        // The id has to be read first, because the Sprite constructor reads on from the same
        // reader.
        const std::string id = reader.ReadTextElement("Id");
        auto sprite = std::make_unique<Sprite>(reader);
        sprite->SetManagerSource(source);
        StoreSprite(id, std::move(sprite));
    }
    reader.EndElement();

    reader.StartElement("SpriteSheetIdToFilePathHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        const std::string spriteSheetId = reader.ReadTextElement("SpriteSheetId");
        // A sheet id listed twice keeps the later path.
        sheetPathsById[spriteSheetId] = reader.ReadTextElement("FilePath");
    }
    reader.EndElement();
    reader.EndElement();
}

Sprite* SpriteManager::GetSpriteFromId(const std::string& id) const
{
    if (id.empty())
    {
        return nullptr;
    }
    const auto entry = spritesById.find(id);
    return entry == spritesById.end() ? nullptr : entry->second.get();
}

void SpriteManager::AddSprite(const std::string& id, const std::string& spriteSheetId, Rectangle clipRect)
{
    StoreSprite(id, std::make_unique<Sprite>(spriteSheetId, clipRect, source));
}

void SpriteManager::StoreSprite(const std::string& id, std::unique_ptr<Sprite> sprite)
{
    // Indexing creates an empty entry for a new id, so only a real predecessor is retired and
    // retiredSprites never holds null.
    std::unique_ptr<Sprite>& entry = spritesById[id];
    if (entry)
    {
        retiredSprites.push_back(std::move(entry));
    }
    entry = std::move(sprite);
}

Image* SpriteManager::GetImageFromSpriteSheetId(const std::string& spriteSheetId)
{
    std::lock_guard guard(lock);
    const auto entry = sheetImagesById.find(spriteSheetId);
    // Null covers both an unknown sheet and an entry stored without an image. The map keeps
    // ownership of what is returned.
    return entry == sheetImagesById.end() ? nullptr : entry->second.get();
}

void SpriteManager::AddImage(const std::string& spriteSheetId, std::unique_ptr<Image> image)
{
    ReplaceImage(spriteSheetId, std::move(image));
}

void SpriteManager::LoadImageFromFilePath(const std::string& spriteSheetId)
{
    const auto path = sheetPathsById.find(spriteSheetId);
    std::unique_ptr<Image> image;
    if (path != sheetPathsById.end())
    {
        image = ResourceLoader::GetInstance()->LoadImage(path->second);
    }
    ReplaceImage(spriteSheetId, std::move(image));
}

void SpriteManager::ReplaceImage(const std::string& spriteSheetId, std::unique_ptr<Image> image)
{
    // Declared outside the locked block so that the old image outlives it and is freed only on
    // return, after the sprites have let go.
    std::unique_ptr<Image> replaced;
    {
        std::lock_guard guard(lock);
        std::unique_ptr<Image>& entry = sheetImagesById[spriteSheetId];
        replaced = std::move(entry);
        entry = std::move(image);
    }
    if (replaced)
    {
        ForgetSheetInSprites(spriteSheetId);
    }
}

void SpriteManager::DeleteImage(const std::string& spriteSheetId)
{
    std::unique_ptr<Image> deleted;
    {
        std::lock_guard guard(lock);
        const auto entry = sheetImagesById.find(spriteSheetId);
        if (entry == sheetImagesById.end())
        {
            return;
        }
        deleted = std::move(entry->second);
        sheetImagesById.erase(entry);
    }
    if (deleted)
    {
        ForgetSheetInSprites(spriteSheetId);
    }
}

void SpriteManager::ForgetSheetInSprites(const std::string& spriteSheetId)
{
    // The image is out of the map already, so a sprite that looks again finds nothing.
    for (const auto& [id, sprite] : spritesById)
    {
        if (sprite && sprite->GetSpriteSheetImageId() == spriteSheetId)
        {
            sprite->ForgetSpriteSheetImage();
        }
    }
    // Retired sprites may still be held by whoever resolved them, so they must drop the sheet as
    // well.
    for (const std::unique_ptr<Sprite>& sprite : retiredSprites)
    {
        if (sprite->GetSpriteSheetImageId() == spriteSheetId)
        {
            sprite->ForgetSpriteSheetImage();
        }
    }
}

void SpriteManager::LoadImagesForLocation(const std::string& locationId)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (const auto& [id, sprite] : spritesById)
    {
        if (!sprite)
        {
            continue;
        }
        bool needsLoad = false;
        bool needsUnload = false;
        sprite->GetLoadUnloadNeed(locationId, needsLoad, needsUnload);
        // Loading wins if a sprite reports both needs.
        if (needsLoad)
        {
            loader->AddImageIdToLoadList(sprite->GetSpriteSheetImageId(), this);
        }
        else if (needsUnload)
        {
            loader->AddImageIdToDeleteList(sprite->GetSpriteSheetImageId(), this);
        }
    }
}

void SpriteManager::DeleteAllImages()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    // Held across the queuing, which leaves the map as it is, so the iteration stays valid.
    std::lock_guard guard(lock);
    for (const auto& [spriteSheetId, image] : sheetImagesById)
    {
        loader->AddImageIdToDeleteList(spriteSheetId, this);
    }
}

// Looks the sprite up once and keeps it in the caller's pointer. A failed lookup leaves null
// there, so the next call tries again; a sprite already kept is returned even if its id has since
// been given to another.
Sprite* ResolveCaseSprite(Sprite*& kept, const std::string& spriteId)
{
    if (kept == nullptr)
    {
        kept = Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(spriteId);
    }
    return kept;
}

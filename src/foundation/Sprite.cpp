// Sprites: the lazily kept sheet image, the load need of a sheet per location, and the clipped and tinted draws.
#include "foundation/Sprite.h"

#include "foundation/Image.h"
#include "foundation/LocationResidency.h"
#include "foundation/XmlReader.h"

#include <cmath>

// Draws one rectangle of a sprite sheet and works out whether that sheet is needed in a location.
// Every draw method funnels into DrawSheetRectangle, which gets the image from GetSpriteSheetImage
// and skips the draw when there is none. That getter fills the kept pointer, while
// ForgetSpriteSheetImage and GetLoadUnloadNeed clear it, all under the lock. IsReady and
// GetLoadUnloadNeed look the image up afresh, so their answers don't depend on an earlier draw.
Sprite::Sprite(XmlReader& reader)
{
    reader.StartElement("Sprite");
    spriteSheetImageId = reader.ReadTextElement("SpriteSheetImageId");
    reader.StartElement("SpriteClipRect");
    clipRect = Rectangle(&reader);
    reader.EndElement();
    reader.EndElement();
}

Sprite::Sprite(const std::string& spriteSheetImageId, Rectangle clipRect, ManagerSource owner)
    : spriteSheetImageId(spriteSheetImageId), clipRect(clipRect), owner(owner)
{
}

Image* Sprite::FindSpriteSheetImage() const
{
    CaseServices* services = CaseServices::Get();
    return services != nullptr ? services->GetSpriteSheetImage(owner, spriteSheetImageId) : nullptr;
}

Image* Sprite::GetSpriteSheetImage()
{
    // Tested before the kept pointer is consulted, so a case sprite yields null during loading
    // even if it already holds an image.
    if (owner == ManagerSource::Case)
    {
        CaseServices* services = CaseServices::Get();
        if (services != nullptr && services->IsLoadingCaseSprites())
        {
            return nullptr;
        }
    }
    std::lock_guard guard(lock);
    // A failed lookup leaves the pointer null and is repeated on the next call, so a sheet that is
    // loaded later is picked up without any notification.
    if (cachedSheetImage == nullptr)
    {
        cachedSheetImage = FindSpriteSheetImage();
    }
    return cachedSheetImage;
}

bool Sprite::IsReady()
{
    std::lock_guard guard(lock);
    const Image* image = FindSpriteSheetImage();
    return image != nullptr && image->IsReady();
}

void Sprite::ForgetSpriteSheetImage()
{
    std::lock_guard guard(lock);
    cachedSheetImage = nullptr;
}

void Sprite::GetLoadUnloadNeed(const std::string& locationId, bool& needsLoad, bool& needsUnload)
{
    needsLoad = false;
    needsUnload = false;
    CaseServices* services = CaseServices::Get();
    if (services == nullptr)
    {
        // Without case services both answers stay false, so the sheet is neither loaded nor
        // unloaded.
        return;
    }
    const bool needed = IsNeededInLocation(services->GetParentLocationListForSpriteSheetId(spriteSheetImageId),
                                           locationId, services->GetCurrentPartnerId());
    std::lock_guard guard(lock);
    const Image* image = FindSpriteSheetImage();
    const bool loaded = image != nullptr && image->IsReady();
    // When need and state agree, both flags stay false; an image that exists but isn't ready
    // counts as not loaded.
    if (needed && !loaded)
    {
        needsLoad = true;
    }
    else if (!needed && loaded)
    {
        needsUnload = true;
        cachedSheetImage = nullptr;
    }
}

void Sprite::DrawSheetRectangle(Vector2 position, Rectangle sheetRectangle, bool flipHorizontally, double scale,
                                Color color)
{
    Image* sheet = GetSpriteSheetImage();
    if (sheet == nullptr)
    {
        return;
    }
    // Truncation goes toward zero: (10.7, -3.2) becomes (10, -3), where rounding down would give
    // -4.
    const Vector2 wholePixels(std::trunc(position.x), std::trunc(position.y));
    sheet->DrawClipped(wholePixels, sheetRectangle, flipHorizontally, false, scale, color);
}

void Sprite::DrawScaled(Vector2 position, Color color, double scale, bool flipHorizontally)
{
    DrawSheetRectangle(position, clipRect, flipHorizontally, scale, color);
}

void Sprite::DrawTinted(Vector2 position, Color color)
{
    DrawScaled(position, color, 1, false);
}

void Sprite::Draw(Vector2 position)
{
    DrawScaled(position, Color::White, 1, false);
}

void Sprite::DrawClippedTinted(Vector2 position, Rectangle clipRect, bool flipHorizontally, Color color)
{
    // The parameter hides the member of the same name, hence this->. A sprite at (64, 32) on its
    // sheet, asked for (8, 4, 16, 16), draws the sheet's (72, 36, 16, 16).
    const Rectangle sheetRectangle(this->clipRect.x + clipRect.x, this->clipRect.y + clipRect.y, clipRect.width,
                                   clipRect.height);
    DrawSheetRectangle(position, sheetRectangle, flipHorizontally, 1, color);
}

void Sprite::DrawClippedFlipped(Vector2 position, Rectangle clipRect, bool flipHorizontally)
{
    DrawClippedTinted(position, clipRect, flipHorizontally, Color::White);
}

void Sprite::DrawClipped(Vector2 position, Rectangle clipRect)
{
    DrawClippedTinted(position, clipRect, false, Color::White);
}

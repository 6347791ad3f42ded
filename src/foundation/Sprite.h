// A named rectangle of a sprite sheet, drawn through the sheet's image. The sheet belongs to the sprite's manager: the
// sprite looks it up by id on first use and keeps the pointer under its own lock, and it tells whether its sheet is
// needed for a location, since the case's sheets are loaded and deleted location by location.
//
// Threads: read from XML on the case-loading thread; drawn, asked for readiness and for its load need on the main
// thread. The lock guards only the kept sheet image; while holding it the sprite may reach the case services, which
// take the Case's creation lock and then the sprite manager's lock. Performance: after the first successful lookup a
// draw costs one lock round trip and no map lookup.
#pragma once

#include "foundation/CaseServices.h"
#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <mutex>
#include <string>

class Image;
class XmlReader;

class Sprite
{
public:
    // Reads the "Sprite" child of the reader's current element; the sprite belongs to the shared manager until its
    // manager sets its source.
    explicit Sprite(XmlReader& reader);
    Sprite(const std::string& spriteSheetImageId, Rectangle clipRect, ManagerSource owner);
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    void SetManagerSource(ManagerSource source) { owner = source; }
    ManagerSource GetManagerSource() const { return owner; }

    std::string GetSpriteSheetImageId() const { return spriteSheetImageId; }
    Rectangle GetClipRect() const { return clipRect; }
    double GetWidth() const { return clipRect.width; }
    double GetHeight() const { return clipRect.height; }

    // The sheet's loaded image in the owner's manager, or null; the kept pointer is not used.
    Image* FindSpriteSheetImage() const;
    // The kept sheet image, looked up on first use; null while the Case loads its sprites (for a case sprite) and
    // while the sheet is not loaded.
    Image* GetSpriteSheetImage();
    bool IsReady();
    // Drops the kept sheet image: the manager calls it before it deletes or replaces the sheet's image, so that no
    // later draw uses the freed one.
    void ForgetSpriteSheetImage();

    // Whether the sheet must be loaded, or may be unloaded, for the location: it is needed when its parent-location
    // list names the location, "CommonFiles" or the current partner. A sheet to unload is forgotten at once, so that
    // no later draw uses the image its delete step destroys.
    void GetLoadUnloadNeed(const std::string& locationId, bool& needsLoad, bool& needsUnload);

    // The position is truncated to whole pixels; nothing is drawn until the sheet is loaded and ready.
    void DrawScaled(Vector2 position, Color color, double scale, bool flipHorizontally);
    void DrawTinted(Vector2 position, Color color);
    void Draw(Vector2 position);
    // A part of the sprite: the rectangle is relative to the sprite's own and is not limited to it.
    void DrawClippedTinted(Vector2 position, Rectangle clipRect, bool flipHorizontally, Color color);
    void DrawClippedFlipped(Vector2 position, Rectangle clipRect, bool flipHorizontally);
    void DrawClipped(Vector2 position, Rectangle clipRect);

private:
    void DrawSheetRectangle(Vector2 position, Rectangle sheetRectangle, bool flipHorizontally, double scale,
                            Color color);

    std::string spriteSheetImageId;
    Image* cachedSheetImage = nullptr;  // owned by the sheet's sprite manager
    Rectangle clipRect;
    ManagerSource owner = ManagerSource::CommonResources;
    std::mutex lock;
};

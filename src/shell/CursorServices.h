// What the cursors ask of the case data, which lives above the shell: the shared sprite and animation managers and
// font registry, and the current partner's field-ability cursor. The case subsystem implements this interface and
// registers it at start-up; without it no cursor is built and none is drawn.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>

class Animation;
class Font;
class Image;

class CursorServices
{
public:
    virtual ~CursorServices() = default;

    // The shared sprite manager: a sheet image (null when the picture is missing) and a sprite on it.
    virtual void AddSharedSpriteSheet(const std::string& spriteSheetId, std::unique_ptr<Image> image) = 0;
    virtual void AddSharedSprite(const std::string& spriteId, const std::string& spriteSheetId, Rectangle clip) = 0;
    // A new, empty animation owned by the shared animation manager; its frames find their sprites in the shared
    // sprite manager.
    virtual Animation* CreateSharedAnimation(const std::string& animationId) = 0;
    // The font of the shared registry under the id, or null.
    virtual const Font* GetSharedFont(const std::string& fontId) = 0;

    // The current partner's field-ability cursor: the size of its animation, minus its click-point offset, its
    // animations advanced, and drawn with its top-left corner at the position. Nothing without a partner.
    virtual Vector2 GetPartnerCursorSize() = 0;
    virtual Vector2 GetPartnerCursorOffset() = 0;
    virtual void UpdatePartnerCursor(int elapsedMilliseconds) = 0;
    virtual void DrawPartnerCursor(Vector2 position) = 0;

    // The registered services, or null. Main thread.
    static CursorServices* Get();
    // The caller keeps ownership and keeps the services alive while they are registered; null unregisters.
    static void Set(CursorServices* services);
};

// The cursor kinds' animations as data: the sprite of each frame on the cursor sheet, its clip and its duration.
#pragma once

#include "foundation/Rectangle.h"
#include "shell/MouseHelper.h"

#include <string>
#include <vector>

inline constexpr const char* CursorSpriteSheetPath = "image/CursorSpriteSheet.png";
inline constexpr const char* CursorSpriteSheetId = "__CursorSpriteSheet";

struct CursorFrame
{
    // "__<Kind>Cursor" and the frame number from 01.
    std::string spriteId;
    // Frame n (from 1) is at x = (n - 1) times the frame width on its kind's row of the sheet.
    Rectangle clip;
    int durationMilliseconds;
};

struct CursorAnimationDefinition
{
    CursorType type;
    // "__<Kind>CursorAnimation".
    std::string animationId;
    std::vector<CursorFrame> frames;
};

// The kinds Normal to NoExit, in value order; FieldAbility has none (the partner draws its own cursor).
const std::vector<CursorAnimationDefinition>& GetCursorAnimationDefinitions();

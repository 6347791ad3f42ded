// What the menu screens do with pictures that may be missing from the archive: a missing picture is not waited for
// and draws nothing.
#pragma once

#include "foundation/Color.h"
#include "foundation/Image.h"
#include "foundation/Vector2.h"

inline bool IsReadyOrMissing(const Image* image)
{
    return image == nullptr || image->IsReady();
}

// Drawn tinted white at the opacity, so that the picture's own colours show.
inline void DrawFaded(const Image* image, Vector2 position, double opacity)
{
    if (image != nullptr)
    {
        image->DrawTinted(position, Color(opacity, 1, 1, 1));
    }
}

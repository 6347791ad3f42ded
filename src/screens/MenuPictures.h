// What the menu screens do with pictures that may be missing from the archive: a missing picture is not waited for
// and draws nothing. A picture that several menus show is held once, by the menus that have it loaded.
#pragma once

#include "foundation/Color.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Vector2.h"

#include <map>
#include <memory>
#include <string>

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

// The picture of the path that a loaded menu holds already, else a new one from the archives (null when missing).
// Main thread.
inline std::shared_ptr<Image> SharedMenuPicture(const std::string& path)
{
    static std::map<std::string, std::weak_ptr<Image>> held;
    std::shared_ptr<Image> picture = held[path].lock();
    if (picture == nullptr)
    {
        picture = ResourceLoader::GetInstance()->LoadImage(path);
        held[path] = picture;
    }
    return picture;
}

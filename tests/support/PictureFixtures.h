// Pictures made by the tests: PNG bytes of solid colours, and a software renderer standing in for the window's.
#pragma once

#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/SdlPointers.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{

// Colours as RGBA pixels read back from a renderer (red in the top byte, alpha in the lowest).
constexpr uint32_t Black = 0x000000FF;
constexpr uint32_t Red = 0xFF0000FF;
constexpr uint32_t Green = 0x00FF00FF;
constexpr uint32_t Blue = 0x0000FFFF;
constexpr uint32_t White = 0xFFFFFFFF;

// A 32-bit surface with alpha, filled with one colour.
inline SurfacePointer MakeSolidSurface(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
    {
        throw std::runtime_error(SDL_GetError());
    }
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, r, g, b, a));
    return surface;
}

inline std::string EncodePng(SDL_Surface* surface)
{
    std::vector<char> buffer(static_cast<size_t>(surface->w) * surface->h * 4 + 4096);
    SDL_RWops* stream = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (IMG_SavePNG_RW(surface, stream, 0) != 0)
    {
        SDL_RWclose(stream);
        throw std::runtime_error(SDL_GetError());
    }
    const auto size = static_cast<size_t>(SDL_RWtell(stream));
    SDL_RWclose(stream);
    return std::string(buffer.data(), size);
}

inline std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    return EncodePng(MakeSolidSurface(width, height, r, g, b).get());
}

// A picture's pixels, row by row, in the renderer's order (red in the top byte, alpha in the lowest); none when the
// picture could not be read.
struct PicturePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;

    bool IsEmpty() const { return values.empty(); }
    uint32_t At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    // The red, green and blue parts, 0 to 255 each.
    int Red(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
    int Green(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xff); }
    int Blue(int x, int y) const { return static_cast<int>((At(x, y) >> 8) & 0xff); }
};

inline PicturePixels PixelsOf(SDL_Surface* picture)
{
    PicturePixels pixels;
    SurfacePointer converted(picture != nullptr ? SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA8888, 0)
                                                : nullptr);
    if (!converted)
    {
        return pixels;
    }
    pixels.width = converted->w;
    pixels.height = converted->h;
    pixels.values.reserve(static_cast<size_t>(converted->w) * converted->h);
    for (int y = 0; y < converted->h; ++y)
    {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) + y * converted->pitch);
        pixels.values.insert(pixels.values.end(), row, row + converted->w);
    }
    return pixels;
}

inline PicturePixels ReadPicturePixels(const std::string& path)
{
    const SurfacePointer picture(IMG_Load(path.c_str()));
    return PixelsOf(picture.get());
}

inline PicturePixels DecodePicturePixels(const std::vector<uint8_t>& bytes)
{
    const SurfacePointer picture(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    return PixelsOf(picture.get());
}

// Makes this thread the main thread and draws into a software renderer over a surface of the virtual screen's size;
// restores the display values when it goes.
class ScopedSoftwareRenderer
{
public:
    ScopedSoftwareRenderer()
    {
        gMainThreadId = SDL_ThreadID();
        target = MakeSolidSurface(gScreenWidth, gScreenHeight, 0, 0, 0);
        gRenderer = SDL_CreateSoftwareRenderer(target.get());
        if (gRenderer == nullptr)
        {
            throw std::runtime_error(SDL_GetError());
        }
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
    }
    ~ScopedSoftwareRenderer()
    {
        // Textures given up by other threads belong to this renderer: they go before it does.
        ResourceLoader::DestroyQueuedTextures();
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
        gIsFullscreen = false;
        gIsThumbnailMode = false;
        gScreenScale = 1;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
    }
    ScopedSoftwareRenderer(const ScopedSoftwareRenderer&) = delete;
    ScopedSoftwareRenderer& operator=(const ScopedSoftwareRenderer&) = delete;

    // The colour drawn at a pixel, as 0xRRGGBBAA.
    uint32_t PixelAt(int x, int y) const
    {
        SDL_RenderFlush(gRenderer);
        const auto* row = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
        const uint8_t* pixel = row + x * 4;
        return (uint32_t(pixel[0]) << 24) | (uint32_t(pixel[1]) << 16) | (uint32_t(pixel[2]) << 8) | pixel[3];
    }

private:
    SurfacePointer target;
};

}

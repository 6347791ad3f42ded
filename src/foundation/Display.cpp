// Storage of the program-wide display values, with the values they hold until game initialisation sets them.
#include "foundation/Display.h"

#include "foundation/ResourceLoader.h"

#include <cmath>

uint16_t gScreenWidth = 960;
uint16_t gScreenHeight = 540;

bool gIsFullscreen = false;
double gScreenScale = 1.0;
uint16_t gHorizontalOffset = 0;
uint16_t gVerticalOffset = 0;

bool gIsThumbnailMode = false;
uint16_t gThumbnailWidth = 246;
uint16_t gThumbnailHeight = 138;

SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;

SDL_threadID gMainThreadId = 0;

Letterbox ComputeLetterbox(int drawableWidth, int drawableHeight)
{
    Letterbox letterbox;
    if (drawableWidth <= 0 || drawableHeight <= 0)
    {
        // A minimised window has nothing to draw into; the mapping stays one to one until it has.
        return letterbox;
    }
    // Compared as cross products, so that an exact 16:9 area is never taken for a wider one by rounding.
    if (static_cast<int64_t>(drawableWidth) * gScreenHeight > static_cast<int64_t>(drawableHeight) * gScreenWidth)
    {
        letterbox.scale = static_cast<double>(drawableHeight) / gScreenHeight;
        letterbox.horizontalOffset =
            static_cast<uint16_t>(std::floor((drawableWidth - gScreenWidth * letterbox.scale) * 0.5 + 0.5));
    }
    else
    {
        letterbox.scale = static_cast<double>(drawableWidth) / gScreenWidth;
        letterbox.verticalOffset =
            static_cast<uint16_t>(std::floor((drawableHeight - gScreenHeight * letterbox.scale) * 0.5 + 0.5));
    }
    return letterbox;
}

bool FitLetterboxToRenderer()
{
    int width = 0;
    int height = 0;
    if (gRenderer == nullptr || SDL_GetRendererOutputSize(gRenderer, &width, &height) != 0 || width <= 0 ||
        height <= 0)
    {
        return false;
    }
    const Letterbox letterbox = ComputeLetterbox(width, height);
    const bool changed = letterbox.scale != gScreenScale || letterbox.horizontalOffset != gHorizontalOffset ||
                         letterbox.verticalOffset != gVerticalOffset;
    gScreenScale = letterbox.scale;
    gHorizontalOffset = letterbox.horizontalOffset;
    gVerticalOffset = letterbox.verticalOffset;
    return changed;
}

bool IsMainThread()
{
    return SDL_ThreadID() == gMainThreadId;
}

void DestroyRendererAndWindow()
{
    if (gRenderer != nullptr)
    {
        // Textures that other threads gave up belong to this renderer.
        ResourceLoader::DestroyQueuedTextures();
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
    }
    if (gWindow != nullptr)
    {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
}

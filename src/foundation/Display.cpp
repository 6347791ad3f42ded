// Storage of the program-wide display values, with the values they hold until game initialisation sets them.
#include "foundation/Display.h"

#include "foundation/ResourceLoader.h"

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

// Setting up the shared test display the way game initialisation sets up the game's.
#include "HeadlessDisplay.h"

#include "case/Case.h"
#include "case/CaseDataServices.h"
#include "case/CommonCaseResources.h"
#include "case/StartupFonts.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "foundation/ResourceLoader.h"
#include "shell/MouseHelper.h"
#include "shell/TextInputHelper.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport
{

namespace
{

// Sets up one hidden window with a software renderer for the whole process, loads the common
// archive and the case services, and reads back what tests draw. Get runs the constructor on first
// use and registers ShutDown for the exit. Pixels are read after a flush, so that queued drawing
// is included. SoundLog works apart from the display: while one lives, the audio observer passes
// it the sound ids. SDL failures end in Fail, which adds SDL's own error text.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// The observer is a static function without an object, so this pointer tells Record where to
// store. It holds one log at a time: a second one would replace it, and the destructor of either
// clears it.
SoundLog* gSoundLog = nullptr;

}

HeadlessDisplay& HeadlessDisplay::Get()
{
    // Never deleted: the renderer and the window go with the process. What it made goes at exit, before the static
    // objects, which go in no fixed order across files: a font destroyed after the resource loader would use it.
    static HeadlessDisplay* display = [] {
        // If the constructor throws, the static stays uninitialised and the next Get tries again;
        // ShutDown is registered only after a complete set-up.
        auto* made = new HeadlessDisplay();
        std::atexit(ShutDown);
        return made;
    }();
    return *display;
}

void HeadlessDisplay::ShutDown()
{
    // The order of the game's shut-down.
    CommonCaseResources::DeleteInstance();
    Case::DeleteInstance();
    Get().textFieldFont.reset();
    ResourceLoader::DestroyInstance();
}

std::string HeadlessDisplay::CommonArchivePath()
{
    return QUILLMERE_COMMON_ARCHIVE;
}

HeadlessDisplay::HeadlessDisplay()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Fail("SDL_Init");
    }
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
    {
        Fail("TTF_Init");
    }
    gMainThreadId = SDL_ThreadID();
    gScreenWidth = 960;
    gScreenHeight = 540;
    gIsFullscreen = false;
    // Scale 1 without offsets makes virtual-screen pixels and window pixels the same, which
    // PixelAt relies on when it passes x and y straight to the renderer.
    gScreenScale = 1;
    gHorizontalOffset = 0;
    gVerticalOffset = 0;
    gWindow = SDL_CreateWindow("Quillmere test display", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               gScreenWidth, gScreenHeight, SDL_WINDOW_HIDDEN);
    if (gWindow == nullptr)
    {
        Fail("SDL_CreateWindow");
    }
    gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
    if (gRenderer == nullptr)
    {
        Fail("SDL_CreateRenderer");
    }
    SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);

    if (!ResourceLoader::GetInstance()->LoadCommonResources(CommonArchivePath()))
    {
        throw std::runtime_error("no common archive at " + CommonArchivePath());
    }
    CaseDataServices::Register();
    CommonCaseResources::GetInstance();
    EventProviders::Initialize();
    MouseHelper::Init();
    TextInputHelper::Init();
    textFieldFont = MakeStartupFonts();
    // No main loop runs here to make the textures one a frame, so they are all made before the
    // first test draws.
    FinishTextures();
    Clear();
}

void HeadlessDisplay::Show()
{
    SDL_ShowWindow(gWindow);
}

void HeadlessDisplay::FinishTextures()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    while (loader->HasImagesToFinish())
    {
        loader->FinishOneImage();
    }
}

void HeadlessDisplay::Clear()
{
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
}

std::vector<uint8_t> HeadlessDisplay::ReadPixels() const
{
    // 960 * 540 * 4 = 2,073,600 bytes. The cast comes first so that the product is worked out as
    // size_t.
    std::vector<uint8_t> pixels(static_cast<size_t>(gScreenWidth) * gScreenHeight * 4);
    SDL_RenderFlush(gRenderer);
    if (SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), gScreenWidth * 4) != 0)
    {
        Fail("SDL_RenderReadPixels");
    }
    return pixels;
}

uint32_t HeadlessDisplay::PixelAt(int x, int y) const
{
    uint8_t pixel[4] = {};
    const SDL_Rect one = {x, y, 1, 1};
    SDL_RenderFlush(gRenderer);
    if (SDL_RenderReadPixels(gRenderer, &one, SDL_PIXELFORMAT_ABGR8888, pixel, 4) != 0)
    {
        Fail("SDL_RenderReadPixels");
    }
    // On a little-endian machine ABGR8888 lies in memory as R, G, B, A, so the first byte goes to
    // the top: 255, 165, 0, 255 gives 0xFFA500FF.
    return (uint32_t(pixel[0]) << 24) | (uint32_t(pixel[1]) << 16) | (uint32_t(pixel[2]) << 8) | pixel[3];
}

void HeadlessDisplay::SavePng(const std::string& path) const
{
    std::vector<uint8_t> pixels = ReadPixels();
    // The surface borrows the buffer without copying it, so pixels must outlive the surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), gScreenWidth, gScreenHeight, 32,
                                                              gScreenWidth * 4, SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr)
    {
        Fail("SDL_CreateRGBSurfaceWithFormatFrom");
    }
    const int result = IMG_SavePNG(surface, path.c_str());
    // Freed before the result is checked, so that a failed save releases it too.
    SDL_FreeSurface(surface);
    if (result != 0)
    {
        Fail("IMG_SavePNG " + path);
    }
}

Font* HeadlessDisplay::GetFont(const std::string& id) const
{
    if (id.empty())
    {
        return textFieldFont.get();
    }
    return CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId(id);
}

SoundLog::SoundLog()
{
    gSoundLog = this;
    AudioPlayer::SetSoundObserver(&SoundLog::Record);
}

SoundLog::~SoundLog()
{
    // The observer is unhooked before the pointer it uses is cleared.
    AudioPlayer::SetSoundObserver(nullptr);
    gSoundLog = nullptr;
}

int SoundLog::Count(const std::string& id) const
{
    int count = 0;
    for (const std::string& each : played)
    {
        count += each == id ? 1 : 0;
    }
    return count;
}

void SoundLog::Record(const std::string& id)
{
    if (gSoundLog != nullptr)
    {
        gSoundLog->played.push_back(id);
    }
}

}

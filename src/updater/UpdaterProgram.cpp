// The updater program's start-up, frame loop and shut-down.
#include "updater/UpdaterProgram.h"

#include "foundation/Clock.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "platform/Platform.h"
#include "shell/FramePacing.h"
#include "updater/ApplyJournal.h"
#include "updater/CheckForUpdatesScreen.h"
#include "updater/Download.h"
#include "updater/UpdaterFileFunctions.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>

namespace QuillmereUpdater
{

std::string gVersionsListPath;
std::string gWindowTitle;
bool gQuitRequested = false;

namespace
{

constexpr double TargetFramerate = 60.0;

void RunFrameLoop()
{
    double previousFrameStart = -1;
    double carriedFraction = 0;
    while (!gQuitRequested)
    {
        const auto frameStart = static_cast<double>(Clock::GetTicks());
        const int elapsed = FramePacing::ElapsedMilliseconds(previousFrameStart, frameStart);
        previousFrameStart = frameStart;

        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
        {
            if (event.type == SDL_QUIT)
            {
                gQuitRequested = true;
            }
        }
        gScreenManager->Update(elapsed);
        if (gScreenManager->IsQuitRequested())
        {
            gQuitRequested = true;
        }

        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        gScreenManager->Draw();
        SDL_RenderPresent(gRenderer);

        const double spent = static_cast<double>(Clock::GetTicks()) - frameStart;
        const FramePacing::FrameWait wait = FramePacing::ComputeFrameWait(TargetFramerate, spent, carriedFraction);
        carriedFraction = wait.carriedFraction;
        SDL_Delay(wait.waitMilliseconds);
    }
}

}

bool InitializeGame()
{
    if (gScreenManager)
    {
        return true;
    }
    gScreenWidth = 960;
    gScreenHeight = 540;
    gMainThreadId = SDL_ThreadID();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
    {
        return false;
    }
    std::atexit(SDL_Quit);
    SetUpTransfers();

    gWindow = SDL_CreateWindow(gWindowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gScreenWidth,
                               gScreenHeight, SDL_WINDOW_SHOWN);
    if (gWindow == nullptr)
    {
        return false;
    }
    // A machine without a graphics driver still has the software renderer.
    gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED);
    if (gRenderer == nullptr)
    {
        gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (gRenderer == nullptr || TTF_Init() != 0)
    {
        return false;
    }
    gScreenManager = std::make_unique<ScreenManager>();
    LoadGameResources(*gScreenManager);
    return true;
}

void LoadGameResources(ScreenManager& screenManager)
{
    screenManager.ClearQuitRequested();
    // Without its font the updater still updates and starts the game; only the status line is not drawn.
    std::unique_ptr<Font> font;
    try
    {
        font = Font::FromFile(FileFunctions::GetDialogFontFilePath(), 30, 1, false);
    }
    catch (const QuillmereException&)
    {
    }
    auto screen = std::make_unique<CheckForUpdatesScreen>(std::move(font));
    Screen* added = screen.get();
    screenManager.AddScreen("CheckForUpdatesScreen", std::move(screen));
    added->LoadResources();
    screenManager.SetCurrentScreen("CheckForUpdatesScreen");
}

void ShutdownGame()
{
    // The screen goes first: it waits for its threads, and a check or download may still be using the transfer
    // handle (the window closed, or SIGINT or SIGTERM, on the first frame).
    gScreenManager.reset();
    CleanUpTransfers();
    if (TTF_WasInit() != 0)
    {
        TTF_Quit();
    }
    DestroyRendererAndWindow();
}

int Run(int argc, char** argv)
{
    FileFunctions::SetUpUpdaterFilePaths();
    // An update that a crash or a kill interrupted ends in the old or the new version before anything reads it.
    FinishInterruptedApply();
    if (argc > 1)
    {
        gVersionsListPath = argv[1];
    }
    try
    {
        gVersion = FileFunctions::GetVersion();
    }
    catch (const QuillmereException&)
    {
        // 1.0.0 stays: the check then offers every version above it.
    }
    gWindowTitle = "Quillmere Updater v" + gVersion.ToString();

    if (!InitializeGame())
    {
        ShutdownGame();
        platform::GetMessageBoxes().Show(platform::MessageBoxIcon::Error, "Couldn't start",
                                         "ERROR: Couldn't initialize game.");
        return 1;
    }
    RunFrameLoop();
    ShutdownGame();
    FileFunctions::LaunchGame();
    return 0;
}

}

// Game initialisation in its fixed order, and the screens and shared resources it leaves for the frame loop.
#include "screens/GameInitialization.h"

#include "case/CaseDataServices.h"
#include "case/CommonCaseResources.h"
#include "case/StartupFonts.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "screens/GameScreen.h"
#include "screens/LogoScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SelectionScreen.h"
#include "screens/StaticInitializers.h"
#include "screens/TitleScreen.h"
#include "shell/CaseInstallation.h"
#include "shell/MainLoop.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"
#include "shell/ProgramEntry.h"
#include "shell/ScreenManager.h"
#include "shell/TextInputHelper.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <string>

const std::array<const char*, 2> gCommonBgmIds = {"LogoBGM", "MenuBGM"};
const std::array<const char*, 13> gCommonSfxIds = {
    "BreakdownSwish", "ButtonClick1", "ButtonClick2", "ButtonClick3", "ButtonClick4", "ConfrontationEntrance",
    "Interjection", "LetterBlip", "MenuAmbiance", "NewAddition", "NewPartner", "TabPulse", "Unlocking",
};

namespace
{

const char* const WindowIconPath = "image/WindowIcon.png";

StartupTimings gLastStartupTimings;

// Measures the parts of start-up one after another: each Lap gives the milliseconds since the one before.
class Stopwatch
{
public:
    double Lap()
    {
        const uint64_t now = SDL_GetPerformanceCounter();
        const double milliseconds = static_cast<double>(now - last) * 1000.0 / SDL_GetPerformanceFrequency();
        last = now;
        return milliseconds;
    }

private:
    uint64_t last = SDL_GetPerformanceCounter();
};

void PrintSdlError(const char* what)
{
    std::printf("ERROR: %s: %s\n", what, SDL_GetError());
    std::fflush(stdout);
}

// The program's icon picture from the common archive; without it SDL's default icon stays.
void SetWindowIcon()
{
    SurfacePointer icon = ResourceLoader::GetInstance()->LoadSurface(WindowIconPath);
    if (icon != nullptr)
    {
        SDL_SetWindowIcon(gWindow, icon.get());
    }
}

// An accelerated renderer when there is one, else the software renderer.
SDL_Renderer* CreateRenderer()
{
    if (SDL_Renderer* renderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED))
    {
        return renderer;
    }
    return SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
}

// The audio layer with the configured levels. It must be running with them before the shared audio manager exists,
// which takes its levels from the layer's settings once and would otherwise start the menu music at level 0.
void StartAudioLayer()
{
    // Without an audio device the game goes on silent: the layer disables itself.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        PrintSdlError("Couldn't start the audio subsystem");
    }
    AudioPlayer::Init();
    AudioPlayer::SetMusicVolume(gBackgroundMusicVolume);
    AudioPlayer::SetSoundVolume(gSoundEffectsVolume);
    AudioPlayer::SetAmbianceVolume(gSoundEffectsVolume);
    AudioPlayer::SetVoiceVolume(gVoiceVolume);
}

void PreloadCommonAudio()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (const char* id : gCommonBgmIds)
    {
        loader->LoadMusic(id, std::string("BGM/") + id);
    }
    for (const char* id : gCommonSfxIds)
    {
        loader->LoadSound(id, std::string("SFX/") + id);
    }
}

// The twelve fonts take longer than anything else at start-up, and they need neither the window nor the renderer:
// they are made on a thread of their own while the main thread opens the window and loads the menu audio. Their
// atlases wait in the texture queue as they would on the main thread; the font registry is touched by nobody else
// until LoadGameResources takes the fonts.
std::future<std::unique_ptr<Font>> gStartupFontsMade;
double gStartupFontsMilliseconds = 0;

void StartMakingFonts()
{
    gStartupFontsMade = std::async(std::launch::async, [] {
        Stopwatch stopwatch;
        std::unique_ptr<Font> textFieldFont = MakeStartupFonts();
        gStartupFontsMilliseconds = stopwatch.Lap();
        return textFieldFont;
    });
}

// The fonts made on their thread, or made here when none were started. Rethrows the thread's error.
std::unique_ptr<Font> TakeStartupFonts()
{
    if (!gStartupFontsMade.valid())
    {
        return MakeStartupFonts();
    }
    return gStartupFontsMade.get();
}

// A start-up that fails after the fonts were started waits for their thread before it returns.
bool FailStartUp(const char* what)
{
    PrintSdlError(what);
    if (gStartupFontsMade.valid())
    {
        try
        {
            gStartupFontsMade.get();
        }
        catch (const QuillmereException&)
        {
            // The start-up is failing anyway.
        }
    }
    return false;
}

}

const StartupTimings& GetLastStartupTimings()
{
    return gLastStartupTimings;
}

bool InitializeGame()
{
    if (gScreenManager != nullptr)
    {
        return true;
    }

    gLastStartupTimings = StartupTimings();
    Stopwatch stopwatch;
    FileFunctions::LoadConfigurations();
    FileFunctions::LoadCompletedCases();
    FileFunctions::LoadCaseSignatures();
    gLastStartupTimings.settings = stopwatch.Lap();

    gScreenWidth = 960;
    gScreenHeight = 540;
    gFramerate = 60.0;
    gIsFullscreen = gEnableFullscreen;
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // Only what the game uses: no joysticks, haptics or game controllers. Audio is started on its own below, so that
    // a machine without sound still plays.
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        PrintSdlError("Couldn't initialize SDL");
        return false;
    }
    std::atexit(SDL_Quit);
    // Text input runs only while a text field is edited.
    SDL_StopTextInput();
    gMainThreadId = SDL_ThreadID();

    StartAudioLayer();
    gLastStartupTimings.audioAndPreload = stopwatch.Lap();
    if (TTF_Init() != 0)
    {
        return FailStartUp("Couldn't start the font renderer");
    }
    // Made here, on the main thread and after the audio layer has its levels, before the fonts' thread registers
    // its fonts in it.
    CommonCaseResources::GetInstance();
    StartMakingFonts();

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

    gWindow = SDL_CreateWindow(gWindowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gScreenWidth,
                               gScreenHeight,
                               SDL_WINDOW_SHOWN | (gIsFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (gWindow == nullptr)
    {
        return FailStartUp("Couldn't create the window");
    }
    SetWindowIcon();
    gRenderer = CreateRenderer();
    if (gRenderer == nullptr)
    {
        return FailStartUp("Couldn't create a renderer");
    }
    // Fitted to the window the player has, not to the desktop: a desktop can refuse or delay fullscreen. The frame
    // loop fits it again whenever that size changes.
    gScreenScale = 1.0;
    gHorizontalOffset = 0;
    gVerticalOffset = 0;
    FitLetterboxToRenderer();
    gLastStartupTimings.sdlAndWindow = stopwatch.Lap();

    PreloadCommonAudio();
    gLastStartupTimings.audioAndPreload += stopwatch.Lap();

    MouseHelper::Init();
    TextInputHelper::Init();
    EventProviders::Initialize();
    CaseDataServices::Register();
    RegisterConversationContent();
    RegisterFieldContent();
    // The game draws its own cursor.
    SDL_ShowCursor(SDL_DISABLE);

    gScreenManager = std::make_unique<ScreenManager>();
    try
    {
        LoadGameResources(*gScreenManager);
    }
    catch (const QuillmereException& error)
    {
        // A common archive without the shared fonts cannot show a menu: the start-up failure's box, not an abort.
        std::printf("ERROR: %s\n", error.what());
        std::fflush(stdout);
        gScreenManager.reset();
        return false;
    }
    return true;
}

void LoadGameResources(ScreenManager& manager)
{
    manager.ClearQuitRequested();
    Stopwatch stopwatch;

    // Every font but the prompt overlay's text-field font is registered; its class keeps that one for the whole run.
    std::unique_ptr<Font> textFieldFont = TakeStartupFonts();
    gLastStartupTimings.fontsWait = stopwatch.Lap();
    gLastStartupTimings.fonts = gStartupFontsMilliseconds;

    StartupResources resources(manager, manager.KeepSharedFont(std::move(textFieldFont)));
    RunStaticInitializers(resources);
    gLastStartupTimings.images = stopwatch.Lap();

    // The listener lists exist by now: screens add themselves to them when they are made.
    manager.AddScreen("LogoScreen", std::make_unique<LogoScreen>());
    manager.AddScreen("TitleScreen", std::make_unique<TitleScreen>());
    manager.AddScreen("OptionsScreen", std::make_unique<OptionsScreen>());
    manager.AddScreen("CaseSelectionScreen", std::make_unique<SelectionScreen>(SelectionScreenMode::CaseSelection));
    manager.AddScreen("SaveScreen", std::make_unique<SelectionScreen>(SelectionScreenMode::Save));
    manager.AddScreen("LoadScreen", std::make_unique<SelectionScreen>(SelectionScreenMode::Load));
    // Its resources are loaded when a case starts.
    manager.AddScreen("GameScreen", std::make_unique<GameScreen>());

    manager.GetScreen("LogoScreen")->LoadResources();
    manager.GetScreen("TitleScreen")->LoadResources();
    manager.SetCurrentScreen("LogoScreen");
    // While the logo shows, the pictures of the other menus wait for their textures behind its own.
    manager.GetScreen("OptionsScreen")->LoadResources();
    manager.GetScreen("CaseSelectionScreen")->LoadResources();
    manager.GetScreen("LoadScreen")->LoadResources();
    gLastStartupTimings.screens = stopwatch.Lap();
}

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
#include "platform/Platform.h"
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
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The music is only read, not decoded: it comes before the first frame, since a click on the disclaimer starts the
// logo's video with "LogoBGM" at once. The sounds are decoded behind the logo.
void PreloadCommonMusic()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (const char* id : gCommonBgmIds)
    {
        loader->LoadMusic(id, std::string("BGM/") + id);
    }
}

void PreloadCommonSounds()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (const char* id : gCommonSfxIds)
    {
        loader->LoadSound(id, std::string("SFX/") + id);
    }
}

// The fonts are made behind the logo; that their files open is known before the window shows, so that a common
// archive without them still fails start-up at once. The files opened here are kept open until the fonts are made,
// which then read the same bytes instead of extracting them again. Null when one does not open.
std::shared_ptr<std::vector<std::unique_ptr<ArchivedFont>>> OpenStartupFontFiles()
{
    auto opened = std::make_shared<std::vector<std::unique_ptr<ArchivedFont>>>();
    std::set<std::string> files;
    for (const StartupFont& entry : gStartupFonts)
    {
        if (!files.insert(entry.fileName).second)
        {
            continue;
        }
        opened->push_back(ResourceLoader::GetInstance()->LoadFont(entry.fileName, entry.pointSize));
        if (opened->back() == nullptr)
        {
            std::printf("ERROR: Couldn't load font %s\n", entry.fileName);
            std::fflush(stdout);
            return nullptr;
        }
    }
    return opened;
}

std::shared_ptr<std::vector<std::unique_ptr<ArchivedFont>>> gStartupFontFiles;

// Start-up's loading behind the logo: the parts in their fixed order, one a frame on the loader's step queue (which
// runs a step only once the textures queued before it are made), or all at once when the screen manager is asked
// for a screen before they are done. The screen manager it fills holds it; the queued step only looks in while it
// lives.
class LoadingBehindTheLogo : public std::enable_shared_from_this<LoadingBehindTheLogo>
{
public:
    struct Part
    {
        double StartupTimings::*timing;
        std::function<void()> run;
    };

    LoadingBehindTheLogo(ScreenManager& manager, std::vector<Part> parts)
        : manager(manager), parts(parts.begin(), parts.end())
    {
    }

    // Queues the step that runs the next part. Main thread.
    void QueueNextPart()
    {
        ResourceLoader* loader = ResourceLoader::GetInstance();
        loader->QueueStep(std::make_unique<NextPartStep>(weak_from_this()));
        loader->FlushSteps();
    }

    // Runs the next part; true when parts remain.
    bool RunNextPart()
    {
        if (parts.empty())
        {
            return false;
        }
        Part part = std::move(parts.front());
        parts.pop_front();
        Stopwatch stopwatch;
        try
        {
            part.run();
        }
        catch (const QuillmereException& error)
        {
            // The menus cannot be made: the game ends as a start-up that failed, not with an abort mid-frame.
            std::printf("ERROR: %s\n", error.what());
            std::fflush(stdout);
            parts.clear();
            gQuitRequested = true;
        }
        gLastStartupTimings.*part.timing += stopwatch.Lap();
        return !parts.empty();
    }

    // Every part left, then every texture waiting, so that the screens are whole when the logo ends.
    void RunAllParts()
    {
        while (RunNextPart())
        {
        }
        ResourceLoader* loader = ResourceLoader::GetInstance();
        while (loader->HasImagesToFinish())
        {
            loader->FinishOneImage();
        }
        // The pictures decoded behind the logo were freed as their textures were made.
        platform::ReturnFreedMemory();
    }

private:
    class NextPartStep : public ResourceLoader::LoadResourceStep
    {
    public:
        explicit NextPartStep(std::weak_ptr<LoadingBehindTheLogo> loading) : loading(std::move(loading)) {}
        void Execute() override
        {
            // Gone with its screen manager, or finished at once meanwhile: nothing is left to run.
            const std::shared_ptr<LoadingBehindTheLogo> alive = loading.lock();
            if (alive == nullptr || !alive->manager.HasUnfinishedLoading())
            {
                return;
            }
            if (alive->RunNextPart())
            {
                alive->QueueNextPart();
            }
            else
            {
                // This drops the manager's hold; the one taken above keeps it alive until the step returns.
                alive->manager.SetUnfinishedLoading(nullptr);
            }
        }
        bool IsSameStep(const LoadResourceStep&) const override { return false; }

    private:
        std::weak_ptr<LoadingBehindTheLogo> loading;
    };

    ScreenManager& manager;
    std::deque<Part> parts;
};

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
        PrintSdlError("Couldn't start the font renderer");
        return false;
    }
    // Made here, on the main thread and after the audio layer has its levels, before anything is registered in it.
    CommonCaseResources::GetInstance();
    gStartupFontFiles = OpenStartupFontFiles();
    if (gStartupFontFiles == nullptr)
    {
        return false;
    }

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

    gWindow = SDL_CreateWindow(gWindowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, gScreenWidth,
                               gScreenHeight,
                               SDL_WINDOW_SHOWN | (gIsFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (gWindow == nullptr)
    {
        PrintSdlError("Couldn't create the window");
        return false;
    }
    SetWindowIcon();
    gRenderer = CreateRenderer();
    if (gRenderer == nullptr)
    {
        PrintSdlError("Couldn't create a renderer");
        return false;
    }
    // Fitted to the window the player has, not to the desktop: a desktop can refuse or delay fullscreen. The frame
    // loop fits it again whenever that size changes.
    gScreenScale = 1.0;
    gHorizontalOffset = 0;
    gVerticalOffset = 0;
    FitLetterboxToRenderer();
    gLastStartupTimings.sdlAndWindow = stopwatch.Lap();

    PreloadCommonMusic();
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

    // The first frame comes first: the logo screen, with the textures of its pictures made now, draws in it.
    auto logo = std::make_unique<LogoScreen>();
    Screen* logoScreen = logo.get();
    manager.AddScreen("LogoScreen", std::move(logo));
    logoScreen->LoadResources();
    manager.SetCurrentScreen("LogoScreen");
    ResourceLoader* loader = ResourceLoader::GetInstance();
    while (loader->HasImagesToFinish())
    {
        loader->FinishOneImage();
    }
    gLastStartupTimings.logo = stopwatch.Lap();

    // The rest in the fixed order, behind the logo: nothing in the first frame, so that it is drawn at once, then
    // the common sounds first.
    using Part = LoadingBehindTheLogo::Part;
    std::vector<Part> parts;
    parts.push_back({&StartupTimings::logo, [] {}});
    parts.push_back({&StartupTimings::audioAndPreload, PreloadCommonSounds});
    auto resources = std::make_shared<std::optional<StartupResources>>();
    parts.push_back({&StartupTimings::fonts, [&manager, resources, files = std::move(gStartupFontFiles)]() mutable {
                         // Every font but the prompt overlay's text-field font is registered; its class keeps that
                         // one for the whole run.
                         resources->emplace(manager, manager.KeepSharedFont(MakeStartupFonts()));
                         files.reset();
                     }});
    for (const StaticInitializer& row : GetStaticInitializers())
    {
        parts.push_back({&StartupTimings::images, [&manager, resources, &row] {
                             row.run(**resources);
                             // A row's values are emptied only once it has filled them, the last first.
                             manager.AddSharedValuesRelease(row.release);
                         }});
    }
    // The screens made here, kept apart from the manager's lookup, which would finish the loading at once.
    auto made = std::make_shared<std::map<std::string, Screen*>>();
    const auto add = [&manager, made](const char* id, std::unique_ptr<Screen> screen) {
        (*made)[id] = screen.get();
        manager.AddScreen(id, std::move(screen));
    };
    // The listener lists exist by now: screens add themselves to them when they are made.
    parts.push_back({&StartupTimings::screens, [add] {
                         add("TitleScreen", std::make_unique<TitleScreen>());
                         add("OptionsScreen", std::make_unique<OptionsScreen>());
                         add("CaseSelectionScreen",
                             std::make_unique<SelectionScreen>(SelectionScreenMode::CaseSelection));
                         add("SaveScreen", std::make_unique<SelectionScreen>(SelectionScreenMode::Save));
                         add("LoadScreen", std::make_unique<SelectionScreen>(SelectionScreenMode::Load));
                         // Its resources are loaded when a case starts.
                         add("GameScreen", std::make_unique<GameScreen>());
                     }});
    for (const char* id : {"TitleScreen", "OptionsScreen", "CaseSelectionScreen", "LoadScreen"})
    {
        parts.push_back({&StartupTimings::screens, [made, id] { made->at(id)->LoadResources(); }});
    }

    auto loading = std::make_shared<LoadingBehindTheLogo>(manager, std::move(parts));
    manager.SetUnfinishedLoading([loading] { loading->RunAllParts(); });
    loading->QueueNextPart();
}

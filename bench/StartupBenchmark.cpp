// The game's start-up to its first drawn frame, against a bare SDL program that opens the same window and renderer
// and draws one frame; the game's time is split into its parts. Both run over the built "common.dat"; without an X
// display (and without drivers named in the environment) over SDL's dummy drivers.
#include "foundation/ResourceLoader.h"
#include "screens/GameInitialization.h"
#include "screens/LogoScreen.h"
#include "shell/FileFunctions.h"
#include "shell/MainLoop.h"
#include "shell/ScreenManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

void UseHeadlessDrivers()
{
    if (std::getenv("DISPLAY") != nullptr)
    {
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
}

void DrawOneFrame(SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

void BM_BareSdlFirstFrame(benchmark::State& state)
{
    UseHeadlessDrivers();
    for (auto _ : state)
    {
        SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Window* window = SDL_CreateWindow("Quillmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540,
                                              SDL_WINDOW_SHOWN);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer == nullptr)
        {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        DrawOneFrame(renderer);
        state.PauseTiming();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareSdlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Start-up as the program runs it after its checks: the folders, "common.dat", InitializeGame, and the first frame
// of the main loop. The counters are each part's milliseconds, averaged over the runs ("fonts" on their own thread,
// beside the window and the audio, and "fontsWait" the part of it the main thread waited for); "toDisclaimer" is
// the time from the start until the logo screen has drawn its first picture, without the frame pacing's waits.
void BM_GameStartToFirstFrame(benchmark::State& state)
{
    UseHeadlessDrivers();
    const std::string user = std::filesystem::temp_directory_path() / ("quillmere-startup-bench-" +
                                                                       std::to_string(getpid()));
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    setenv("QUILLMERE_MACHINE_DIR", QUILLMERE_BENCH_MACHINE_DIR, 1);
    StartupTimings total;
    double firstFrame = 0;
    double toDisclaimer = 0;
    for (auto _ : state)
    {
        const uint64_t start = SDL_GetPerformanceCounter();
        const auto since = [start] {
            return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency();
        };
        FileFunctions::SetUpFilePaths();
        FileFunctions::CreateUserFolders();
        ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath());
        if (!InitializeGame())
        {
            state.SkipWithError("the game did not start");
            break;
        }
        MainLoop loop([](uint32_t) {});
        loop.RunFrame();
        const double untilFirstFrame = since();
        state.PauseTiming();
        firstFrame += untilFirstFrame;
        auto* logo = dynamic_cast<LogoScreen*>(gScreenManager->GetCurrentScreen());
        for (int frame = 0; frame < 1000 && logo != nullptr && logo->GetOpacity() == 0; ++frame)
        {
            loop.RunFrame();
        }
        toDisclaimer += since();
        const StartupTimings& timings = GetLastStartupTimings();
        total.settings += timings.settings;
        total.sdlAndWindow += timings.sdlAndWindow;
        total.audioAndPreload += timings.audioAndPreload;
        total.fonts += timings.fonts;
        total.fontsWait += timings.fontsWait;
        total.images += timings.images;
        total.screens += timings.screens;
        ShutDown();
        SDL_Quit();
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0)
    {
        state.counters["settings"] = total.settings / runs;
        state.counters["sdlAndWindow"] = total.sdlAndWindow / runs;
        state.counters["audioAndPreload"] = total.audioAndPreload / runs;
        state.counters["fonts"] = total.fonts / runs;
        state.counters["fontsWait"] = total.fontsWait / runs;
        state.counters["images"] = total.images / runs;
        state.counters["screens"] = total.screens / runs;
        state.counters["firstFrame"] = firstFrame / runs;
        state.counters["toDisclaimer"] = toDisclaimer / runs;
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_GameStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}

// The game's start-up inside this process, split into its parts, and the memory the running game holds on the title
// screen, split by what start-up made. The comparison with a bare SDL program, as whole processes, is the process-pair
// benchmark's. Both run over the built "common.dat"; without an X display (and without drivers named in the
// environment) over SDL's dummy drivers.
#include "foundation/ResourceLoader.h"
#include "screens/GameInitialization.h"
#include "screens/LogoScreen.h"
#include "shell/FileFunctions.h"
#include "shell/MainLoop.h"
#include "shell/ScreenManager.h"

#include "BenchMemory.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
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

// The headless drivers, the built machine folder and a per-user folder of this process's own, named after the
// benchmark; the per-user folder, for the benchmark to remove at its end.
std::string UseBenchFolders(const std::string& name)
{
    UseHeadlessDrivers();
    const std::string user =
        std::filesystem::temp_directory_path() / ("quillmere-" + name + "-bench-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", user.c_str(), 1);
    setenv("QUILLMERE_MACHINE_DIR", QUILLMERE_BENCH_MACHINE_DIR, 1);
    return user;
}

// Start-up as the program runs it after its checks, up to the main loop: the folders, "common.dat" and
// InitializeGame; whether the game started.
bool StartGame()
{
    FileFunctions::SetUpFilePaths();
    FileFunctions::CreateUserFolders();
    ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath());
    return InitializeGame();
}

// The game shut down as far as the next run starts afresh.
void StopGame()
{
    ShutDown();
    SDL_Quit();
    gCurrentScreenId.clear();
    gPreviousScreenId.clear();
}

// Start-up as the program runs it after its checks: the folders, "common.dat", InitializeGame, and the first frame
// of the main loop. The counters are each part's milliseconds, averaged over the runs: before the first frame the
// settings, SDL and the window, the audio layer and the logo screen; behind the logo, frame by frame, the menu audio
// ("audioAndPreload" counts both), the fonts, the start-up pictures and the other screens. "toDisclaimer" is the time
// from the start until the logo screen has drawn its first picture, "behindTheLogo" until the loading behind it is
// done and "framesBehindTheLogo" the frames that took, all without the frame pacing's waits.
void BM_GameStartToFirstFrame(benchmark::State& state)
{
    const std::string user = UseBenchFolders("startup");
    StartupTimings total;
    double firstFrame = 0;
    double toDisclaimer = 0;
    double behindTheLogo = 0;
    double framesBehindTheLogo = 0;
    for (auto _ : state)
    {
        const uint64_t start = SDL_GetPerformanceCounter();
        const auto since = [start] {
            return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency();
        };
        if (!StartGame())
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
        for (int frame = 0; frame < 10000 && gScreenManager->HasUnfinishedLoading(); ++frame)
        {
            loop.RunFrame();
            framesBehindTheLogo++;
        }
        behindTheLogo += since();
        const StartupTimings& timings = GetLastStartupTimings();
        total.settings += timings.settings;
        total.sdlAndWindow += timings.sdlAndWindow;
        total.audioAndPreload += timings.audioAndPreload;
        total.logo += timings.logo;
        total.fonts += timings.fonts;
        total.images += timings.images;
        total.screens += timings.screens;
        StopGame();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0)
    {
        state.counters["settings"] = total.settings / runs;
        state.counters["sdlAndWindow"] = total.sdlAndWindow / runs;
        state.counters["audioAndPreload"] = total.audioAndPreload / runs;
        state.counters["logo"] = total.logo / runs;
        state.counters["fonts"] = total.fonts / runs;
        state.counters["images"] = total.images / runs;
        state.counters["screens"] = total.screens / runs;
        state.counters["firstFrame"] = firstFrame / runs;
        state.counters["toDisclaimer"] = toDisclaimer / runs;
        state.counters["behindTheLogo"] = behindTheLogo / runs;
        state.counters["framesBehindTheLogo"] = framesBehindTheLogo / runs;
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_GameStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The game started, the loading behind the logo done, then the title screen shown for five seconds of frames: the
// resident memory at the end ("titleMB", and the heap's part, "heapMB"), and what each part added (MB): SDL with the
// window, the renderer and the audio layer before the first frame ("firstFrame"), then the sounds, the fonts, the
// start-up pictures decoded, the textures made from them frame by frame, the other screens made and each menu's
// pictures and videos, what the logo's end lets go, and the title's own frames ("titleShown").
void BM_TitleScreenMemory(benchmark::State& state)
{
    const std::string user = UseBenchFolders("memory");
    std::map<std::string, double> parts;
    double title = 0;
    double heap = 0;
    for (auto _ : state)
    {
        const double before = benchmemory::StatusBytes("VmRSS");
        if (!StartGame())
        {
            state.SkipWithError("the game did not start");
            break;
        }
        MainLoop loop([](uint32_t) {});
        loop.RunFrame();
        double last = benchmemory::StatusBytes("VmRSS");
        parts["firstFrame"] += last - before;
        StartupTimings seen = GetLastStartupTimings();
        // The screen parts in their order: the screens made, then the four menus' resources.
        const char* const screenParts[] = {"screensMade", "titleScreen", "optionsScreen", "caseSelectionScreen",
                                           "loadScreen"};
        size_t screenPart = 0;
        for (int frame = 0; frame < 10000 && (gScreenManager->HasUnfinishedLoading() ||
                                              ResourceLoader::GetInstance()->HasImagesToFinish());
             ++frame)
        {
            loop.RunFrame();
            const StartupTimings& now = GetLastStartupTimings();
            const char* part = now.audioAndPreload != seen.audioAndPreload ? "sounds"
                               : now.fonts != seen.fonts                   ? "fonts"
                               : now.images != seen.images                 ? "pictures"
                               : now.screens != seen.screens ? screenParts[std::min<size_t>(screenPart++, 4)]
                                                             : "textures";
            seen = now;
            const double resident = benchmemory::StatusBytes("VmRSS");
            parts[part] += resident - last;
            last = resident;
        }
        // As the logo does when it ends.
        const double logoHeld = benchmemory::StatusBytes("VmRSS");
        gScreenManager->GetScreen("LogoScreen")->UnloadResources();
        gScreenManager->SetCurrentScreen("TitleScreen");
        parts["logoLetGo"] += benchmemory::StatusBytes("VmRSS") - logoHeld;
        last = benchmemory::StatusBytes("VmRSS");
        for (int frame = 0; frame < 300; ++frame)
        {
            loop.RunFrame();
        }
        const double shown = benchmemory::StatusBytes("VmRSS");
        parts["titleShown"] += shown - last;
        title += shown;
        malloc_trim(0);
        parts["trimmed"] += benchmemory::StatusBytes("VmRSS") - shown;
        const struct mallinfo2 info = mallinfo2();
        heap += static_cast<double>(info.uordblks + info.hblkhd);
        state.PauseTiming();
        StopGame();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0)
    {
        for (const auto& [part, bytes] : parts)
        {
            state.counters[part + "MB"] = bytes / runs / 1e6;
        }
        state.counters["titleMB"] = title / runs / 1e6;
        state.counters["heapMB"] = heap / runs / 1e6;
    }
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_TitleScreenMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}

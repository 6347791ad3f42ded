// Exec to the first drawn frame of whole processes on the same X server: the game against a bare SDL program that
// opens the same window and renderer and draws one frame. A probe preloaded into both records when each reached
// SDL_Init, its window, its renderer and its first presented frame, which gives the split; the repetitions of the
// two are meant to be interleaved (--benchmark_repetitions, --benchmark_enable_random_interleaving). Before timing,
// the game's first frame must be the bare program's, pixel for pixel. Run it under an X server (xvfb-run).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// The times since exec, in milliseconds, and the sum of the first frame's pixels.
struct FirstFrame
{
    double sdlInit = 0;
    double window = 0;
    double renderer = 0;
    double frame = 0;
    unsigned long long pixelSum = 0;
};

int64_t Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Starts the program with the probe and fresh per-user and runtime folders, and waits for its first frame; nullopt
// when it ended without one.
std::optional<FirstFrame> RunToFirstFrame(const std::vector<std::string>& arguments)
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quillmere-first-frame-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "user");
    std::filesystem::create_directories(scratch / "run");
    std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
    const std::filesystem::path result = scratch / "first-frame.txt";

    const auto isReplaced = [](const std::string& entry) {
        for (const char* replaced : {"LD_PRELOAD=", "QUILLMERE_FIRST_FRAME_FILE=", "XDG_DATA_HOME=",
                                     "XDG_RUNTIME_DIR=", "QUILLMERE_MACHINE_DIR=", "SDL_AUDIODRIVER="})
        {
            if (entry.rfind(replaced, 0) == 0)
            {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        if (!isReplaced(*variable))
        {
            environment.push_back(*variable);
        }
    }
    environment.push_back("LD_PRELOAD=" QUILLMERE_BENCH_FIRST_FRAME_PROBE);
    environment.push_back("QUILLMERE_FIRST_FRAME_FILE=" + result.string());
    environment.push_back("XDG_DATA_HOME=" + (scratch / "user").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (scratch / "run").string());
    environment.push_back("QUILLMERE_MACHINE_DIR=" QUILLMERE_BENCH_MACHINE_DIR);
    // No sound card here; the game's audio layer starts over SDL's dummy driver.
    environment.push_back("SDL_AUDIODRIVER=dummy");

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
    {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    const int64_t start = Now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    {
        return std::nullopt;
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(result);
    long long init = 0;
    long long window = 0;
    long long renderer = 0;
    long long frame = 0;
    FirstFrame times;
    const bool read = static_cast<bool>(in >> init >> window >> renderer >> frame >> times.pixelSum);
    std::filesystem::remove_all(scratch);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return std::nullopt;
    }
    const auto since = [start](long long at) { return at == 0 ? 0.0 : static_cast<double>(at - start) / 1e6; };
    times.sdlInit = since(init);
    times.window = since(window);
    times.renderer = since(renderer);
    times.frame = since(frame);
    return times;
}

const std::vector<std::string> gBareProgram = {QUILLMERE_BENCH_BARE_WINDOW,
                                               "Quillmere v" QUILLMERE_BENCH_PROGRAM_VERSION};
const std::vector<std::string> gGameProgram = {QUILLMERE_BENCH_GAME};

// Whether both first frames hold the same pixels, found once before either side is timed.
bool FirstFramesAgree()
{
    static const bool agree = [] {
        const std::optional<FirstFrame> bare = RunToFirstFrame(gBareProgram);
        const std::optional<FirstFrame> game = RunToFirstFrame(gGameProgram);
        return bare && game && bare->pixelSum != 0 && bare->pixelSum == game->pixelSum;
    }();
    return agree;
}

void Measure(benchmark::State& state, const std::vector<std::string>& program)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("needs an X server: run it under xvfb-run");
        return;
    }
    if (!FirstFramesAgree())
    {
        state.SkipWithError("the game's first frame is not the bare program's");
        return;
    }
    FirstFrame total;
    for (auto _ : state)
    {
        const std::optional<FirstFrame> times = RunToFirstFrame(program);
        if (!times)
        {
            state.SkipWithError("the program ended without a frame");
            return;
        }
        state.SetIterationTime(times->frame / 1000.0);
        total.sdlInit += times->sdlInit;
        total.window += times->window - times->sdlInit;
        total.renderer += times->renderer - times->window;
        total.frame += times->frame - times->renderer;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["execToSdlInit"] = total.sdlInit / runs;
    state.counters["sdlInitToWindow"] = total.window / runs;
    state.counters["windowToRenderer"] = total.renderer / runs;
    state.counters["rendererToFrame"] = total.frame / runs;
}

void BM_BareSdlProcessFirstFrame(benchmark::State& state)
{
    Measure(state, gBareProgram);
}
BENCHMARK(BM_BareSdlProcessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameProcessFirstFrame(benchmark::State& state)
{
    Measure(state, gGameProgram);
}
BENCHMARK(BM_GameProcessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}

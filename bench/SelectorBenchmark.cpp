// Listing 100 installed copies of the sample case with the case selector, against opening each archive, reading its
// metadata and decoding its two pictures into textures with libzip, pugixml and SDL2_image directly, in the same
// run. Both run in a hidden window with the software renderer (SDL's dummy drivers without an X display).
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseInstallation.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"
#include "ui/Selector.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int CaseCount = 100;

// The window, the renderer, "common.dat" and a machine folder holding the copies, made once for the run.
class Installation
{
public:
    Installation()
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            throw std::runtime_error(SDL_GetError());
        }
        gMainThreadId = SDL_ThreadID();
        gWindow = SDL_CreateWindow("Selector benchmark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 540,
                                   SDL_WINDOW_HIDDEN);
        gRenderer = gWindow != nullptr ? SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (gRenderer == nullptr)
        {
            throw std::runtime_error(SDL_GetError());
        }
        if (!ResourceLoader::GetInstance()->LoadCommonResources(QUILLMERE_BENCH_COMMON_ARCHIVE))
        {
            throw std::runtime_error("no common archive at " QUILLMERE_BENCH_COMMON_ARCHIVE);
        }

        root = std::filesystem::temp_directory_path() / ("quillmere-selector-bench-" + std::to_string(getpid()));
        const std::filesystem::path cases = root / "machine" / "Cases";
        std::filesystem::create_directories(cases);
        for (int i = 0; i < CaseCount; i++)
        {
            char uuid[37];
            std::snprintf(uuid, sizeof uuid, "%08X-0000-5000-8000-%012X", i, i);
            const std::filesystem::path copy = cases / (std::string(uuid) + ".qmrcase");
            std::filesystem::copy_file(QUILLMERE_BENCH_SAMPLE_CASE, copy);
            paths.push_back(copy.string());
        }
        setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
        setenv("QUILLMERE_MACHINE_DIR", (root / "machine/").c_str(), 1);
        FileFunctions::SetUpFilePaths();
        // As at start-up, the signature verdicts are known before any list is made.
        FileFunctions::LoadCaseSignatures();
        gVersion = Version(QUILLMERE_BENCH_PROGRAM_VERSION);
    }

    ~Installation()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::vector<std::string> paths;

private:
    std::filesystem::path root;
};

Installation& SharedInstallation()
{
    static Installation installation;
    return installation;
}

// Times the loop's whole run; reports the milliseconds per listed case.
class PerCaseTimer
{
public:
    explicit PerCaseTimer(benchmark::State& state) : state(state), start(SDL_GetPerformanceCounter()) {}
    ~PerCaseTimer()
    {
        const double ms =
            static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency();
        const double cases = static_cast<double>(state.iterations()) * CaseCount;
        state.counters["msPerCase"] = cases > 0 ? ms / cases : 0;
    }
    PerCaseTimer(const PerCaseTimer&) = delete;
    PerCaseTimer& operator=(const PerCaseTimer&) = delete;

private:
    benchmark::State& state;
    uint64_t start;
};

void BM_PopulateWithCases(benchmark::State& state)
{
    SharedInstallation();
    Selector selector(193, 76, 248, 377);
    const PerCaseTimer timer(state);
    for (auto _ : state)
    {
        selector.PopulateWithCases(false);
        if (selector.sections.size() != 1 || selector.sections[0]->items.size() != CaseCount)
        {
            state.SkipWithError("the copies were not all listed");
            break;
        }
    }
}
BENCHMARK(BM_PopulateWithCases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A texture of the Base64 PNG text; false when it does not decode.
bool DecodePicture(const char* base64)
{
    std::string png;
    CryptoPP::StringSource decoder(base64, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(png)));
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (surface == nullptr)
    {
        return false;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr)
    {
        return false;
    }
    SDL_DestroyTexture(texture);
    return true;
}

void BM_LibrariesDirectly(benchmark::State& state)
{
    const Installation& installation = SharedInstallation();
    const PerCaseTimer timer(state);
    for (auto _ : state)
    {
        for (const std::string& path : installation.paths)
        {
            int error = 0;
            zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
            zip_stat_t stat;
            zip_file_t* file = nullptr;
            if (archive == nullptr || zip_stat(archive, "caseMetadata.xml", 0, &stat) != 0 ||
                (file = zip_fopen(archive, "caseMetadata.xml", 0)) == nullptr)
            {
                state.SkipWithError("no metadata");
                return;
            }
            std::string text(stat.size, '\0');
            zip_fread(file, text.data(), stat.size);
            zip_fclose(file);
            zip_close(archive);

            pugi::xml_document document;
            document.load_buffer(text.data(), text.size());
            const pugi::xml_node metadata = document.child("CaseMetadata");
            const pugi::xml_node version = metadata.child("RequiredVersion").child("Version");
            benchmark::DoNotOptimize(version.child("Major").text().as_int());
            benchmark::DoNotOptimize(version.child("Minor").text().as_int());
            benchmark::DoNotOptimize(version.child("Revision").text().as_int());
            std::string title = metadata.child_value("Title");
            std::string description = metadata.child_value("Description");
            benchmark::DoNotOptimize(title.data());
            benchmark::DoNotOptimize(description.data());
            if (!DecodePicture(metadata.child_value("ImageBeforeCompletion")) ||
                !DecodePicture(metadata.child_value("ImageBeforeCompletionFullSize")))
            {
                state.SkipWithError("a picture did not decode");
                return;
            }
        }
    }
}
BENCHMARK(BM_LibrariesDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

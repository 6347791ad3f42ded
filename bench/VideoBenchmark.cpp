// Decoding a 960 by 540 video of 300 frames through Video, every picture into its streaming texture on the software
// renderer, against the ffmpeg program decoding the same file to null output. Goal: at most 1.5 times the program.
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/SdlPointers.h"
#include "foundation/Video.h"
#include "platform/Platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{

constexpr int FrameCount = 300;
constexpr int MsPerFrame = 33;
const char* const VideoFile = QUILLMERE_BENCH_VIDEO;

// A common archive holding the video as a stored entry, as the content builder stores videos.
std::string MakeArchive()
{
    const std::string archive = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                "/quillmere-video-benchmark.dat";
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* source = zip != nullptr ? zip_source_file(zip, VideoFile, 0, -1) : nullptr;
    if (source == nullptr)
    {
        throw std::runtime_error("cannot make the benchmark archive");
    }
    const zip_int64_t index = zip_file_add(zip, "video/Benchmark.mov", source, ZIP_FL_OVERWRITE);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (zip_close(zip) != 0)
    {
        throw std::runtime_error("cannot write the benchmark archive");
    }
    return archive;
}

class SoftwareRenderer
{
public:
    SoftwareRenderer()
    {
        SDL_Init(SDL_INIT_VIDEO);
        gMainThreadId = SDL_ThreadID();
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, gScreenWidth, gScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        gRenderer = target != nullptr ? SDL_CreateSoftwareRenderer(target.get()) : nullptr;
        if (gRenderer == nullptr)
        {
            throw std::runtime_error(SDL_GetError());
        }
    }
    ~SoftwareRenderer()
    {
        SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
    }

private:
    SurfacePointer target;
};

void BM_VideoDecodesEveryPictureIntoItsTexture(benchmark::State& state)
{
    SoftwareRenderer renderer;
    const std::string archive = MakeArchive();
    ResourceLoader::GetInstance()->LoadCommonResources(archive);
    for (auto _ : state)
    {
        Video video(false);
        video.SetVideoAttributes("video/Benchmark.mov", FrameCount, MsPerFrame, 960, 540);
        video.LoadFile();
        if (!video.IsLoaded())
        {
            state.SkipWithError("the video did not load");
            break;
        }
        video.Reset();
        // Each update enters the next frame and decodes its picture.
        for (int frame = 1; frame < FrameCount; ++frame)
        {
            video.Update(MsPerFrame);
        }
        benchmark::DoNotOptimize(video.IsFinished());
    }
    state.counters["per_frame"] =
        benchmark::Counter(FrameCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ResourceLoader::DestroyInstance();
    std::remove(archive.c_str());
}
BENCHMARK(BM_VideoDecodesEveryPictureIntoItsTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_FfmpegProgramDecodesToNull(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!platform::GetProcessStarter().Start(QUILLMERE_FFMPEG_PROGRAM,
                                                  {"-nostdin", "-v", "error", "-i", VideoFile, "-f", "null", "-"},
                                                  true, false))
        {
            state.SkipWithError("the ffmpeg program failed");
            break;
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(FrameCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FfmpegProgramDecodesToNull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}

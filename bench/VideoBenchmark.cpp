// Decoding a 960 by 540 video of 300 frames through Video, every picture into its streaming texture on the software
// renderer, against a decode loop written straight on libavformat, libavcodec and libswscale in this program: the
// same archived file read from memory, the same decoder thread count, every picture converted to the texture's planar
// YUV 4:2:0 in memory. Goal: at most 1.2 times the direct loop. Each side also reports its peak heap (the most memory
// in use above what was in use before, over one pass). The ffmpeg program decoding the file to null output is a third,
// whole-process line for reference. Before timing, both sides must draw the same pixels for every picture.
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/SdlPointers.h"
#include "foundation/Video.h"
#include "foundation/VideoInputStream.h"
#include "platform/Platform.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// Bytes of the heap in use, in every arena and in mapped blocks.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs one pass, sampling the heap after every picture, and reports the most in use above the start.
void ReportPeakHeap(benchmark::State& state, const std::function<bool(const std::function<void()>&)>& pass)
{
    const size_t before = HeapInUse();
    size_t peak = before;
    if (!pass([&peak] { peak = std::max(peak, HeapInUse()); }))
    {
        state.SkipWithError("the pass for the peak heap failed");
        return;
    }
    state.counters["peak_heap_MB"] = static_cast<double>(peak - before) / (1024.0 * 1024.0);
}

void ReportPerFrame(benchmark::State& state)
{
    state.counters["per_frame"] =
        benchmark::Counter(FrameCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One pass of the game's video: load, then an update per frame, each entering the next frame and decoding its picture.
bool PlayThroughVideo(const std::function<void()>& afterPicture)
{
    Video video(false);
    video.SetVideoAttributes("video/Benchmark.mov", FrameCount, MsPerFrame, 960, 540);
    video.LoadFile();
    if (!video.IsLoaded())
    {
        return false;
    }
    video.Reset();
    afterPicture();
    for (int frame = 1; frame < FrameCount; ++frame)
    {
        video.Update(MsPerFrame);
        afterPicture();
    }
    benchmark::DoNotOptimize(video.IsFinished());
    return true;
}

// Times passes of one side over the archived file, then reports its time per picture and its peak heap.
void MeasureSide(benchmark::State& state, bool (*pass)(const std::function<void()>&), const char* failure)
{
    const std::string archive = MakeArchive();
    ResourceLoader::GetInstance()->LoadCommonResources(archive);
    for (auto _ : state)
    {
        if (!pass([] {}))
        {
            state.SkipWithError(failure);
            break;
        }
    }
    ReportPerFrame(state);
    ReportPeakHeap(state, pass);
    ResourceLoader::DestroyInstance();
    std::remove(archive.c_str());
}

bool SidesAgree();

void BM_VideoDecodesEveryPictureIntoItsTexture(benchmark::State& state)
{
    if (!SidesAgree())
    {
        state.SkipWithError("the game's video and the direct loop draw different pictures");
        return;
    }
    SoftwareRenderer renderer;
    MeasureSide(state, PlayThroughVideo, "the video did not load");
}

// The direct loop's reader over the file's bytes in memory.
struct MemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;

    static int Read(void* opaque, uint8_t* buffer, int count)
    {
        auto* reader = static_cast<MemoryReader*>(opaque);
        const size_t left = reader->size - reader->position;
        const size_t taken = std::min(left, static_cast<size_t>(count));
        if (taken == 0)
        {
            return AVERROR_EOF;
        }
        std::memcpy(buffer, reader->data + reader->position, taken);
        reader->position += taken;
        return static_cast<int>(taken);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* reader = static_cast<MemoryReader*>(opaque);
        if (whence == AVSEEK_SIZE)
        {
            return static_cast<int64_t>(reader->size);
        }
        const int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(reader->position)
                             : whence == SEEK_END ? static_cast<int64_t>(reader->size)
                                                  : 0;
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(reader->size))
        {
            return AVERROR(EINVAL);
        }
        reader->position = static_cast<size_t>(target);
        return target;
    }
};

// One pass of the direct loop: the file read from the archive, demuxed from memory, every picture decoded and
// converted to planar YUV 4:2:0 in a buffer laid out as the texture is.
// Sees each picture of the direct loop as converted: the planes and the picture's width and height.
using PictureObserver = std::function<void(const std::vector<uint8_t>& planes, int width, int height)>;

bool DecodeDirectlyObserved(const std::function<void()>& afterPicture, const PictureObserver& observe)
{
    std::optional<FileBytes> file = ResourceLoader::GetInstance()->ReadFile("video/Benchmark.mov");
    if (!file)
    {
        return false;
    }
    MemoryReader reader{file->data.get(), file->size};
    constexpr int ioBufferSize = 32768;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(ioBufferSize));
    AVIOContext* io = avio_alloc_context(ioBuffer, ioBufferSize, 0, &reader, &MemoryReader::Read, nullptr,
                                         &MemoryReader::Seek);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    format->flags = AVFMT_FLAG_CUSTOM_IO;
    bool decoded = false;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) == 0)
    {
        const AVCodec* codec = nullptr;
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVCodecContext* decoder = stream >= 0 ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder != nullptr && avformat_find_stream_info(format, nullptr) >= 0 &&
            avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) >= 0)
        {
            decoder->thread_count = VideoDecodingState::DecoderThreadCount(decoder->width, decoder->height);
            if (avcodec_open2(decoder, codec, nullptr) == 0)
            {
                const int width = decoder->width;
                const int height = decoder->height;
                SwsContext* scaler = sws_getContext(width, height, decoder->pix_fmt, width, height, AV_PIX_FMT_YUV420P,
                                                    SWS_BICUBIC, nullptr, nullptr, nullptr);
                std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3 / 2);
                uint8_t* const planes[4] = {pixels.data(), pixels.data() + width * height,
                                            pixels.data() + width * height * 5 / 4, nullptr};
                const int strides[4] = {width, width / 2, width / 2, 0};
                AVPacket* packet = av_packet_alloc();
                AVFrame* picture = av_frame_alloc();
                int pictures = 0;
                bool draining = false;
                for (;;)
                {
                    const int received = avcodec_receive_frame(decoder, picture);
                    if (received == 0)
                    {
                        sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
                        av_frame_unref(picture);
                        if (observe)
                        {
                            observe(pixels, width, height);
                        }
                        ++pictures;
                        afterPicture();
                        continue;
                    }
                    if (received != AVERROR(EAGAIN) || draining)
                    {
                        break;
                    }
                    if (av_read_frame(format, packet) < 0)
                    {
                        draining = true;
                        avcodec_send_packet(decoder, nullptr);
                        continue;
                    }
                    if (packet->stream_index == stream)
                    {
                        avcodec_send_packet(decoder, packet);
                    }
                    av_packet_unref(packet);
                }
                benchmark::DoNotOptimize(pixels.data());
                decoded = pictures == FrameCount;
                av_frame_free(&picture);
                av_packet_free(&packet);
                sws_freeContext(scaler);
            }
        }
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
    else
    {
        avformat_free_context(format);
    }
    av_freep(&io->buffer);
    avio_context_free(&io);
    return decoded;
}

bool DecodeDirectly(const std::function<void()>& afterPicture)
{
    return DecodeDirectlyObserved(afterPicture, nullptr);
}

// FNV-1a over the renderer's target after the frame was drawn on black.
uint64_t DrawnSum(const std::function<void()>& draw)
{
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    draw();
    std::vector<uint32_t> pixels(static_cast<size_t>(gScreenWidth) * gScreenHeight);
    SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), gScreenWidth * 4);
    uint64_t sum = 1469598103934665603ULL;
    for (const uint32_t pixel : pixels)
    {
        sum = (sum ^ pixel) * 1099511628211ULL;
    }
    return sum;
}

// Whether the game's video and the direct loop, each picture drawn from a texture of its planes, draw the same pixels
// for every picture; found once before either side is timed.
bool SidesAgree()
{
    static const bool agree = [] {
        SoftwareRenderer renderer;
        const std::string archive = MakeArchive();
        ResourceLoader::GetInstance()->LoadCommonResources(archive);
        std::vector<uint64_t> game;
        {
            Video video(false);
            video.SetVideoAttributes("video/Benchmark.mov", FrameCount, MsPerFrame, 960, 540);
            video.LoadFile();
            video.Reset();
            for (int frame = 0; video.IsLoaded() && frame < FrameCount; ++frame)
            {
                if (frame > 0)
                {
                    video.Update(MsPerFrame);
                }
                game.push_back(DrawnSum([&video] { video.Draw(Vector2(0, 0)); }));
            }
        }
        std::vector<uint64_t> direct;
        DecodeDirectlyObserved([] {}, [&direct](const std::vector<uint8_t>& planes, int width, int height) {
            SDL_Texture* texture =
                SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, width, height);
            const uint8_t* y = planes.data();
            const uint8_t* u = y + width * height;
            const uint8_t* v = u + width * height / 4;
            SDL_UpdateYUVTexture(texture, nullptr, y, width, u, width / 2, v, width / 2);
            direct.push_back(DrawnSum([texture] { SDL_RenderCopy(gRenderer, texture, nullptr, nullptr); }));
            SDL_DestroyTexture(texture);
        });
        ResourceLoader::DestroyInstance();
        std::remove(archive.c_str());
        const bool same = game.size() == static_cast<size_t>(FrameCount) && game == direct;
        if (!same)
        {
            size_t first = 0;
            while (first < std::min(game.size(), direct.size()) && game[first] == direct[first])
            {
                ++first;
            }
            std::fprintf(stderr, "%zu and %zu pictures; the first that differs is %zu\n", game.size(), direct.size(),
                         first);
        }
        return same;
    }();
    return agree;
}

void BM_DirectDecodeLoop(benchmark::State& state)
{
    if (!SidesAgree())
    {
        state.SkipWithError("the game's video and the direct loop draw different pictures");
        return;
    }
    MeasureSide(state, DecodeDirectly, "the direct loop did not decode every picture");
}
BENCHMARK(BM_DirectDecodeLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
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
    ReportPerFrame(state);
}
BENCHMARK(BM_FfmpegProgramDecodesToNull)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}

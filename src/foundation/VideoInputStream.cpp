// FFmpeg's demuxer and decoder opened over a video file held in memory.
#include "foundation/VideoInputStream.h"

#include "foundation/QuillmereException.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

VideoInputStream::VideoInputStream(const uint8_t* bytes, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX))
    {
        throw QuillmereException("Couldn't open video file!");
    }
    stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (stream == nullptr || buffer == nullptr)
    {
        av_free(buffer);
        if (stream != nullptr)
        {
            SDL_RWclose(stream);
        }
        throw QuillmereException("Couldn't open video file!");
    }
    ioContext = avio_alloc_context(buffer, BufferSize, 0, this, Read, nullptr, Seek);
    if (ioContext == nullptr)
    {
        av_free(buffer);
        SDL_RWclose(stream);
        throw QuillmereException("Couldn't open video file!");
    }
}

VideoInputStream::~VideoInputStream()
{
    // The demuxer may have replaced the buffer it was given, so the context's current buffer is the one to free.
    av_freep(&ioContext->buffer);
    avio_context_free(&ioContext);
    SDL_RWclose(stream);
}

int VideoInputStream::Read(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<VideoInputStream*>(opaque);
    const size_t count = SDL_RWread(self->stream, buffer, 1, static_cast<size_t>(std::max(size, 0)));
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
}

int64_t VideoInputStream::Seek(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<VideoInputStream*>(opaque);
    if (whence & AVSEEK_SIZE)
    {
        return SDL_RWsize(self->stream);
    }
    whence &= ~AVSEEK_FORCE;
    const int sdlWhence = whence == SEEK_CUR ? RW_SEEK_CUR : whence == SEEK_END ? RW_SEEK_END : RW_SEEK_SET;
    const Sint64 position = SDL_RWseek(self->stream, offset, sdlWhence);
    return position < 0 ? AVERROR(EINVAL) : position;
}

int VideoDecodingState::DecoderThreadCount(int width, int height)
{
    // One thread decodes a 960 by 540 picture in about a millisecond, well inside a frame; larger pictures get a
    // thread for each such share of their pixels, up to a few, since several videos may play at once.
    constexpr int64_t pixelsPerThread = 960 * 540;
    constexpr int decoderThreadLimit = 4;
    const int64_t pixels = int64_t{std::max(width, 1)} * std::max(height, 1);
    const int64_t wanted = (pixels + pixelsPerThread - 1) / pixelsPerThread;
    return static_cast<int>(std::clamp<int64_t>(wanted, 1, std::min(SDL_GetCPUCount(), decoderThreadLimit)));
}

std::unique_ptr<VideoDecodingState> VideoDecodingState::Open(FileBytes bytes)
{
    auto state = std::make_unique<VideoDecodingState>();
    state->fileBytes = std::move(bytes);
    const uint8_t* data = state->fileBytes.data.get();
    const size_t size = state->fileBytes.size;
    state->inputStream = std::make_unique<VideoInputStream>(data, size);

    AVFormatContext* formatContext = avformat_alloc_context();
    if (formatContext == nullptr)
    {
        throw QuillmereException("Couldn't open video file!");
    }
    formatContext->pb = state->inputStream->GetIoContext();
    formatContext->flags = AVFMT_FLAG_CUSTOM_IO;

    // The prober reads past the bytes it is given, so they are followed by zeroed padding; a short file is probed as
    // the bytes it has.
    const size_t probeSize = std::min(size, static_cast<size_t>(VideoInputStream::BufferSize));
    std::vector<uint8_t> probeBuffer(probeSize + AVPROBE_PADDING_SIZE, 0);
    if (probeSize > 0)
    {
        std::memcpy(probeBuffer.data(), data, probeSize);
    }
    AVProbeData probeData{};
    probeData.filename = "";
    probeData.buf = probeBuffer.data();
    probeData.buf_size = static_cast<int>(probeSize);
    const AVInputFormat* inputFormat = av_probe_input_format(&probeData, 1);

    // A failed open frees the context it was given.
    if (avformat_open_input(&formatContext, "DummyFilename", inputFormat, nullptr) < 0)
    {
        throw QuillmereException("Couldn't open video file!");
    }
    state->formatContext.reset(formatContext);

    if (avformat_find_stream_info(formatContext, nullptr) < 0)
    {
        throw QuillmereException("Couldn't find video stream info!");
    }
    for (unsigned int index = 0; index < formatContext->nb_streams; ++index)
    {
        if (formatContext->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            state->streamIndex = static_cast<int>(index);
            break;
        }
    }
    if (state->streamIndex < 0)
    {
        throw QuillmereException("Couldn't find video stream info!");
    }

    const AVCodecParameters* parameters = formatContext->streams[state->streamIndex]->codecpar;
    state->codec = avcodec_find_decoder(parameters->codec_id);
    if (state->codec == nullptr)
    {
        throw QuillmereException("Couldn't open codec!");
    }
    state->codecContext.reset(avcodec_alloc_context3(state->codec));
    if (state->codecContext == nullptr ||
        avcodec_parameters_to_context(state->codecContext.get(), parameters) < 0)
    {
        throw QuillmereException("Couldn't open codec!");
    }
    state->codecContext->thread_count = DecoderThreadCount(parameters->width, parameters->height);
    if (avcodec_open2(state->codecContext.get(), state->codec, nullptr) < 0)
    {
        throw QuillmereException("Couldn't open codec!");
    }
    if (state->codecContext->width <= 0 || state->codecContext->height <= 0 ||
        state->codecContext->pix_fmt == AV_PIX_FMT_NONE)
    {
        throw QuillmereException("Couldn't find video stream info!");
    }
    return state;
}

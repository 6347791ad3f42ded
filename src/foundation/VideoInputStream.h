// Opening an archived video for decoding from memory: FFmpeg's demuxer reads the file's bytes through a custom I/O
// context, and the decoder is found and opened. What is opened is owned by one VideoDecodingState.
#pragma once

#include "foundation/ZipArchive.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL.h>

#include <memory>

// The reader over a video file's bytes that the demuxer reads through; the bytes outlive it.
class VideoInputStream
{
public:
    static constexpr int BufferSize = 32768;

    // Throws QuillmereException "Couldn't open video file!" when the reader cannot be made.
    VideoInputStream(const uint8_t* bytes, size_t size);
    ~VideoInputStream();
    VideoInputStream(const VideoInputStream&) = delete;
    VideoInputStream& operator=(const VideoInputStream&) = delete;

    AVIOContext* GetIoContext() const { return ioContext; }

private:
    static int Read(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    SDL_RWops* stream = nullptr;
    // Owns its buffer, which the demuxer may replace while reading.
    AVIOContext* ioContext = nullptr;
};

struct FormatContextDeleter
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using FormatContextPointer = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextPointer = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// One video opened for decoding. The members are destroyed in the order the libraries need: the decoder, the demuxer,
// the reader, and last the bytes they all read.
struct VideoDecodingState
{
    // Opens the bytes as a video: probes the container, reads its stream information, takes the first video stream
    // and opens its decoder. Throws QuillmereException with "Couldn't open video file!", "Couldn't find video stream
    // info!" (also when no stream is a video) or "Couldn't open codec!"; what was made before the error is freed.
    static std::unique_ptr<VideoDecodingState> Open(FileBytes bytes);
    // The decoder threads a video of that picture size gets. Each thread holds its own copy of the decoder's state
    // and pictures, so a video gets more than one only when one thread alone could not keep up with it.
    static int DecoderThreadCount(int width, int height);

    FileBytes fileBytes;
    std::unique_ptr<VideoInputStream> inputStream;
    FormatContextPointer formatContext;
    int streamIndex = -1;
    CodecContextPointer codecContext;
    const AVCodec* codec = nullptr;
};

// Video playback: FFmpeg's send and receive decoding into an SDL streaming texture, paced by the video's own frames.
#include "foundation/Video.h"

#include "foundation/AudioPlayer.h"
#include "foundation/CaseServices.h"
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/LocationResidency.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdio>

namespace
{

// The largest width or height a case may give a video; textures beyond it are refused by most renderers anyway.
constexpr int MaxVideoSide = 4096;

// Decoder formats that are uploaded as planar YUV 4:2:0; every other format becomes 32-bit pixels.
bool IsYuvTextureFormat(AVPixelFormat format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUV444P || format == AV_PIX_FMT_YUVJ420P;
}

// The byte order blue, green, red, alpha of SDL's 32-bit ARGB pixels in memory.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
constexpr AVPixelFormat ArgbPixelFormat = AV_PIX_FMT_ARGB;
#else
constexpr AVPixelFormat ArgbPixelFormat = AV_PIX_FMT_BGRA;
#endif

// FFmpeg's full-range YUV formats, which the scaler takes as their plain twins with the range given apart.
AVPixelFormat PlainTwin(AVPixelFormat format)
{
    switch (format)
    {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

}

Video::Video(bool shouldLoop) : shouldLoop(shouldLoop)
{
}

Video::Video(XmlReader& reader)
{
    reader.StartElement("Video");
    id = reader.ReadTextElement("Id");
    shouldLoop = reader.ReadBooleanElement("ShouldLoop");
    relativeFilePath = reader.ReadTextElement("VideoRelativeFilePath");
    width = reader.ReadIntElement("Width");
    height = reader.ReadIntElement("Height");
    // The size becomes a streaming texture's; nothing else stands between case content and that allocation.
    if (width < 1 || height < 1 || width > MaxVideoSide || height > MaxVideoSide)
    {
        throw QuillmereException("The video \"" + id + "\" has the invalid size " + std::to_string(width) + " by " +
                                 std::to_string(height) + ".");
    }
    reader.StartList("Frame");
    while (reader.MoveToNextListItem())
    {
        auto frame = std::make_unique<Frame>();
        frame->duration = reader.ReadIntElement("MsDuration");
        if (reader.ElementExists("Sound"))
        {
            reader.StartElement("Sound");
            frame->sound = AnimationSound::LoadFromXml(reader);
            reader.EndElement();
        }
        frames.push_back(std::move(frame));
    }
    reader.EndElement();
}

Video::~Video()
{
    UnloadFile();
}

void Video::SetVideoAttributes(const std::string& path, int frameCount, int msPerFrame, int width, int height)
{
    relativeFilePath = path;
    this->width = width;
    this->height = height;
    for (int index = 0; index < frameCount; ++index)
    {
        auto frame = std::make_unique<Frame>();
        frame->duration = msPerFrame;
        frames.push_back(std::move(frame));
    }
}

void Video::SetFrameSound(unsigned int index, const std::string& sfxId)
{
    if (index >= frames.size())
    {
        throw QuillmereException("Invalid frame index!");
    }
    frames[index]->sound = std::make_unique<SpecifiedSound>(sfxId);
}

void Video::LoadFile()
{
    if (loaded)
    {
        return;
    }
    try
    {
        decoding = ResourceLoader::GetInstance()->LoadVideo(relativeFilePath);
    }
    catch (const QuillmereException& error)
    {
        std::printf("ERROR: Couldn't open video \"%s\": %s\n", relativeFilePath.c_str(), error.what());
        std::fflush(stdout);
        return;
    }
    if (decoding == nullptr)
    {
        return;
    }
    if (!PrepareDecoding())
    {
        std::printf("ERROR: Couldn't prepare video \"%s\" for drawing: %s\n", relativeFilePath.c_str(), SDL_GetError());
        std::fflush(stdout);
        UnloadFile();
        return;
    }
    loaded = true;
    DecodeNextPicture();
}

bool Video::PrepareDecoding()
{
    const AVCodecContext* codecContext = decoding->codecContext.get();
    // The texture and the copies are sized by the decoder: a size in the description that differs from the file's
    // would make them read and write outside the pictures.
    if (codecContext->width != width || codecContext->height != height)
    {
        std::printf("WARNING: Video \"%s\" is %d by %d pixels, not %d by %d as described; it is shown at its own "
                    "size.\n",
                    relativeFilePath.c_str(), codecContext->width, codecContext->height, width, height);
        std::fflush(stdout);
        width = codecContext->width;
        height = codecContext->height;
    }
    picture.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    textureIsYuv = IsYuvTextureFormat(codecContext->pix_fmt);
    MakeScaler({width, height, codecContext->pix_fmt, codecContext->color_range == AVCOL_RANGE_JPEG});
    texture.reset(SDL_CreateTexture(gRenderer, textureIsYuv ? SDL_PIXELFORMAT_YV12 : SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height));
    if (picture == nullptr || packet == nullptr || scaler == nullptr || texture == nullptr)
    {
        return false;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    draining = false;
    return true;
}

void Video::UnloadFile()
{
    loaded = false;
    if (texture != nullptr && !IsMainThread())
    {
        // Textures are destroyed on the main thread only; the video may be deleted with its case elsewhere.
        ResourceLoader::QueueTextureForDestruction(texture.release());
    }
    texture.reset();
    scaler.reset();
    picture.reset();
    packet.reset();
    decoding.reset();
}

bool Video::DecodeNextPicture()
{
    if (!loaded)
    {
        return false;
    }
    AVCodecContext* codecContext = decoding->codecContext.get();
    for (;;)
    {
        const int received = avcodec_receive_frame(codecContext, picture.get());
        if (received == 0)
        {
            WritePictureToTexture();
            av_frame_unref(picture.get());
            return true;
        }
        if (received != AVERROR(EAGAIN) || draining)
        {
            // The end of the stream, or a decoder that cannot go on: the texture keeps the last picture.
            return false;
        }
        if (av_read_frame(decoding->formatContext.get(), packet.get()) < 0)
        {
            // The end of the stream or a read error: let the decoder give out the pictures it still holds.
            draining = true;
            avcodec_send_packet(codecContext, nullptr);
            continue;
        }
        if (packet->stream_index == decoding->streamIndex)
        {
            // A packet the decoder refuses is dropped; reading goes on.
            avcodec_send_packet(codecContext, packet.get());
        }
        av_packet_unref(packet.get());
    }
}

void Video::MakeScaler(const PictureShape& shape)
{
    scalerSource = shape;
    const AVPixelFormat plain = PlainTwin(shape.format);
    scaler.reset(sws_getContext(shape.width, shape.height, plain, width, height,
                                textureIsYuv ? AV_PIX_FMT_YUV420P : ArgbPixelFormat, SWS_BICUBIC, nullptr, nullptr,
                                nullptr));
    if (scaler == nullptr)
    {
        return;
    }
    // The YV12 texture is shown as limited-range YUV; full-range pictures are brought into that range.
    const bool fullRange = shape.fullRange || plain != shape.format;
    int* inverseTable = nullptr;
    int* table = nullptr;
    int sourceRange = 0;
    int destinationRange = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    if (sws_getColorspaceDetails(scaler.get(), &inverseTable, &sourceRange, &table, &destinationRange, &brightness,
                                 &contrast, &saturation) >= 0)
    {
        sws_setColorspaceDetails(scaler.get(), inverseTable, fullRange ? 1 : 0, table, textureIsYuv ? 0 : 1,
                                 brightness, contrast, saturation);
    }
}

void Video::WritePictureToTexture()
{
    // A picture whose size or format differs from the one the scaler was made for gets a new scaler, which scales it
    // to the texture's size.
    const PictureShape shape{picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                             picture->color_range == AVCOL_RANGE_JPEG};
    if (scaler == nullptr || !(shape == scalerSource))
    {
        MakeScaler(shape);
    }
    SwsContext* current = scaler.get();
    if (current == nullptr)
    {
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) < 0)
    {
        return;
    }
    auto* bytes = static_cast<uint8_t*>(pixels);
    if (textureIsYuv)
    {
        // YV12 in the locked memory: the Y plane, then V, then U, each chroma plane at half size rounded up.
        const int chromaPitch = (pitch + 1) / 2;
        const int chromaHeight = (height + 1) / 2;
        uint8_t* yPlane = bytes;
        uint8_t* vPlane = yPlane + static_cast<size_t>(pitch) * height;
        uint8_t* uPlane = vPlane + static_cast<size_t>(chromaPitch) * chromaHeight;
        uint8_t* const destination[4] = {yPlane, uPlane, vPlane, nullptr};
        const int strides[4] = {pitch, chromaPitch, chromaPitch, 0};
        sws_scale(current, picture->data, picture->linesize, 0, picture->height, destination, strides);
    }
    else
    {
        uint8_t* const destination[4] = {bytes, nullptr, nullptr, nullptr};
        const int strides[4] = {pitch, 0, 0, 0};
        sws_scale(current, picture->data, picture->linesize, 0, picture->height, destination, strides);
    }
    SDL_UnlockTexture(texture.get());
}

void Video::SeekToStart()
{
    if (!loaded)
    {
        return;
    }
    AVFormatContext* formatContext = decoding->formatContext.get();
    const AVStream* stream = formatContext->streams[decoding->streamIndex];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(formatContext, decoding->streamIndex, start, AVSEEK_FLAG_BACKWARD) < 0)
    {
        av_seek_frame(formatContext, decoding->streamIndex, start, AVSEEK_FLAG_ANY);
    }
    // The decoder forgets the pictures it held and, after the end of the stream, accepts packets again.
    avcodec_flush_buffers(decoding->codecContext.get());
    draining = false;
}

void Video::AdvanceOneFrame()
{
    const double surplus = currentFrame->elapsed > currentFrame->duration
                               ? currentFrame->elapsed - currentFrame->duration
                               : 0.0;
    ++frameIndex;
    if (frameIndex >= static_cast<int>(frames.size()))
    {
        if (!shouldLoop)
        {
            frameIndex = static_cast<int>(frames.size());
            return;
        }
        frameIndex = 0;
        SeekToStart();
    }
    currentFrame = frames[frameIndex].get();
    currentFrame->elapsed = surplus;
    currentFrame->soundPlayed = false;
    DecodeNextPicture();
}

void Video::Update(int msDelta)
{
    if (IsFinished() || currentFrame == nullptr)
    {
        return;
    }
    if (!currentFrame->soundPlayed && currentFrame->sound != nullptr)
    {
        currentFrame->soundPlayed = true;
        // The configured sound-effects volume, which the audio layer's sound level always follows.
        currentFrame->sound->Play(AudioPlayer::GetSoundVolume());
    }
    currentFrame->elapsed += msDelta;
    while (!IsFinished() && currentFrame->duration > 0 && currentFrame->elapsed >= currentFrame->duration)
    {
        AdvanceOneFrame();
    }
}

void Video::SkipToEnd()
{
    if (IsFinished() || currentFrame == nullptr)
    {
        return;
    }
    const int startIndex = frameIndex;
    do
    {
        AdvanceOneFrame();
    } while (!IsFinished() && currentFrame->duration != 0 && frameIndex != startIndex);
}

void Video::GoToFirstFrame(bool restartTiming)
{
    const bool wasAtStart = frameIndex == 0;
    frameIndex = 0;
    currentFrame = frames.empty() ? nullptr : frames.front().get();
    // At index 0 the stream already follows the frames; going back to its start would put every later picture one
    // frame late until the next wrap.
    if (loaded && !wasAtStart)
    {
        SeekToStart();
        DecodeNextPicture();
    }
    if (restartTiming && currentFrame != nullptr)
    {
        currentFrame->elapsed = 0;
        currentFrame->soundPlayed = false;
    }
}

void Video::Reset()
{
    GoToFirstFrame(true);
}

void Video::Restart()
{
    GoToFirstFrame(false);
}

void Video::GetLoadUnloadNeed(const std::string& locationId, bool& needsLoad, bool& needsUnload) const
{
    needsLoad = false;
    needsUnload = false;
    CaseServices* services = CaseServices::Get();
    const std::vector<std::string> parents =
        services != nullptr ? services->GetParentLocationListForVideoId(id) : std::vector<std::string>();
    const std::string partnerId = services != nullptr ? services->GetCurrentPartnerId() : std::string();
    const bool needed = IsNeededInLocation(parents, locationId, partnerId);
    needsLoad = needed && !loaded;
    needsUnload = !needed && loaded;
}

void Video::Draw(Vector2 position) const
{
    DrawClipped(position, false, Color::White, Rectangle(0, 0, width, height));
}

void Video::DrawFlippedWhite(Vector2 position, bool flipHorizontally) const
{
    DrawClipped(position, flipHorizontally, Color::White, Rectangle(0, 0, width, height));
}

void Video::DrawTinted(Vector2 position, Color color) const
{
    DrawClipped(position, false, color, Rectangle(0, 0, width, height));
}

void Video::DrawFlipped(Vector2 position, bool flipHorizontally, Color color) const
{
    DrawClipped(position, flipHorizontally, color, Rectangle(0, 0, width, height));
}

void Video::DrawClipped(Vector2 position, bool flipHorizontally, Color color, Rectangle region) const
{
    if (IsFinished() || !loaded)
    {
        return;
    }
    Image::DrawTexture(texture.get(), position, region, flipHorizontally, false, 1, color);
}

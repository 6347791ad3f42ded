// A video from the archives played as its own list of timed frames: each frame change decodes the next picture
// straight into a streaming texture, which is drawn into the virtual screen.
//
// Threads: main thread only (loading and drawing need the renderer; updating decodes into the texture); no lock.
// Performance: exactly one picture is taken from the decoder per frame change, with no frame queue of our own (the
// decoder's own threads, at most four, work ahead); a planar YUV video is uploaded as its three planes into a YV12
// texture, without a conversion to RGB.
#pragma once

#include "foundation/AnimationSound.h"
#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "foundation/VideoInputStream.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class XmlReader;

class Video
{
public:
    struct Frame
    {
        // Milliseconds; 0 or less holds the video on this frame.
        int duration = 0;
        std::unique_ptr<AnimationSound> sound;
        bool soundPlayed = false;
        double elapsed = 0;
    };

    // An empty, unloaded video for screens that then call SetVideoAttributes.
    explicit Video(bool shouldLoop);
    // Reads the "Video" child of the reader's current element; nothing is opened yet.
    explicit Video(XmlReader& reader);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    void SetVideoAttributes(const std::string& path, int frameCount, int msPerFrame, int width, int height);
    // Throws QuillmereException "Invalid frame index!" for an index not below the frame count.
    void SetFrameSound(unsigned int index, const std::string& sfxId);

    // Opens the file, makes the texture and decodes the first picture; nothing when loaded. A file missing from the
    // archives leaves the video unloaded; one that cannot be opened or decoded also prints a line. The game goes on
    // either way: an unloaded video draws nothing and its frames still advance.
    void LoadFile();
    void UnloadFile();

    // Back to the first frame. Reset also restarts that frame's time and sound.
    void Reset();
    void Restart();
    // Advances by elapsed milliseconds, decoding a picture per frame entered; needs a current frame.
    void Update(int msDelta);
    // Walks frame by frame without waiting to the next holding frame or the end (or round once, looping).
    void SkipToEnd();

    bool IsReady() const { return currentFrame != nullptr; }
    bool IsFinished() const { return frameIndex == static_cast<int>(frames.size()); }
    bool IsLoaded() const { return loaded; }

    // Whether the video must be loaded, or may be unloaded, for the location: it is needed when its parent-location
    // list names the location, "CommonFiles" or the current partner.
    void GetLoadUnloadNeed(const std::string& locationId, bool& needsLoad, bool& needsUnload) const;

    const std::string& GetId() const { return id; }
    const std::string& GetRelativeFilePath() const { return relativeFilePath; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    // A finished or unloaded video draws nothing.
    void Draw(Vector2 position) const;
    void DrawFlippedWhite(Vector2 position, bool flipHorizontally) const;
    void DrawTinted(Vector2 position, Color color) const;
    void DrawFlipped(Vector2 position, bool flipHorizontally, Color color) const;
    void DrawClipped(Vector2 position, bool flipHorizontally, Color color, Rectangle region) const;

private:
    struct FrameDeleter
    {
        void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    };
    struct PacketDeleter
    {
        void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    };
    struct ScalerDeleter
    {
        void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
    };
    struct TextureDeleter
    {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };

    // What the scaler converts from.
    struct PictureShape
    {
        int width = 0;
        int height = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        bool fullRange = false;
        bool operator==(const PictureShape&) const = default;
    };

    // Makes the picture, the scaler and the texture for an opened file; false when one cannot be made.
    bool PrepareDecoding();
    // Decodes the next picture of the video stream into the texture; false (texture unchanged) at the end of the
    // stream or when no picture can be had.
    bool DecodeNextPicture();
    void MakeScaler(const PictureShape& shape);
    void WritePictureToTexture();
    void SeekToStart();
    // Enters the next frame, carrying the surplus time and wrapping or finishing at the end.
    void AdvanceOneFrame();
    void GoToFirstFrame(bool restartTiming);

    std::string id;
    std::string relativeFilePath;
    int width = 0;
    int height = 0;
    bool loaded = false;
    std::vector<std::unique_ptr<Frame>> frames;
    Frame* currentFrame = nullptr;
    int frameIndex = 0;
    bool shouldLoop = false;

    // Present only while loaded.
    std::unique_ptr<VideoDecodingState> decoding;
    std::unique_ptr<AVFrame, FrameDeleter> picture;
    std::unique_ptr<AVPacket, PacketDeleter> packet;
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    PictureShape scalerSource;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    bool textureIsYuv = false;
    // The decoder has been sent the end of the stream and gives only its delayed pictures.
    bool draining = false;
};

// One drawable picture: decoded pixels that become an SDL texture on the main thread, the registry of every live
// image with the source each can be rebuilt from, and DrawTexture, the one routine through which pictures reach
// the renderer.
//
// Threads: images may be created, given surfaces and destroyed on any thread, one thread at a time per image.
// Textures are made, drawn and destroyed only on the main thread: an image filled elsewhere waits in the resource
// loader's texture queue, and a texture given up elsewhere is destroyed later by the main thread.
// Drawing allocates nothing, and a fully transparent or fully off-screen draw makes no SDL call.
#pragma once

#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "foundation/SdlPointers.h"
#include "foundation/Vector2.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

class Font;

class Image
{
public:
    // How an image's pixels are rebuilt by Reload and ReloadAll.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual void Reload() = 0;
    };

    // Rebuilds the glyph atlas of a font, which replaces the font's atlas image (this source's image) by a new one.
    class FontSource : public Source
    {
    public:
        explicit FontSource(Font* font) : font(font) {}
        void Reload() override;

    private:
        Font* font;
    };

    // Reads the picture again from the archives.
    class ResourceLoaderSource : public Source
    {
    public:
        ResourceLoaderSource(Image* image, const std::string& path) : image(image), path(path) {}
        void Reload() override;

    private:
        Image* image;  // the image that owns this source
        std::string path;
    };

    // The window mapping that DrawTexture applies; CurrentDisplay reads it from the program-wide display values.
    struct Display
    {
        double screenWidth = 960;
        double screenHeight = 540;
        bool isThumbnailMode = false;
        double thumbnailWidth = 246;
        double thumbnailHeight = 138;
        double screenScale = 1;
        double horizontalOffset = 0;
        double verticalOffset = 0;
    };
    struct DrawRectangles
    {
        SDL_Rect source;
        SDL_Rect destination;
    };

    // Pictures are PNG. The largest width and height a picture may declare: the renderer's largest texture when it
    // names one, else LargestPictureSide. The widest picture of the shipped and sample content is 1920 pixels (a
    // sprite sheet); the bound leaves wide room for real cases while no header can make the decoder allocate more
    // than 256 MB.
    static constexpr int LargestPictureSide = 8192;
    // Decodes the stream (which it frees). Null, with a printed line, when the stream is no PNG or its header declares
    // a picture past the largest size; that is read from the header before anything is decoded. Any thread.
    static SurfacePointer DecodePicture(SDL_RWops* stream);
    // Decodes the stream as DecodePicture does; never null: a stream that does not decode gives an image that never
    // gets ready.
    static std::unique_ptr<Image> CreateFromRWops(SDL_RWops* stream, bool createTextureNow);
    static std::unique_ptr<Image> CreateFromSurface(SurfacePointer surface, bool createTextureNow);
    // From a file on disk; null, with a printed line, when the image is not ready at once.
    static std::unique_ptr<Image> CreateFromFile(const std::string& path, bool createTextureNow);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Replaces the pixels. The texture is made at once only on the main thread and when asked; otherwise the
    // image waits in the texture queue. A null surface leaves the image empty and keeps its size.
    void SetSurface(SurfacePointer surface, bool createTextureNow);
    void ReloadFromRWops(SDL_RWops* stream, bool createTextureNow);
    // Main thread only.
    void CreateTextureFromSurface();
    // Leaves the image empty; its size stays.
    void UnloadTexture();
    void Reload();
    void SetResourceLoaderSource(const std::string& path);
    void SetFontSource(Font* font);
    // Main thread; no other thread may create or destroy images meanwhile.
    static void ReloadAll();

    // Draws the clip rectangle of the texture with its top-left corner at the position (virtual-screen pixels,
    // never scaled), cut to the screen, flipped, scaled and tinted, mapped to the window. Main thread.
    static void DrawTexture(SDL_Texture* texture, Vector2 position, Rectangle clipRect, bool flipHorizontally,
                            bool flipVertically, double scale, Color color);
    // The rectangles DrawTexture hands to the renderer; nullopt when it draws nothing.
    static std::optional<DrawRectangles> ComputeDrawRectangles(Vector2 position, Rectangle clipRect,
                                                               bool flipHorizontally, bool flipVertically,
                                                               double scale, double alpha, const Display& display);
    static Display CurrentDisplay();

    // Each draws only when the image is ready.
    void DrawClipped(Vector2 position, Rectangle clipRect, bool flipHorizontally, bool flipVertically, double scale,
                     Color color) const;
    void DrawFlipped(Vector2 position, bool flipHorizontally, bool flipVertically, Color color) const;
    void DrawTinted(Vector2 position, Color color) const;
    void Draw(Vector2 position) const;

    // The size of the last surface given; layouts read it before the image is ready.
    uint16_t GetWidth() const { return width; }
    uint16_t GetHeight() const { return height; }
    // Whether the texture exists and was made from the latest surface.
    bool IsReady() const { return ready.load(); }

private:
    Image();
    void ReleasePixels();

    uint16_t width = 0;
    uint16_t height = 0;
    std::atomic<bool> ready{false};
    SurfacePointer pendingSurface;
    SDL_Texture* texture = nullptr;  // owned; destroyed on the main thread
    std::unique_ptr<Source> source;

    // This image's entry in the registry; set while it is registered.
    std::optional<std::list<Image*>::iterator> registryEntry;
    bool addedDuringReload = false;
};

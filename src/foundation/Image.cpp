// Images, their registry and the draw transform.
#include "foundation/Image.h"

#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <mutex>
#include <vector>

namespace
{

// The registry of every live image. While ReloadAll walks the list under the lock, images made or destroyed by the
// reload go to the two side lists instead (on the reloading thread, without the lock).
struct Registry
{
    // Guards the images list. ReloadAll holds it for its whole walk, and it is not recursive, so
    // code that a reload calls must not lock it again.
    std::mutex mutex;
    std::list<Image*> images;
    // Read by constructors and destructors before they decide whether to lock, hence atomic.
    std::atomic<bool> reloading{false};
    std::vector<Image*> added;
    // Iterators into images; they stay valid while other entries are added or erased, because
    // images is a std::list.
    std::vector<std::list<Image*>::iterator> removed;
};

Registry& GetRegistry()
{
    // Never destroyed: images held by static objects may be destroyed after every other static object.
    static Registry* const registry = new Registry();
    return *registry;
}

// The value plus 0.5, truncated toward zero; out-of-range values and not-a-numbers give 0.
int64_t Round(double value)
{
    // So 2.5 gives 3 and -0.2 gives 0, while negative values move toward zero: -3 becomes -2.5 and
    // then -2.
    value += 0.5;
    // Written as a negated range test so that a not-a-number, which fails both comparisons, is
    // caught too. The bounds lie inside the int64_t range, which keeps the cast below defined.
    if (!(value > -9.0e18 && value < 9.0e18))
    {
        return 0;
    }
    return static_cast<int64_t>(value);
}

// Positions are signed 16-bit values and sizes unsigned 16-bit values: the low 16 bits of the rounded value.
int ToPosition(double value)
{
    // Values past the signed range wrap: 40000 becomes 40000 - 65536 = -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(Round(value) & 0xFFFF));
}

int ToSize(double value)
{
    return static_cast<uint16_t>(Round(value) & 0xFFFF);
}

// Takes the pointer by reference and clears it, so a second call does nothing. Off the main
// thread, ownership passes to the loader's destruction queue.
void ReleaseTexture(SDL_Texture*& texture)
{
    if (texture == nullptr)
    {
        return;
    }
    if (IsMainThread())
    {
        SDL_DestroyTexture(texture);
    }
    else
    {
        ResourceLoader::QueueTextureForDestruction(texture);
    }
    texture = nullptr;
}

// The queue refers to images by plain pointer, so an image must leave it before it is destroyed or
// gets other pixels. Without a loader there is nothing to leave.
void RemoveFromTextureQueue(Image* image)
{
    if (ResourceLoader* loader = ResourceLoader::FindInstance())
    {
        loader->RemoveImageToFinish(image);
    }
}

}

void Image::FontSource::Reload()
{
    // Replaces the atlas image, which owns this source: nothing of this object is touched afterwards.
    font->BuildGlyphAtlas();
}

void Image::ResourceLoaderSource::Reload()
{
    ResourceLoader::GetInstance()->ReloadImage(image, path);
}

Image::Image()
{
    Registry& registry = GetRegistry();
    // Tested before locking: during a reload this runs on the thread that already holds the mutex
    // in ReloadAll, and locking it again would hang or worse.
    if (registry.reloading.load())
    {
        registry.added.push_back(this);
        addedDuringReload = true;
        return;
    }
    std::lock_guard lock(registry.mutex);
    registry.images.push_back(this);
    // Keeping the iterator lets the destructor erase the entry without searching the list.
    registryEntry = std::prev(registry.images.end());
}

Image::~Image()
{
    Registry& registry = GetRegistry();
    if (registry.reloading.load())
    {
        // An image both made and destroyed within one reload has no entry in images yet. Dropping
        // it from the side list keeps ReloadAll from registering a dangling pointer.
        if (addedDuringReload)
        {
            std::erase(registry.added, this);
        }
        else if (registryEntry)
        {
            // The walk skips the emptied entry; it is erased when the walk is over.
            **registryEntry = nullptr;
            registry.removed.push_back(*registryEntry);
        }
    }
    else if (registryEntry)
    {
        std::lock_guard lock(registry.mutex);
        registry.images.erase(*registryEntry);
    }
    ready.store(false);
    RemoveFromTextureQueue(this);
    ReleasePixels();
}

SurfacePointer Image::DecodePicture(SDL_RWops* stream)
{
    if (stream == nullptr)
    {
        return nullptr;
    }
    // Frees the stream on every return below; the decoder is therefore told not to free it (the 0
    // passed to IMG_Load_RW).
    const RWopsPointer owned(stream);
    // The signature, then the first chunk, which a PNG requires to be IHDR: length, type, width, height.
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 16 bytes of signature and chunk start, then 4 each for width and height.
    uint8_t header[24];
    // The stream need not begin at offset 0, so the check goes back to this place; the decoder has
    // to see the signature again.
    const Sint64 start = SDL_RWtell(stream);
    if (SDL_RWread(stream, header, 1, sizeof(header)) != sizeof(header) ||
        !std::equal(std::begin(signature), std::end(signature), header) || SDL_RWseek(stream, start, RW_SEEK_SET) < 0)
    {
        std::cout << "Picture refused: it is no PNG." << std::endl;
        return nullptr;
    }
    // For example, the bytes 0, 0, 7, 128 give 7 * 256 + 128 = 1920.
    const auto bigEndian = [&header](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               uint32_t{header[at + 3]};
    };
    const uint32_t width = bigEndian(16);
    const uint32_t height = bigEndian(20);
    uint32_t largestWidth = LargestPictureSide;
    uint32_t largestHeight = LargestPictureSide;
    SDL_RendererInfo info;
    // The renderer's limits replace the default only when both are above 0.
    if (gRenderer != nullptr && SDL_GetRendererInfo(gRenderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
    {
        largestWidth = static_cast<uint32_t>(info.max_texture_width);
        largestHeight = static_cast<uint32_t>(info.max_texture_height);
    }
    if (width > largestWidth || height > largestHeight)
    {
        std::cout << "Picture refused: it declares " << width << " by " << height << " pixels, more than the largest "
                  << largestWidth << " by " << largestHeight << "." << std::endl;
        return nullptr;
    }
    return SurfacePointer(IMG_Load_RW(owned.get(), 0));
}

std::unique_ptr<Image> Image::CreateFromRWops(SDL_RWops* stream, bool createTextureNow)
{
    std::unique_ptr<Image> image(new Image());
    image->SetSurface(DecodePicture(stream), createTextureNow);
    return image;
}

std::unique_ptr<Image> Image::CreateFromSurface(SurfacePointer surface, bool createTextureNow)
{
    std::unique_ptr<Image> image(new Image());
    image->SetSurface(std::move(surface), createTextureNow);
    return image;
}

std::unique_ptr<Image> Image::CreateFromFile(const std::string& path, bool createTextureNow)
{
    std::unique_ptr<Image> image(new Image());
    image->SetSurface(DecodePicture(SDL_RWFromFile(path.c_str(), "rb")), createTextureNow);
    // An image that is still waiting in the texture queue counts as not ready and is given up
    // here; its destructor takes it out of the queue again.
    if (!image->IsReady())
    {
        std::cout << "Couldn't load Image from file: " << path << std::endl;
        return nullptr;
    }
    return image;
}

void Image::ReleasePixels()
{
    pendingSurface.reset();
    ReleaseTexture(texture);
}

void Image::SetSurface(SurfacePointer surface, bool createTextureNow)
{
    // The order matters: first drawing stops, then the queue forgets the image, and only then do
    // the old surface and texture go.
    ready.store(false);
    RemoveFromTextureQueue(this);
    ReleasePixels();
    pendingSurface = std::move(surface);
    if (!pendingSurface)
    {
        std::cout << "Couldn't get SDL surface..." << std::endl;
        return;
    }
    // Stored before the image is queued, so the size is known while the texture is still to be
    // made. Only 16 bits are kept, so a side must stay below 65536.
    width = static_cast<uint16_t>(pendingSurface->w);
    height = static_cast<uint16_t>(pendingSurface->h);
    if (createTextureNow && IsMainThread())
    {
        CreateTextureFromSurface();
    }
    else
    {
        ResourceLoader::GetInstance()->QueueImageForTexture(this);
    }
}

void Image::ReloadFromRWops(SDL_RWops* stream, bool createTextureNow)
{
    SetSurface(DecodePicture(stream), createTextureNow);
}

void Image::CreateTextureFromSurface()
{
    // With no surface waiting, the call changes nothing: an existing texture and the ready flag
    // stay as they are.
    if (!pendingSurface)
    {
        return;
    }
    ReleaseTexture(texture);
    texture = SDL_CreateTextureFromSurface(gRenderer, pendingSurface.get());
    if (texture != nullptr)
    {
        // Needed for the picture's own transparency and for the alpha that DrawTexture sets.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    pendingSurface.reset();
    // A texture that could not be made still counts as ready; drawing it draws nothing.
    ready.store(true);
}

void Image::UnloadTexture()
{
    // The source is kept, so Reload can fill the image again.
    ready.store(false);
    RemoveFromTextureQueue(this);
    ReleasePixels();
}

void Image::Reload()
{
    if (source)
    {
        source->Reload();
    }
}

void Image::SetResourceLoaderSource(const std::string& path)
{
    source = std::make_unique<ResourceLoaderSource>(this, path);
}

void Image::SetFontSource(Font* font)
{
    source = std::make_unique<FontSource>(font);
}

void Image::ReloadAll()
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.reloading.store(true);
    for (Image* image : registry.images)
    {
        // An entry is null when an earlier reload in this walk destroyed its image.
        if (image != nullptr && image->source)
        {
            // The image may be gone after this call, as when a font replaces its atlas, so it is
            // not used again. Its replacement waits in the added list and is not itself reloaded
            // by this walk.
            image->source->Reload();
        }
    }
    registry.reloading.store(false);
    for (const auto& entry : registry.removed)
    {
        // Erasing had to wait until here, since the walk might have been standing on the entry.
        registry.images.erase(entry);
    }
    for (Image* image : registry.added)
    {
        registry.images.push_back(image);
        // From here on the image is an ordinary registered one, and its destructor erases this
        // entry under the lock.
        image->registryEntry = std::prev(registry.images.end());
        image->addedDuringReload = false;
    }
    registry.removed.clear();
    registry.added.clear();
}

Image::Display Image::CurrentDisplay()
{
    Display display;
    display.screenWidth = gScreenWidth;
    display.screenHeight = gScreenHeight;
    display.isThumbnailMode = gIsThumbnailMode;
    display.thumbnailWidth = gThumbnailWidth;
    display.thumbnailHeight = gThumbnailHeight;
    display.screenScale = gScreenScale;
    display.horizontalOffset = gHorizontalOffset;
    display.verticalOffset = gVerticalOffset;
    return display;
}

std::optional<Image::DrawRectangles> Image::ComputeDrawRectangles(Vector2 position, Rectangle clipRect,
                                                                  bool flipHorizontally, bool flipVertically,
                                                                  double scale, double alpha, const Display& display)
{
    const double screenWidth = display.screenWidth;
    const double screenHeight = display.screenHeight;
    double x = position.x;
    double y = position.y;
    double cx = clipRect.x;
    double cy = clipRect.y;
    double cw = clipRect.width;
    double ch = clipRect.height;

    if (alpha == 0)
    {
        return std::nullopt;
    }
    // A picture that just touches the left edge (x = -cw) passes this test, but its width is then
    // cut to 0 and it is dropped further down.
    if (x + cw < 0 || y + ch < 0 || x >= screenWidth || y >= screenHeight)
    {
        return std::nullopt;
    }
    // Under a flip the part hidden beyond the near edge comes from the far side of the source.
    if (x < 0)
    {
        // With x = -10, cx = 0 and cw = 100, the plain draw takes source columns 10 to 99 and the
        // flipped one columns 0 to 89; both land at x = 0.
        if (!flipHorizontally)
        {
            cx -= x;
        }
        cw += x;
        x = 0;
    }
    if (y < 0)
    {
        if (!flipVertically)
        {
            cy -= y;
        }
        ch += y;
        y = 0;
    }
    const double right = x + cw;
    // The cut works with the unscaled clip size. On a 960-wide screen, x = 900 and cw = 100
    // overflow by 40, leaving cw = 60; a flip also moves cx on by 40.
    if (right >= screenWidth)
    {
        const double overflow = right - screenWidth;
        if (flipHorizontally)
        {
            cx += overflow;
        }
        cw -= overflow;
    }
    const double bottom = y + ch;
    if (bottom >= screenHeight)
    {
        const double overflow = bottom - screenHeight;
        if (flipVertically)
        {
            cy += overflow;
        }
        ch -= overflow;
    }
    if (cw <= 0 || ch <= 0)
    {
        return std::nullopt;
    }

    double scaleX = 1;
    double scaleY = 1;
    double offsetX = 0;
    double offsetY = 0;
    if (display.isThumbnailMode)
    {
        // Each axis has its own factor and there is no offset: with the default sizes, x = 480
        // maps to 480 * 246 / 960 = 123.
        scaleX = display.thumbnailWidth / screenWidth;
        scaleY = display.thumbnailHeight / screenHeight;
    }
    else
    {
        scaleX = display.screenScale;
        scaleY = display.screenScale;
        offsetX = display.horizontalOffset;
        offsetY = display.verticalOffset;
    }

    DrawRectangles rectangles;
    rectangles.source = {ToPosition(cx), ToPosition(cy), ToSize(cw), ToSize(ch)};
    // The scale changes the size but not the corner. With screenScale 2, offset 20 and scale 0.5,
    // x = 100 and cw = 64 give a left edge of 220 and a width of 64.
    rectangles.destination = {ToPosition(x * scaleX + offsetX), ToPosition(y * scaleY + offsetY),
                              ToSize(cw * scaleX * scale), ToSize(ch * scaleY * scale)};
    return rectangles;
}

void Image::DrawTexture(SDL_Texture* texture, Vector2 position, Rectangle clipRect, bool flipHorizontally,
                        bool flipVertically, double scale, Color color)
{
    if (texture == nullptr)
    {
        return;
    }
    const std::optional<DrawRectangles> rectangles = ComputeDrawRectangles(
        position, clipRect, flipHorizontally, flipVertically, scale, color.GetA(), CurrentDisplay());
    if (!rectangles)
    {
        return;
    }
    // The colour and alpha stay set on the texture, so every draw sets them anew; otherwise the
    // tint of the previous draw would carry over.
    SDL_SetTextureColorMod(texture, color.GetRedByte(), color.GetGreenByte(), color.GetBlueByte());
    SDL_SetTextureAlphaMod(texture, color.GetAlphaByte());
    int flip = SDL_FLIP_NONE;
    if (flipHorizontally)
    {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (flipVertically)
    {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_RenderCopyEx(gRenderer, texture, &rectangles->source, &rectangles->destination, 0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
}

void Image::DrawClipped(Vector2 position, Rectangle clipRect, bool flipHorizontally, bool flipVertically,
                        double scale, Color color) const
{
    if (IsReady())
    {
        DrawTexture(texture, position, clipRect, flipHorizontally, flipVertically, scale, color);
    }
}

void Image::DrawFlipped(Vector2 position, bool flipHorizontally, bool flipVertically, Color color) const
{
    DrawClipped(position, Rectangle(0, 0, width, height), flipHorizontally, flipVertically, 1, color);
}

void Image::DrawTinted(Vector2 position, Color color) const
{
    DrawClipped(position, Rectangle(0, 0, width, height), false, false, 1, color);
}

void Image::Draw(Vector2 position) const
{
    DrawClipped(position, Rectangle(0, 0, width, height), false, false, 1, Color::White);
}

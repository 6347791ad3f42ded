// Images: the draw transform's rectangles, drawing on a software renderer, surfaces and the registry's reload.
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"

#include "ArchiveFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

// SDL_Rect is a C struct without operator==, so expected and computed rectangles are compared as
// this type. The defaulted operator needs all four numbers to match exactly.
struct Rect
{
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Rect. Without it a failed EXPECT_EQ would print the raw bytes of the struct instead of the four
// numbers.
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

Rect FromSdl(const SDL_Rect& r)
{
    return {r.x, r.y, r.w, r.h};
}

// The combined value sets the thumbnail flag and the fullscreen numbers together, which lets the
// table show which of the two wins.
enum class Mode
{
    Window,
    Fullscreen,
    Thumbnail,
    ThumbnailAndFullscreen,
};

// A window of the virtual screen's size maps one to one; a fullscreen window of 1920 by 1200 letterboxes.
Image::Display MakeDisplay(Mode mode)
{
    Image::Display display;
    // Thumbnail on its own keeps the default scale and offsets; the flag is then the only
    // difference from Window.
    display.isThumbnailMode = mode == Mode::Thumbnail || mode == Mode::ThumbnailAndFullscreen;
    if (mode == Mode::Fullscreen || mode == Mode::ThumbnailAndFullscreen)
    {
        display.screenScale = 2;
        display.horizontalOffset = 0;
        // The 540 rows of the virtual screen become 1080 at scale 2, and the 120 rows left of 1200
        // are split into 60 above and 60 below. A position of (10, 20) therefore lands at x = 2 *
        // 10 = 20 and y = 2 * 20 + 60 = 100.
        display.verticalOffset = 60;
    }
    return display;
}

struct DrawCase
{
    const char* name;
    Mode mode;
    // Given in virtual screen units and may be a fraction, which is rounded for the destination:
    // 10.4 becomes 10 and 10.5 becomes 11.
    Vector2 position;
    Rectangle clip;
    // A flip changes which end of the source is lost at a screen edge. With 40 of 100 columns past
    // the right edge, the plain source starts at 0 and the flipped one at 40, because the mirrored
    // picture shows its first columns on the right.
    bool flipHorizontally;
    bool flipVertically;
    // Stretches the size but not the position: at scale 2 a 100 by 50 picture at (10, 20) in
    // fullscreen still starts at (20, 100) and measures 400 by 200.
    double scale;
    double alpha;
    std::optional<Rect> source;  // nullopt: nothing is drawn
    // Compared only when source holds a value, so the rows that draw nothing leave it empty.
    Rect destination;
};

// The rows rely on the default virtual screen of 960 by 540. Clipping takes the same amount from
// source and destination: 1000 columns at x = -10 lose 10 on the left and 30 on the right, since
// they end at 990, so 960 remain. The plain source then starts at 10 and the flipped one at 30. A
// clip that doesn't start at 0 is added on top: from row 4 with 5 rows above the screen, the
// source starts at 9, or at 4 when flipped. Merely touching an edge, such as x = 960, draws
// nothing.
const DrawCase drawCases[] = {
    {"whole picture", Mode::Window, {10, 20}, {0, 0, 100, 50}, false, false, 1, 1, Rect{0, 0, 100, 50},
     {10, 20, 100, 50}},
    {"left overflow", Mode::Window, {-10, 0}, {0, 0, 100, 50}, false, false, 1, 1, Rect{10, 0, 90, 50},
     {0, 0, 90, 50}},
    {"left overflow flipped", Mode::Window, {-10, 0}, {0, 0, 100, 50}, true, false, 1, 1, Rect{0, 0, 90, 50},
     {0, 0, 90, 50}},
    {"right overflow", Mode::Window, {900, 0}, {0, 0, 100, 50}, false, false, 1, 1, Rect{0, 0, 60, 50},
     {900, 0, 60, 50}},
    {"right overflow flipped", Mode::Window, {900, 0}, {0, 0, 100, 50}, true, false, 1, 1, Rect{40, 0, 60, 50},
     {900, 0, 60, 50}},
    {"top overflow", Mode::Window, {0, -5}, {3, 4, 100, 50}, false, false, 1, 1, Rect{3, 9, 100, 45},
     {0, 0, 100, 45}},
    {"top overflow flipped", Mode::Window, {0, -5}, {3, 4, 100, 50}, false, true, 1, 1, Rect{3, 4, 100, 45},
     {0, 0, 100, 45}},
    {"bottom overflow", Mode::Window, {0, 500}, {0, 0, 100, 50}, false, false, 1, 1, Rect{0, 0, 100, 40},
     {0, 500, 100, 40}},
    {"bottom overflow flipped", Mode::Window, {0, 500}, {0, 0, 100, 50}, false, true, 1, 1, Rect{0, 10, 100, 40},
     {0, 500, 100, 40}},
    {"both sides at once", Mode::Window, {-10, 0}, {0, 0, 1000, 50}, false, false, 1, 1, Rect{10, 0, 960, 50},
     {0, 0, 960, 50}},
    {"both sides at once flipped", Mode::Window, {-10, 0}, {0, 0, 1000, 50}, true, false, 1, 1, Rect{30, 0, 960, 50},
     {0, 0, 960, 50}},
    {"scale grows right and down", Mode::Window, {0, 0}, {0, 0, 100, 50}, false, false, 2, 1, Rect{0, 0, 100, 50},
     {0, 0, 200, 100}},
    {"fullscreen scale and letterbox", Mode::Fullscreen, {10, 20}, {0, 0, 100, 50}, false, false, 1, 1,
     Rect{0, 0, 100, 50}, {20, 100, 200, 100}},
    {"fullscreen with a draw scale", Mode::Fullscreen, {10, 20}, {0, 0, 100, 50}, false, false, 2, 1,
     Rect{0, 0, 100, 50}, {20, 100, 400, 200}},
    {"thumbnail", Mode::Thumbnail, {0, 0}, {0, 0, 960, 540}, false, false, 1, 1, Rect{0, 0, 960, 540},
     {0, 0, 246, 138}},
    {"thumbnail wins over fullscreen", Mode::ThumbnailAndFullscreen, {0, 0}, {0, 0, 960, 540}, false, false, 1, 1,
     Rect{0, 0, 960, 540}, {0, 0, 246, 138}},
    {"rounding down below a half", Mode::Window, {10.4, 10.4}, {0, 0, 10, 10}, false, false, 1, 1,
     Rect{0, 0, 10, 10}, {10, 10, 10, 10}},
    {"rounding up from a half", Mode::Window, {10.5, 10.5}, {0, 0, 10, 10}, false, false, 1, 1, Rect{0, 0, 10, 10},
     {11, 11, 10, 10}},
    {"alpha 0 draws nothing", Mode::Window, {0, 0}, {0, 0, 10, 10}, false, false, 1, 0, std::nullopt, {}},
    {"right edge exactly at 0", Mode::Window, {-10, 0}, {0, 0, 10, 10}, false, false, 1, 1, std::nullopt, {}},
    {"starting at the right edge", Mode::Window, {960, 0}, {0, 0, 10, 10}, false, false, 1, 1, std::nullopt, {}},
    {"starting at the bottom edge", Mode::Window, {0, 540}, {0, 0, 10, 10}, false, false, 1, 1, std::nullopt, {}},
    {"wholly left of the screen", Mode::Window, {-20, 0}, {0, 0, 10, 10}, false, false, 1, 1, std::nullopt, {}},
    {"wholly above the screen", Mode::Window, {0, -20}, {0, 0, 10, 10}, false, false, 1, 1, std::nullopt, {}},
};

TEST(ImageTest, DrawRectanglesFollowTheTransformTable)
{
    for (const DrawCase& c : drawCases)
    {
        // Names the table row in any failure below, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        const auto rectangles = Image::ComputeDrawRectangles(c.position, c.clip, c.flipHorizontally,
                                                             c.flipVertically, c.scale, c.alpha, MakeDisplay(c.mode));
        // An assertion that ends the test, because the dereference of c.source below needs both
        // sides to hold a value.
        ASSERT_EQ(rectangles.has_value(), c.source.has_value());
        if (rectangles)
        {
            EXPECT_EQ(FromSdl(rectangles->source), *c.source);
            EXPECT_EQ(FromSdl(rectangles->destination), c.destination);
        }
    }
}

// Position and size are cut to signed 16 bits in the result, so large values wrap round instead of
// being clamped: 40000 becomes -25536 and 70000 becomes 4464.
TEST(ImageTest, ComputedValuesKeepTheirLow16Bits)
{
    Image::Display display;
    // The screen has to be wider than 40000 + 70000 = 110000. On a smaller one clipping would
    // shorten the width before the wrap could be seen.
    display.screenWidth = 200000;
    display.screenHeight = 200000;
    const auto rectangles = Image::ComputeDrawRectangles({40000, 0}, {0, 0, 70000, 10}, false, false, 1, 1, display);
    ASSERT_TRUE(rectangles.has_value());
    EXPECT_EQ(rectangles->destination.x, 40000 - 65536);
    EXPECT_EQ(rectangles->destination.w, 70000 - 65536);
}

// Gives each test a software renderer whose pixels can be read back, and a resource loader of its
// own that is dropped afterwards.
class ImageDrawTest : public testing::Test
{
protected:
    // TearDown runs before the fixture's members are destroyed, so the loader goes while the
    // renderer still exists. It also keeps queued work from reaching the next test.
    void TearDown() override { ResourceLoader::DestroyInstance(); }
    testsupport::ScopedSoftwareRenderer renderer;
};

// Pixels are compared as red, green, blue and alpha from the highest byte down. Opaque black is
// what a pixel shows when nothing was drawn over it.
constexpr uint32_t Black = 0x000000FF;
constexpr uint32_t Red = 0xFF0000FF;
constexpr uint32_t Blue = 0x0000FFFF;

TEST_F(ImageDrawTest, ReadyImageDrawsItsPixelsWhereTheTransformSays)
{
    // Left half red, right half blue, so that a flip shows.
    SurfacePointer surface = testsupport::MakeSolidSurface(20, 10, 255, 0, 0);
    SDL_Rect right{10, 0, 10, 10};
    SDL_FillRect(surface.get(), &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    // With true on the main thread the texture is made at once, so the image can be drawn without
    // a call to FinishOneImage.
    std::unique_ptr<Image> image = Image::CreateFromSurface(std::move(surface), true);
    ASSERT_TRUE(image->IsReady());

    image->Draw({100, 100});
    EXPECT_EQ(renderer.PixelAt(101, 101), Red);
    // The picture covers columns 100 to 119, so 118 lies in the blue right half, and 121 below is
    // already past its edge.
    EXPECT_EQ(renderer.PixelAt(118, 108), Blue);
    EXPECT_EQ(renderer.PixelAt(121, 101), Black);

    // Mirrored from left to right, the blue half now comes first. Each draw in this test uses its
    // own place, so that earlier pixels can't satisfy a later check.
    image->DrawFlipped({200, 100}, true, false, Color::White);
    EXPECT_EQ(renderer.PixelAt(201, 101), Blue);
    EXPECT_EQ(renderer.PixelAt(218, 101), Red);

    // At scale 2 the 20 by 10 picture fills 40 by 20 pixels, from (300, 100) to (339, 119). The
    // first check reads its last pixel and the second one just outside.
    image->DrawClipped({300, 100}, {0, 0, 20, 10}, false, false, 2, Color::White);
    EXPECT_EQ(renderer.PixelAt(339, 119), Blue);
    EXPECT_EQ(renderer.PixelAt(341, 119), Black);

    // Color takes alpha first and then red. This tint is opaque with red at 0, so the red half is
    // multiplied down to black.
    image->DrawTinted({400, 100}, Color(1, 0, 1, 0));
    EXPECT_EQ(renderer.PixelAt(401, 101), Black);
    // With red removed and blue kept, the left half turns black while the right half stays blue.
    // That shows the tint works on each channel and doesn't hide the whole picture.
    image->DrawTinted({400, 200}, Color(1, 0, 1, 1));
    EXPECT_EQ(renderer.PixelAt(401, 201), Black);
    EXPECT_EQ(renderer.PixelAt(411, 201), Blue);

    // Here the leading alpha is 0, so nothing is drawn even though the colour channels are full.
    image->DrawTinted({500, 100}, Color(0, 1, 1, 1));
    EXPECT_EQ(renderer.PixelAt(501, 101), Black);
}

TEST_F(ImageDrawTest, ImageThatIsNotReadyDrawsNothing)
{
    // Passing false leaves the texture for later: the image waits in the loader's queue, and
    // drawing it before then has no effect.
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(20, 10, 255, 0, 0), false);
    image->Draw({100, 100});
    EXPECT_EQ(renderer.PixelAt(101, 101), Black);
    // Takes the one queued image and makes its texture, after which the same Draw call shows the
    // pixels.
    ResourceLoader::GetInstance()->FinishOneImage();
    image->Draw({100, 100});
    EXPECT_EQ(renderer.PixelAt(101, 101), Red);
}

TEST_F(ImageDrawTest, NullSurfaceKeepsTheSizeButLeavesTheImageEmpty)
{
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(20, 10, 255, 0, 0), true);
    // The capture starts after the image is made, because the whole printed text is compared
    // below, including its line end.
    testing::internal::CaptureStdout();
    // A null surface drops the texture the image had and adds nothing to the queue. Width and
    // height stay at 20 by 10, so code that lays things out by the image's size still gets
    // numbers.
    image->SetSurface(nullptr, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't get SDL surface...\n");
    EXPECT_FALSE(image->IsReady());
    EXPECT_EQ(image->GetWidth(), 20);
    EXPECT_EQ(image->GetHeight(), 10);
    EXPECT_FALSE(ResourceLoader::GetInstance()->HasImagesToFinish());
}

TEST_F(ImageDrawTest, UndecodableBytesGiveAnImageThatNeverGetsReady)
{
    // The array's size counts the closing zero, so the stream is 14 bytes long. The content
    // doesn't matter as long as no decoder accepts it.
    const char garbage[] = "not a picture";
    testing::internal::CaptureStdout();
    std::unique_ptr<Image> image = Image::CreateFromRWops(SDL_RWFromConstMem(garbage, sizeof garbage), true);
    testing::internal::GetCapturedStdout();
    // The failure shows as an empty image of width 0 and not as null, unlike CreateFromFile, so a
    // caller has to ask IsReady.
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsReady());
    EXPECT_EQ(image->GetWidth(), 0);
}

// The decoder would allocate whatever a header declares, so the size is read from the header first. The software
// renderer names no largest texture: the bound is then Image::LargestPictureSide on each side.
TEST_F(ImageDrawTest, PicturesPastTheLargestSideAreRefusedFromTheirHeader)
{
    constexpr int largest = Image::LargestPictureSide;
    struct Picture
    {
        int width;
        int height;
        bool loads;
    };
    // The other side is one pixel in each row, which keeps the memory small while each side is
    // tried at the limit and one past it.
    const Picture pictures[] = {
        {largest, 1, true},
        {1, largest, true},
        {largest + 1, 1, false},
        {1, largest + 1, false},
    };
    for (const Picture& p : pictures)
    {
        SCOPED_TRACE(std::to_string(p.width) + " by " + std::to_string(p.height));
        const std::string png = testsupport::EncodePng(testsupport::MakeSolidSurface(p.width, p.height, 9, 8, 7).get());
        testing::internal::CaptureStdout();
        std::unique_ptr<Image> image = Image::CreateFromRWops(SDL_RWFromConstMem(png.data(), png.size()), true);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(image->IsReady(), p.loads);
        // A refused picture leaves the size at 0: the numbers read from its header are not kept.
        EXPECT_EQ(image->GetWidth(), p.loads ? p.width : 0);
        // The message has to appear exactly when the picture is refused, so a refusal can be told
        // from some other failure to load.
        EXPECT_EQ(printed.find("Picture refused") != std::string::npos, !p.loads) << printed;
    }
}

TEST_F(ImageDrawTest, OnlyPngPicturesAreDecoded)
{
    SurfacePointer surface = testsupport::MakeSolidSurface(4, 4, 255, 0, 0);
    // SDL_RWFromMem writes into a fixed block that can't grow, so the buffer is made larger than
    // the 4 by 4 picture needs and cut down afterwards.
    std::string bmp(4096, '\0');
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(surface.get(), out, 0), 0);
    // The write position is the length of the finished file. It can be asked for because the 0
    // given to SDL_SaveBMP_RW kept the stream open, and it has to be read before the close.
    bmp.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    // Proves that the bytes are a valid picture for SDL_image, so the null expected below comes
    // from DecodePicture's own limit to PNG.
    ASSERT_NE(SurfacePointer(IMG_Load_RW(SDL_RWFromConstMem(bmp.data(), bmp.size()), 1)), nullptr)
        << "the decoder itself would take it";

    testing::internal::CaptureStdout();
    EXPECT_EQ(Image::DecodePicture(SDL_RWFromConstMem(bmp.data(), bmp.size())), nullptr);
    // A null stream, such as a failed open gives, is answered with null as well.
    EXPECT_EQ(Image::DecodePicture(nullptr), nullptr);
    testing::internal::GetCapturedStdout();
    const std::string png = testsupport::EncodePng(surface.get());
    const SurfacePointer decoded = Image::DecodePicture(SDL_RWFromConstMem(png.data(), png.size()));
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, 4);
}

TEST_F(ImageDrawTest, DestroyedQueuedImageLeavesTheQueue)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(2, 2, 1, 2, 3), false);
    EXPECT_TRUE(loader->HasImagesToFinish());
    // The queue refers to images it doesn't own. If destruction left the entry behind, the next
    // FinishOneImage would work on a deleted image.
    image.reset();
    EXPECT_FALSE(loader->HasImagesToFinish());
}

// Unloading an image that still waits for its texture also takes it out of the queue; otherwise
// the next FinishOneImage would fill it again.
TEST_F(ImageDrawTest, UnloadTextureEmptiesTheImageAndKeepsItsSize)
{
    std::unique_ptr<Image> image = Image::CreateFromSurface(testsupport::MakeSolidSurface(20, 10, 255, 0, 0), false);
    image->UnloadTexture();
    EXPECT_FALSE(ResourceLoader::GetInstance()->HasImagesToFinish());
    EXPECT_FALSE(image->IsReady());
    EXPECT_EQ(image->GetWidth(), 20);
}

TEST_F(ImageDrawTest, FileImageIsReturnedOnlyWhenReadyAtOnce)
{
    testsupport::TemporaryFolder folder;
    const std::string path = (folder.Path() / "picture.png").string();
    testsupport::WriteWholeFile(path, testsupport::SolidPng(3, 3, 255, 0, 0));

    std::unique_ptr<Image> image = Image::CreateFromFile(path, true);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsReady());

    const std::string missing = (folder.Path() / "missing.png").string();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Image::CreateFromFile(missing, true), nullptr);
    // The file is good, but with false its texture is put off, so the image isn't ready and the
    // result is null with the same message as for a missing file. The half-made image must not
    // stay queued, which the last check confirms.
    EXPECT_EQ(Image::CreateFromFile(path, false), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_THAT(printed, testing::HasSubstr("Couldn't load Image from file: " + missing + "\n"));
    EXPECT_THAT(printed, testing::HasSubstr("Couldn't load Image from file: " + path + "\n"));
    EXPECT_FALSE(ResourceLoader::GetInstance()->HasImagesToFinish());
}

TEST_F(ImageDrawTest, ReloadAllRebuildsEveryImageFromItsSource)
{
    testsupport::TemporaryFolder folder;
    ResourceLoader* loader = ResourceLoader::GetInstance();
    const auto archive = folder.Path() / "a.qmrcase";
    testsupport::WriteZipArchive(archive, {{"image/A.png", testsupport::SolidPng(4, 4, 255, 0, 0)}});
    ASSERT_TRUE(loader->LoadCachedCase(archive));
    std::unique_ptr<Image> archived = loader->LoadImage("image/A.png");
    std::unique_ptr<Image> plain = Image::CreateFromSurface(testsupport::MakeSolidSurface(2, 2, 1, 2, 3), true);
    // One call is enough: the archived image is the only one waiting, because the plain one got
    // its texture when it was made.
    loader->FinishOneImage();
    ASSERT_TRUE(archived->IsReady());

    // The same entry name now holds a picture of 7 by 5, so a changed width proves that the file
    // was read again.
    testsupport::WriteZipArchive(archive, {{"image/A.png", testsupport::SolidPng(7, 5, 255, 0, 0)}});
    ASSERT_TRUE(loader->LoadCachedCase(archive));
    // An image from the archive takes its new size at once but has to wait for its texture again.
    // One made from a surface has no source to read, so it keeps the texture it has.
    Image::ReloadAll();
    EXPECT_EQ(archived->GetWidth(), 7);
    EXPECT_FALSE(archived->IsReady());
    EXPECT_TRUE(plain->IsReady());
    loader->FinishOneImage();
    EXPECT_TRUE(archived->IsReady());
}

}

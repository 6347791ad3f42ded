// The letterbox: how the virtual screen fits drawable areas of any size, and how it follows the renderer's output.
#include "foundation/Display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

namespace
{

// A drawable size in pixels with the mapping expected for it. Each offset is the margin on one
// side, so half of the space left over on that axis.
struct LetterboxCase
{
    int width;
    int height;
    double scale;
    uint16_t horizontalOffset;
    uint16_t verticalOffset;
};

// Desktops, and windows that are not the desktop's size (a refused fullscreen, a window resized by the desktop).
const LetterboxCase gLetterboxCases[] = {
    {1920, 1080, 2.0, 0, 0},
    {1920, 1200, 2.0, 0, 60},
    {2560, 1080, 2.0, 320, 0},
    {1366, 768, 768.0 / 540.0, 0, 0},
    {960, 540, 1.0, 0, 0},
    {1280, 1024, 1280.0 / 960.0, 0, 152},
    {3440, 1440, 1440.0 / 540.0, 440, 0},
    {1280, 720, 4.0 / 3.0, 0, 0},
    {1000, 700, 1000.0 / 960.0, 0, 69},
    {800, 600, 800.0 / 960.0, 0, 75},
    {1920, 540, 1.0, 480, 0},
    {0, 0, 1.0, 0, 0},
};

TEST(DisplayTest, TheVirtualScreenFitsAnyAreaWithMarginsOnOneAxisOnly)
{
    // The scale is the smaller of width / 960 and height / 540. For 1280x1024 that is 1.333, the
    // picture is 720 high and (1024 - 720) / 2 = 152 remains above it. For 1000x700 the margin of
    // 68.75 is expected as 69, and an empty area falls back to scale 1 without margins.
    for (const LetterboxCase& c : gLetterboxCases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Letterbox letterbox = ComputeLetterbox(c.width, c.height);
        EXPECT_DOUBLE_EQ(letterbox.scale, c.scale);
        EXPECT_EQ(letterbox.horizontalOffset, c.horizontalOffset);
        EXPECT_EQ(letterbox.verticalOffset, c.verticalOffset);
    }
}

// Runs FitLetterboxToRenderer against a real software renderer in a hidden window. Input and
// result both pass through globals, so each test has to begin and end with the same mapping.
class DisplayRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in here makes the framework skip the test body, but TearDown still runs.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        gWindow = SDL_CreateWindow("letterbox", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
        ASSERT_NE(gWindow, nullptr) << SDL_GetError();
        gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(gRenderer, nullptr) << SDL_GetError();
        // This is the mapping of a 960x540 window, the size created above, which is why a first
        // fit has nothing to change.
        gScreenScale = 1.0;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
    }
    void TearDown() override
    {
        // The renderer and window have to go before SDL_Quit shuts down the video system they
        // belong to.
        DestroyRendererAndWindow();
        SDL_Quit();
        gScreenScale = 1.0;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
    }

    // The window resized as a desktop would, with its events handled so that the renderer sees the new size.
    void Resize(int width, int height)
    {
        SDL_SetWindowSize(gWindow, width, height);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
};

TEST_F(DisplayRendererTest, TheLetterboxFollowsTheRenderersOutputSize)
{
    EXPECT_FALSE(FitLetterboxToRenderer()) << "a window of the virtual screen's size maps one to one";
    EXPECT_DOUBLE_EQ(gScreenScale, 1.0);

    // Neighbouring sizes differ in scale or offset, the first one also from the starting mapping,
    // so every first fit after a resize must report a change.
    const LetterboxCase sizes[] = {
        {1920, 1200, 2.0, 0, 60}, {1000, 700, 1000.0 / 960.0, 0, 69}, {2560, 1080, 2.0, 320, 0}, {960, 540, 1.0, 0, 0}};
    for (const LetterboxCase& c : sizes)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Resize(c.width, c.height);
        int width = 0;
        int height = 0;
        // Makes sure the resize has reached the renderer, so that a failure further down concerns
        // the letterbox and not the window system.
        ASSERT_EQ(SDL_GetRendererOutputSize(gRenderer, &width, &height), 0);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        EXPECT_TRUE(FitLetterboxToRenderer());
        EXPECT_DOUBLE_EQ(gScreenScale, c.scale);
        EXPECT_EQ(gHorizontalOffset, c.horizontalOffset);
        EXPECT_EQ(gVerticalOffset, c.verticalOffset);
        EXPECT_FALSE(FitLetterboxToRenderer()) << "an unchanged size changes nothing";
    }
}

TEST_F(DisplayRendererTest, WithoutARendererTheMappingStays)
{
    // Values unlike the defaults, so that a silent reset to scale 1 and offset 0 would be noticed.
    gScreenScale = 2.0;
    gVerticalOffset = 60;
    SDL_Renderer* renderer = gRenderer;
    gRenderer = nullptr;
    EXPECT_FALSE(FitLetterboxToRenderer());
    // Put back before the checks so that TearDown finds the renderer again. The EXPECT above does
    // not leave the function on failure, so this line is reached either way.
    gRenderer = renderer;
    EXPECT_DOUBLE_EQ(gScreenScale, 2.0);
    EXPECT_EQ(gVerticalOffset, 60);
}

}

// The real game program in a real window, under Xvfb: it opens its window and reaches the title screen (a picture
// of which is checked), a second start hands over to it and exits 0, and closing the window ends it with 0.
#include "GameWindowRun.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace
{

// The window's pixel as 0xRRGGBB.
uint32_t PixelAt(SDL_Surface* surface, int x, int y)
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    const uint8_t* pixel = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                           x * surface->format->BytesPerPixel;
    uint32_t value = 0;
    std::memcpy(&value, pixel, surface->format->BytesPerPixel);
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

TEST(GameWindowTest, TheGameOpensItsWindowShowsTheTitleHandsOverToASecondStartAndClosesWithZero)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    const screenstest::GameWindowRun run;
    const std::string shot = run.root.PathWithSlash() + "title.png";
    const std::string& game = run.game;
    const std::string& tool = run.tool;
    const std::string& title = run.title;

    const std::string script =
        run.StartToTitle() + tool + " screenshot " + title + " '" + shot + "' || exit 1; echo screenshot; '" + game +
        "'; second=$?; echo second start $second; [ $second -eq 0 ] || exit 1; kill -0 $pid || exit 1; "
        "echo first still running; " + tool + " close " + title + " || exit 1; wait $pid; first=$?; "
        "echo first ended $first; [ $first -eq 0 ]";
    const bool succeeded = run.Run(script, 120);
    const std::string steps = run.Steps();
    ASSERT_TRUE(succeeded) << steps;
    EXPECT_NE(steps.find("second start 0"), std::string::npos) << steps;
    EXPECT_NE(steps.find("first ended 0"), std::string::npos) << steps;

    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 960);
    EXPECT_EQ(picture->h, 540);
    // The built pictures are flat labelled colours: the title's background, its buttons, its title and the two
    // character videos each show their own, and nothing is left black by the fade.
    const uint32_t background = PixelAt(picture, 100, 100);
    EXPECT_NE(background, 0u);
    for (const auto& [x, y] : {std::pair{480, 457}, {480, 397}, {300, 60}, {60, 340}, {930, 220}})
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_NE(PixelAt(picture, x, y), background);
    }
    // Options is enabled; Load Game is not, as no save exists: it is drawn at half brightness.
    const uint32_t loadGame = PixelAt(picture, 400, 320);
    const uint32_t options = PixelAt(picture, 400, 380);
    EXPECT_LT((loadGame >> 16) + ((loadGame >> 8) & 0xFF) + (loadGame & 0xFF),
              (options >> 16) + ((options >> 8) & 0xFF) + (options & 0xFF));
    SDL_FreeSurface(picture);
}

}

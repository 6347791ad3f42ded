// The real game program in a real window, under Xvfb: it opens its window and reaches the title screen (a picture
// of which is checked), a second start hands over to it and exits 0, and closing the window ends it with 0; and
// fullscreen, with a window manager and without one, shows the whole picture letterboxed and takes clicks where its
// buttons are shown. The fullscreen pictures are kept when QUILLMERE_KEEP_SCREENSHOTS names a folder.
#include "GameWindowRun.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

// Whether two window pixels are the same picture's colour; videos are encoded lossily, so near is enough.
bool IsNear(uint32_t first, uint32_t second)
{
    for (int shift : {16, 8, 0})
    {
        if (std::abs(static_cast<int>((first >> shift) & 0xFF) - static_cast<int>((second >> shift) & 0xFF)) > 24)
        {
            return false;
        }
    }
    return true;
}

struct Picture
{
    explicit Picture(const std::string& path) : surface(IMG_Load(path.c_str())) {}
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    SDL_Surface* surface;
};

struct FullscreenCase
{
    const char* name;
    bool withWindowManager;
    const char* screenSize;
};

// A window manager that makes the window the screen's size, on a desktop of 16:9 and on one of 16:10 (margins above
// and below); and no window manager, where the request goes unanswered and the window keeps its size.
const FullscreenCase gFullscreenCases[] = {
    {"openbox at 1920x1080", true, "1920x1080"},
    {"openbox at 1920x1200", true, "1920x1200"},
    {"no window manager at 1920x1080", false, "1920x1080"},
};

TEST(GameWindowTest, FullscreenShowsTheWholePictureLetterboxedAndAClickOnAButtonHitsIt)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/openbox")) << "scripts/install-deps installs openbox";
    for (const FullscreenCase& c : gFullscreenCases)
    {
        SCOPED_TRACE(c.name);
        const screenstest::GameWindowRun run;
        // The screenshots stay in the named folder, one folder for each case, when QUILLMERE_KEEP_SCREENSHOTS is set.
        const char* keep = std::getenv("QUILLMERE_KEEP_SCREENSHOTS");
        std::string folder = run.root.PathWithSlash();
        if (keep != nullptr)
        {
            folder = std::string(keep) + "/fullscreen " + c.name + "/";
            std::filesystem::create_directories(folder);
        }
        const std::string& tool = run.tool;
        const std::string& title = run.title;
        const auto shoot = [&](const char* name) {
            return tool + " screenshot " + title + " '" + folder + name + ".png' || exit 1; echo " + name + "; ";
        };
        // Windowed first, for the pictures to compare with: the title, then its Options (at 480, 398). On the
        // options screen the Fullscreen box (484, 419) is ticked; its Back (871, 508) and the title's Options are then
        // clicked where the fitted picture shows them.
        const std::string script =
            (c.withWindowManager ? run.StartWindowManager() : std::string()) + run.StartToTitle() +
            shoot("title-window") + tool + " click " + title + " 480 398; sleep 2; " + shoot("options-window") +
            tool + " click " + title + " 484 419; sleep 3; " + shoot("options-fullscreen") + tool +
            " clickvirtual " + title + " 871 508; sleep 2; " + shoot("title-fullscreen") + tool + " clickvirtual " +
            title + " 480 398; sleep 2; " + shoot("options-again") + tool + " close " + title +
            " || exit 1; wait $pid; echo ended $?";
        const bool succeeded = run.Run(script, 150, c.screenSize);
        const std::string steps = run.Steps();
        ASSERT_TRUE(succeeded) << steps;
        EXPECT_NE(steps.find("ended 0"), std::string::npos) << steps;

        const Picture titleWindow(folder + "title-window.png");
        const Picture optionsWindow(folder + "options-window.png");
        ASSERT_NE(titleWindow.surface, nullptr);
        ASSERT_NE(optionsWindow.surface, nullptr);
        ASSERT_EQ(titleWindow.surface->w, 960);
        ASSERT_EQ(titleWindow.surface->h, 540);
        // Points of flat pictures, away from labels, videos' frame numbers and animations: near the four corners
        // (so the whole picture shows), the title picture and the Options button.
        const std::pair<int, int> points[] = {{30, 200}, {930, 30}, {30, 500}, {900, 470}, {300, 60}, {400, 380}};
        for (const char* name : {"options-fullscreen", "title-fullscreen", "options-again"})
        {
            SCOPED_TRACE(name);
            const Picture shown(folder + name + ".png");
            ASSERT_NE(shown.surface, nullptr);
            const int width = shown.surface->w;
            const int height = shown.surface->h;
            if (c.withWindowManager)
            {
                EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), c.screenSize);
            }
            // The picture fitted and centred, worked out here from the window's size.
            const double scale = std::min(width / 960.0, height / 540.0);
            const double left = (width - 960 * scale) / 2;
            const double top = (height - 540 * scale) / 2;
            SDL_Surface* expected =
                std::string(name) == "title-fullscreen" ? titleWindow.surface : optionsWindow.surface;
            for (const auto& [x, y] : points)
            {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const int shownX = static_cast<int>(left + (x + 0.5) * scale);
                const int shownY = static_cast<int>(top + (y + 0.5) * scale);
                EXPECT_TRUE(IsNear(PixelAt(shown.surface, shownX, shownY),
                                   PixelAt(expected, x, y)))
                    << std::hex << PixelAt(shown.surface, shownX, shownY) << " where the window showed "
                    << PixelAt(expected, x, y);
            }
            // The margins, where the window's shape differs from the picture's, are black.
            if (top >= 2)
            {
                EXPECT_EQ(PixelAt(shown.surface, width / 2, 0), 0u);
                EXPECT_EQ(PixelAt(shown.surface, width / 2, height - 1), 0u);
            }
        }
        // So that "options-again" showing the options means the click on the title's Options hit it.
        EXPECT_FALSE(IsNear(PixelAt(titleWindow.surface, 30, 200), PixelAt(optionsWindow.surface, 30, 200)))
            << "the title and the options differ where they are compared";
    }
}

}

// The widget gallery run under Xvfb with a real window: it writes a 960 by 540 picture that is not blank.
#include "TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace
{

TEST(WidgetGalleryTest, UnderXvfbItWritesA960By540PictureOfManyColours)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    testsupport::TemporaryFolder folder;
    const std::string png = (folder.Path() / "gallery.png").string();
    // The X11 driver, not the dummy one the tests run with: the gallery shows its window on the virtual server.
    const std::string command = "/usr/bin/timeout 120 /usr/bin/xvfb-run -a -s '-screen 0 1280x720x24' "
                                "/usr/bin/env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" QUILLMERE_WIDGET_GALLERY
                                "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 960);
    EXPECT_EQ(picture->h, 540);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture->h; y += 3)
    {
        const auto* row = static_cast<const uint32_t*>(picture->pixels) + y * (picture->pitch / 4);
        for (int x = 0; x < picture->w; x += 3)
        {
            colours.insert(row[x]);
        }
    }
    SDL_FreeSurface(picture);
    EXPECT_GT(colours.size(), 50u) << "a blank or single-colour frame";
}

}

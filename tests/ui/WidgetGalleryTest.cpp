// The widget gallery run under Xvfb with a real window: it writes two 960 by 540 pictures that are not blank, the
// widgets in their states and the panels over the sample case.
#include "PictureFixtures.h"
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

// The number of colours of every third pixel of every third row of a 960 by 540 picture; 0 when it is not one.
size_t ColoursOf(const std::string& png)
{
    const testsupport::PicturePixels picture = testsupport::ReadPicturePixels(png);
    EXPECT_FALSE(picture.IsEmpty()) << png << ": " << IMG_GetError();
    if (picture.IsEmpty())
    {
        return 0;
    }
    EXPECT_EQ(picture.width, 960);
    EXPECT_EQ(picture.height, 540);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height; y += 3)
    {
        for (int x = 0; x < picture.width; x += 3)
        {
            colours.insert(picture.At(x, y));
        }
    }
    const bool isRightSize = picture.width == 960 && picture.height == 540;
    return isRightSize ? colours.size() : 0;
}

TEST(WidgetGalleryTest, UnderXvfbItWritesTwo960By540PicturesOfManyColours)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/xvfb-run")) << "scripts/install-deps installs xvfb";
    testsupport::TemporaryFolder folder;
    const std::string widgets = (folder.Path() / "gallery.png").string();
    const std::string panels = (folder.Path() / "panels.png").string();
    // The X11 driver, not the dummy one the tests run with: the gallery shows its window on the virtual server.
    // There SDL loads the D-Bus library, which keeps allocations of its own to the end: in a sanitizer build the
    // leak check is off for the gallery alone (the widgets are leak-checked by the headless tests).
    const std::string command = "/usr/bin/timeout 120 /usr/bin/xvfb-run -a -s '-screen 0 1280x720x24' "
                                "/usr/bin/env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                                "\"ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" QUILLMERE_WIDGET_GALLERY
                                "' '" + widgets + "' '" + panels + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string& png : {widgets, panels})
    {
        SCOPED_TRACE(png);
        EXPECT_GT(ColoursOf(png), 50u) << "a blank or single-colour frame";
    }
}

}

// The shared font registry: lookups by id and replacement without deletion.
#include "foundation/FontManager.h"
#include "foundation/ResourceLoader.h"

#include "ArchiveFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

namespace
{

class FontManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The font library has to be running before any Font is made, and the archive has to be
        // loaded before a font can be found by its name in it.
        ASSERT_EQ(TTF_Init(), 0);
        const auto archive = folder.Path() / "common.dat";
        testsupport::WriteZipArchive(
            archive, {{"fonts/Sans.ttf", testsupport::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                       false}});
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the loader goes while the font library
        // still runs.
        ResourceLoader::DestroyInstance();
        TTF_Quit();
    }

    testsupport::ScopedSoftwareRenderer renderer;
    testsupport::TemporaryFolder folder;
};

TEST_F(FontManagerTest, UnknownIdGivesNull)
{
    const FontManager fonts;
    EXPECT_EQ(fonts.GetFontFromId("DialogFont"), nullptr);
    // Asked twice, since a miss must not leave an entry behind that changes the next answer.
    EXPECT_EQ(fonts.GetFontFromId("DialogFont"), nullptr);
}

TEST_F(FontManagerTest, SecondFontUnderAnIdReplacesTheFirstWithoutDeletingIt)
{
    FontManager fonts;
    auto first = std::make_unique<Font>("fonts/Sans.ttf", 20, 0, false);
    auto second = std::make_unique<Font>("fonts/Sans.ttf", 30, 0, false);
    // The addresses are taken before the moves below, which leave both unique pointers null.
    Font* firstFont = first.get();
    Font* secondFont = second.get();
    EXPECT_EQ(fonts.AddFont("TabFont", std::move(first)), nullptr);
    EXPECT_EQ(fonts.GetFontFromId("TabFont"), firstFont);
    const std::unique_ptr<Font> replaced = fonts.AddFont("TabFont", std::move(second));
    EXPECT_EQ(fonts.GetFontFromId("TabFont"), secondFont);
    // Stops the test here on a mismatch, because the next line uses the returned font.
    ASSERT_EQ(replaced.get(), firstFont);
    // Measuring with the replaced font shows that it is still whole, now owned by the caller.
    EXPECT_GT(replaced->GetWidth("Tab"), 0);
    // Ids are matched with their case: "tabfont" does not find "TabFont".
    EXPECT_EQ(fonts.GetFontFromId("tabfont"), nullptr);
}

}

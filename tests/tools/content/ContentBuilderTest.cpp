// The built common.dat and per-machine sample folder: every manifest entry is there and decodes as listed.
#include "ContentTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using content::EntryKind;
using content::ManifestEntry;

namespace
{

class ContentBuilderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        archive = new std::optional<std::map<std::string, std::string>>(
            contenttest::ReadArchive(contenttest::CommonArchivePath()));
    }
    static void TearDownTestSuite()
    {
        delete archive;
        archive = nullptr;
    }

    // The archive is read once for the suite: it is several megabytes and no test changes it.
    static const std::map<std::string, std::string>& Archive()
    {
        EXPECT_TRUE(archive->has_value()) << contenttest::CommonArchivePath() << " is missing or not a zip archive";
        static const std::map<std::string, std::string> none;
        return archive->has_value() ? **archive : none;
    }

    static std::optional<std::map<std::string, std::string>>* archive;
};

std::optional<std::map<std::string, std::string>>* ContentBuilderTest::archive = nullptr;

}

TEST_F(ContentBuilderTest, CommonArchiveHoldsExactlyTheManifestEntries)
{
    std::set<std::string> listed;
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        listed.insert(entry.path);
        EXPECT_EQ(Archive().count(entry.path), 1u) << entry.path << " is listed but not in common.dat";
    }
    for (const auto& [name, bytes] : Archive())
    {
        EXPECT_EQ(listed.count(name), 1u) << name << " is in common.dat but not listed";
    }
}

TEST_F(ContentBuilderTest, CommonArchiveNeverHoldsCaseFiles)
{
    for (const auto& [name, bytes] : Archive())
    {
        const std::string lowered = contenttest::Lowered(name);
        EXPECT_NE(lowered, "case.xml");
        EXPECT_NE(lowered, "casemetadata.xml");
    }
    EXPECT_FALSE(Archive().empty());
}

TEST_F(ContentBuilderTest, EveryPictureDecodesAtItsListedSize)
{
    int checked = 0;
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        if (entry.kind != EntryKind::Image && entry.kind != EntryKind::Grid && entry.kind != EntryKind::Rows)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const auto found = Archive().find(entry.path);
        ASSERT_NE(found, Archive().end());
        const std::optional<contenttest::DecodedPicture> picture = contenttest::DecodePicture(found->second);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, entry.width);
        EXPECT_EQ(picture->height, entry.height);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ContentBuilderTest, EveryPictureKeepsItsColourWithItsNameInSmallLettersInTheLowerRightCorner)
{
    int labelled = 0;
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        // Pictures large enough to carry their name and size on one line, drawn whole (no area= left clear).
        if (entry.kind != EntryKind::Image || entry.area.width > 0 || entry.width < 240 || entry.height < 40)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const std::optional<contenttest::DecodedPicture> picture =
            contenttest::DecodePicture(Archive().at(entry.path));
        ASSERT_TRUE(picture.has_value());
        const unsigned fill = picture->ColourAt(entry.width / 2, entry.height / 2);
        // Text the game draws over the picture meets its colour alone: everything but the corner is the fill,
        // inside a frame of 2 pixels.
        const int cornerLeft = entry.width - 220;
        const int cornerTop = entry.height - 24;
        int labelPixels = 0;
        for (int y = 2; y < entry.height - 2; ++y)
        {
            for (int x = 2; x < entry.width - 2; ++x)
            {
                const bool inCorner = x >= cornerLeft && y >= cornerTop;
                if (picture->ColourAt(x, y) != fill)
                {
                    ASSERT_TRUE(inCorner) << "a label pixel at " << x << "," << y;
                    ++labelPixels;
                }
            }
        }
        EXPECT_GT(labelPixels, 20) << "the name and size are written in the corner";
        ++labelled;
    }
    EXPECT_GT(labelled, 10);
}

TEST_F(ContentBuilderTest, SheetCellsAreDrawnAndTheRestOfTheSheetIsClear)
{
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        if (entry.kind != EntryKind::Grid && entry.kind != EntryKind::Rows)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const std::optional<contenttest::DecodedPicture> picture =
            contenttest::DecodePicture(Archive().at(entry.path));
        ASSERT_TRUE(picture.has_value());
        std::vector<bool> covered(picture->alpha.size(), false);
        for (const content::SheetCell& cell : entry.Cells())
        {
            // Every pixel of a cell is painted, so a sprite cut from it is never see-through.
            for (int y = cell.y; y < cell.y + cell.height; ++y)
            {
                for (int x = cell.x; x < cell.x + cell.width; ++x)
                {
                    covered[static_cast<size_t>(y) * picture->width + x] = true;
                    ASSERT_EQ(picture->AlphaAt(x, y), 255) << "cell " << cell.number << " at " << x << "," << y;
                }
            }
        }
        for (size_t i = 0; i < covered.size(); ++i)
        {
            if (!covered[i])
            {
                ASSERT_EQ(picture->alpha[i], 0) << "outside the cells at pixel " << i;
            }
        }
    }
}

TEST_F(ContentBuilderTest, CursorSheetCellsSitWhereTheCursorAnimationsCutThem)
{
    const std::vector<ManifestEntry> manifest = contenttest::CommonManifest();
    const auto cursor = std::find_if(manifest.begin(), manifest.end(), [](const ManifestEntry& entry) {
        return entry.path == "image/CursorSpriteSheet.png";
    });
    ASSERT_NE(cursor, manifest.end());
    struct Expected { size_t index; int x, y, width, height; };
    // "__LookCursor03", "__ExitDoorCursor08" and "__NoExitCursor01".
    const Expected expected[] = {{1 + 2, 60, 30, 30, 30}, {1 + 5 + 4 + 8 * 8 + 7, 280, 330, 40, 40},
                                 {1 + 5 + 4 + 8 * 9, 0, 370, 30, 30}};
    const std::vector<content::SheetCell> cells = cursor->Cells();
    ASSERT_EQ(cells.size(), 1u + 5 + 4 + 8 * 9 + 1);
    for (const Expected& e : expected)
    {
        EXPECT_EQ(cells[e.index].x, e.x);
        EXPECT_EQ(cells[e.index].y, e.y);
        EXPECT_EQ(cells[e.index].width, e.width);
        EXPECT_EQ(cells[e.index].height, e.height);
    }
}

TEST_F(ContentBuilderTest, EverySoundDecodesForTheMixerAtItsListedLength)
{
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        if (entry.kind != EntryKind::Sound)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const std::string& bytes = Archive().at(entry.path);
        const std::optional<int> milliseconds = contenttest::SoundMilliseconds(bytes);
        ASSERT_TRUE(milliseconds.has_value());
        EXPECT_NEAR(*milliseconds, entry.milliseconds, 5 + entry.milliseconds / 20);
        EXPECT_TRUE(contenttest::DecodesAsMusic(bytes));
    }
}

TEST_F(ContentBuilderTest, EveryVideoDecodesWithItsFrameCountAndSize)
{
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        if (entry.kind != EntryKind::Video)
        {
            continue;
        }
        SCOPED_TRACE(entry.path);
        const std::optional<contenttest::DecodedVideo> video = contenttest::DecodeVideo(Archive().at(entry.path));
        ASSERT_TRUE(video.has_value());
        EXPECT_EQ(video->frameCount, entry.frameCount);
        EXPECT_EQ(video->width, entry.width);
        EXPECT_EQ(video->height, entry.height);
        EXPECT_EQ(video->hasAlpha, entry.hasAlpha);
    }
}

TEST_F(ContentBuilderTest, EveryFontOpensAndHasLatinLetters)
{
    for (const ManifestEntry& entry : contenttest::CommonManifest())
    {
        if (entry.kind == EntryKind::Font)
        {
            SCOPED_TRACE(entry.path);
            EXPECT_TRUE(contenttest::DecodesAsFont(Archive().at(entry.path)));
        }
    }
}

TEST_F(ContentBuilderTest, MachineFolderHasTheUpdaterFontBesideCommonData)
{
    const std::filesystem::path font = contenttest::ContentDir() / "machine" / "SolvaneMediumRedux1.5.ttf";
    ASSERT_TRUE(std::filesystem::exists(font));
    EXPECT_EQ(testsupport::ReadWholeFile(font), Archive().at("fonts/SolvaneMediumRedux1.5.ttf"));
}

// The manifest reader: entries, sheet cells, and the faults it refuses with the line that holds them.
#include "ContentManifest.h"

#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

using content::EntryKind;
using content::ParseManifest;

// The string literals join into one manifest text of nine lines. The leading comment line gives no
// entry, so eight entries come out, and the indexes below follow the order of the text.
TEST(ContentManifestTest, ReadsEveryKindWithItsParameters)
{
    const auto entries = ParseManifest(
        "# comment line\n"
        "font  fonts/A.ttf  source=dejavu/DejaVuSans.ttf\n"
        "image image/Tab.png 183x38  # trailing comment\n"
        "image image/Box.png 960x540 area=0,363,960,177 colour=102030\n"
        "grid  image/Lock.png cell=40x36 columns=5 cells=20\n"
        "rows  image/Cursor.png 30x30x1 40x40x8\n"
        "sound SFX/Click.ogg tone=880,440 ms=70\n"
        "video video/Logo.mov 960x360 frames=108 ms=42 alpha loop\n"
        "metadata ImageBeforeCompletion 246x138\n",
        "test");
    // Stops the test on a wrong count, since the checks after it index the vector directly.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].kind, EntryKind::Font);
    EXPECT_EQ(entries[0].source, "dejavu/DejaVuSans.ttf");
    EXPECT_EQ(entries[1].width, 183);
    EXPECT_EQ(entries[1].height, 38);
    // Lines are numbered from 1 and the comment line counts too: comment 1, font 2, this image 3.
    EXPECT_EQ(entries[1].line, 3);
    EXPECT_EQ(entries[2].area.y, 363);
    EXPECT_EQ(entries[2].area.height, 177);
    // The six digits are read as hexadecimal RRGGBB, with FF added as the lowest byte.
    EXPECT_EQ(entries[2].colour, 0x102030FFu);
    // A grid's size is derived: 5 columns of 40 make 200, and 20 cells in 5 columns make 4 rows of
    // 36, which is 144.
    EXPECT_EQ(entries[3].width, 200);
    EXPECT_EQ(entries[3].height, 144);
    // With rows, the widest one sets the width (8 x 40 = 320) and the heights add up (30 + 40 =
    // 70).
    EXPECT_EQ(entries[4].width, 320);
    EXPECT_EQ(entries[4].height, 70);
    EXPECT_EQ(entries[5].pitches, (std::vector<int>{880, 440}));
    EXPECT_EQ(entries[5].milliseconds, 70);
    EXPECT_EQ(entries[6].frameCount, 108);
    EXPECT_TRUE(entries[6].hasAlpha);
    EXPECT_TRUE(entries[6].loops);
    EXPECT_EQ(entries[7].kind, EntryKind::Metadata);
}

TEST(ContentManifestTest, GridCellsRunRowByRowAndAreNumberedFromTheFirstNumber)
{
    const auto entries = ParseManifest("grid image/Pulse.png cell=217x72 columns=5 cells=33 first=0\n", "test");
    ASSERT_EQ(entries.size(), 1u);
    // 33 cells in 5 columns need 7 rows, the last one part-filled, so the sheet is 5 x 217 = 1085
    // wide and 7 x 72 = 504 high.
    EXPECT_EQ(entries[0].width, 1085);
    EXPECT_EQ(entries[0].height, 504);
    const auto cells = entries[0].Cells();
    ASSERT_EQ(cells.size(), 33u);
    // Cell 7 is in row 1, column 2 (7 = 1 x 5 + 2), so x is 2 x 217 = 434.
    EXPECT_EQ(cells[7].x, 434);
    EXPECT_EQ(cells[7].y, 72);
    EXPECT_EQ(cells[7].number, 7);
    EXPECT_EQ(cells[32].x, 434);
    EXPECT_EQ(cells[32].y, 432);
}

TEST(ContentManifestTest, RowsStackDownwardsEachWithItsOwnCellSize)
{
    const auto entries = ParseManifest("rows image/Cursor.png 30x30x1 30x30x5 40x40x8 30x30x1\n", "test");
    const auto cells = entries.at(0).Cells();
    ASSERT_EQ(cells.size(), 15u);
    // The first row holds cell 0 and the second cells 1 to 5, so cell 3 is third in its row: x is
    // 2 x 30, below a first row 30 high.
    EXPECT_EQ(cells[3].x, 60);
    EXPECT_EQ(cells[3].y, 30);
    EXPECT_EQ(cells[3].number, 3);
    // Cells 6 to 13 form the row of eight, so cell 13 is its last: x is 7 x 40 = 280, and y is 30
    // + 30 = 60.
    EXPECT_EQ(cells[13].x, 280);
    EXPECT_EQ(cells[13].y, 60);
    EXPECT_EQ(cells[13].width, 40);
    EXPECT_EQ(cells[14].y, 100);
    EXPECT_EQ(entries[0].height, 130);
}

TEST(ContentManifestTest, RefusesFaultyLinesNamingTheLine)
{
    // One faulty manifest line and a piece of the message it must cause. Matching a piece leaves
    // the rest of the wording free to change.
    struct Case { const char* line; const char* expectedPart; };
    const Case cases[] = {
        {"image image/A.png", "missing the size"},
        {"image image/A.png 0x10", "not a positive whole number"},
        {"image image/A.png 10x10x3", "should have 2 numbers"},
        {"image image/A.ogg 10x10", "should end in .png"},
        {"image /image/A.png 10x10", "not a relative archive name"},
        {"image image/../A.png 10x10", "not a relative archive name"},
        {"image image\\A.png 10x10", "not a relative archive name"},
        {"image case.xml 10x10", "written by the case builder"},
        {"picture image/A.png 10x10", "unknown kind"},
        {"image image/A.png 10x10 shade=3", "unknown option"},
        {"image image/A.png 10x10 colour=red", "colour"},
        {"image image/A.png 10x10 area=5,5,10,10", "area="},
        {"grid image/A.png cell=10x10 cells=4", "missing columns="},
        {"sound SFX/A.ogg tone=440", "missing ms="},
        {"video video/A.mov 10x10 frames=3 ms=40 sideways", "unexpected"},
        {"font fonts/A.ttf source=/etc/passwd", "system's font folder"},
        {"metadata image/A.png 10x10", "named by its element"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        try
        {
            ParseManifest(std::string("# first line\n") + c.line + "\n", "list.txt");
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted";
        }
        catch (const QuillmereException& error)
        {
            const std::string message = error.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // the prefix.
            EXPECT_EQ(message.rfind("list.txt:2: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.expectedPart), std::string::npos) << message;
        }
    }
}

TEST(ContentManifestTest, RefusesTwoNamesThatDifferOnlyInLetterCase)
{
    // The game finds archive entries without regard to case, so only one of the two could ever be read.
    EXPECT_THROW(ParseManifest("image image/Tab.png 10x10\nimage IMAGE/tab.png 10x10\n", "test"), QuillmereException);
}

// Fonts: widths against the font library, the shadow passes, clipping, the atlas and its reload.
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"

#include "ArchiveFixtures.h"
#include "PictureFixtures.h"
#include "TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const SansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(TTF_Init(), 0);
        sansBytes = testsupport::ReadWholeFile(SansPath);
        const auto archive = folder.Path() / "common.dat";
        // The archive holds the very bytes of the file that OpenDirectly reads, so the widths of
        // both can be compared.
        testsupport::WriteZipArchive(archive, {{"fonts/Sans.ttf", sansBytes, false}});
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
    }
    void TearDown() override
    {
        // The loader goes while the font library is still running.
        ResourceLoader::DestroyInstance();
        TTF_Quit();
    }

    // The same font opened directly from the file, to compare against.
    TTF_Font* OpenDirectly(int pointSize, bool bold = false)
    {
        // The caller owns the font and has to close it before TearDown shuts the library down.
        TTF_Font* font = TTF_OpenFont(SansPath, pointSize);
        if (bold)
        {
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        return font;
    }

    // The width by the library alone, with no Font involved. The height is not wanted, hence the
    // null pointer.
    static int LibraryWidth(TTF_Font* font, const std::string& text)
    {
        int width = 0;
        TTF_SizeText(font, text.c_str(), &width, nullptr);
        return width;
    }

    // Collects the glyph copies in the order they are handed out, so tests can check sources and
    // positions without looking at pixels.
    static std::vector<Font::GlyphCopy> Copies(const Font& font, const std::string& text, Vector2 position,
                                               Rectangle clip, double scale = 1)
    {
        std::vector<Font::GlyphCopy> copies;
        font.ForEachGlyphCopy(text, position, clip, scale, [&copies](const Font::GlyphCopy& c) { copies.push_back(c); });
        return copies;
    }

    testsupport::ScopedSoftwareRenderer renderer;
    testsupport::TemporaryFolder folder;
    std::string sansBytes;
};

TEST_F(FontTest, WidthsOfSingleCharactersAndPairsAreTheLibrarysWithAnyShadow)
{
    TTF_Font* direct = OpenDirectly(30);
    for (int shadow : {0, 1, 2})
    {
        SCOPED_TRACE(shadow);
        const Font font("fonts/Sans.ttf", 30, shadow, false);
        for (const char* text : {"A", "i", "W", "AV", "To", "Wa", "ff", "r.", "LT", "a b"})
        {
            SCOPED_TRACE(text);
            const std::string t = text;
            // One or two characters are compared with the library directly. Three are split after
            // the second: "a b" is "a " plus "b" plus the kerning between the space and the b.
            if (t.size() <= 2)
            {
                EXPECT_EQ(font.GetWidth(t), LibraryWidth(direct, t));
            }
            else
            {
                // Longer texts add up from their pairs: each glyph once, plus each pair's kerning.
                EXPECT_EQ(font.GetWidth(t), font.GetWidth(t.substr(0, 2)) + font.GetWidth(t.substr(2)) +
                                                font.GetKerning(t[1], t[2]));
            }
        }
    }
    TTF_CloseFont(direct);
}

TEST_F(FontTest, KerningIsThePairWidthLessBothGlyphs)
{
    const Font font("fonts/Sans.ttf", 40, 0, false);
    EXPECT_EQ(font.GetKerning('A', 'V'), font.GetWidth("AV") - font.GetWidth("A") - font.GetWidth("V"));
    // AV is drawn together and HH is not, so a kerning that was always zero would fail here.
    EXPECT_LT(font.GetKerning('A', 'V'), 0);
    EXPECT_EQ(font.GetKerning('H', 'H'), 0);
}

TEST_F(FontTest, CharactersOutsideTheAtlasTakeNoRoomAndDoNotPullTheirNeighbours)
{
    const Font font("fonts/Sans.ttf", 30, 0, false);
    EXPECT_EQ(font.GetKerning('A', '\x80'), 0);
    EXPECT_EQ(font.GetKerning('\x01', 'A'), 0);
    // The literal is split because B is a hex digit: in one piece, the escape would read as \x80B.
    // The sum has no kerning, so A and B do not pull at each other across the character between
    // them.
    EXPECT_EQ(font.GetWidth("A\x80" "B"), font.GetWidth("A") + font.GetWidth("B"));
    EXPECT_EQ(font.GetWidth("\x80\x81"), 0);
    // The glyph after the outside character still starts where the first one ends.
    const auto copies = Copies(font, "A\x80" "B", {10, 0}, Font::NoClip);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].position.x, 10 + font.GetWidth("A"));
}

TEST_F(FontTest, EmptyTextMeasuresZeroAndDrawsNothing)
{
    const Font font("fonts/Sans.ttf", 30, 1, false);
    EXPECT_EQ(font.GetWidth(""), 0);
    EXPECT_TRUE(Copies(font, "", {0, 0}, Font::NoClip).empty());
}

TEST_F(FontTest, AtlasHoldsAFaceRowAndAShadowRow)
{
    TTF_Font* direct = OpenDirectly(30);
    // The row is as wide as all its characters set side by side, each with its own width and
    // without kerning.
    int faceWidth = 0;
    for (int c = Font::FirstCharacter; c <= Font::LastCharacter; ++c)
    {
        const char text[2] = {static_cast<char>(c), '\0'};
        faceWidth += LibraryWidth(direct, text);
    }
    TTF_CloseFont(direct);
    const Font plain("fonts/Sans.ttf", 30, 0, false);
    const Font shadowed("fonts/Sans.ttf", 30, 1, false);
    EXPECT_EQ(plain.GetAtlas()->GetWidth(), faceWidth);
    EXPECT_EQ(shadowed.GetAtlas()->GetWidth(), faceWidth);
    // The shadow row is as high as the face row and adds nothing to the width.
    EXPECT_EQ(shadowed.GetAtlas()->GetHeight(), 2 * plain.GetAtlas()->GetHeight());
}

TEST_F(FontTest, ShadowedTextIsTwoBlackCopiesAroundTheColouredOneAtAnyScale)
{
    const Font font("fonts/Sans.ttf", 30, 1, false);
    // Two rows of equal height, so half the height is where the shadow row starts.
    const double faceRowHeight = font.GetAtlas()->GetHeight() / 2.0;
    for (double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        const auto copies = Copies(font, "A", {100, 50}, Font::NoClip, scale);
        ASSERT_EQ(copies.size(), 3u);
        // With an offset of 1 the black copies lie at 0 and +2 and the face between them at +1.
        // The face comes last, so it covers the shadows. The positions are the same at scale 2:
        // the offset is not scaled.
        EXPECT_EQ(copies[0].position, Vector2(100, 50));
        EXPECT_EQ(copies[1].position, Vector2(102, 52));
        EXPECT_EQ(copies[2].position, Vector2(101, 51));
        EXPECT_EQ(copies[0].source.y, faceRowHeight);
        EXPECT_EQ(copies[1].source.y, faceRowHeight);
        EXPECT_EQ(copies[2].source.y, 0);
        EXPECT_EQ(copies[0].source.width, font.GetWidth("A"));
    }
}

TEST_F(FontTest, PenMovesByTheScaledAdvance)
{
    const Font font("fonts/Sans.ttf", 30, 0, false);
    const auto copies = Copies(font, "AV", {10, 0}, Font::NoClip, 2);
    ASSERT_EQ(copies.size(), 2u);
    // Kerning is scaled together with the width; the starting 10 is not.
    EXPECT_EQ(copies[1].position.x, 10 + 2 * (font.GetWidth("A") + font.GetKerning('A', 'V')));
}

TEST_F(FontTest, NegativeClipWidthClipsNothing)
{
    const Font font("fonts/Sans.ttf", 30, 0, false);
    const auto unclipped = Copies(font, "Hello", {0, 0}, Font::NoClip);
    // The second rectangle has a positive position and height, so it shows that a negative width
    // alone turns clipping off, the offset of 5 included.
    for (Rectangle clip : {Rectangle(-1, -1, -1, -1), Rectangle(5, 5, -3, 2)})
    {
        const auto copies = Copies(font, "Hello", {0, 0}, clip);
        ASSERT_EQ(copies.size(), unclipped.size());
        for (size_t i = 0; i < copies.size(); ++i)
        {
            EXPECT_EQ(copies[i].source, unclipped[i].source);
            EXPECT_EQ(copies[i].position, unclipped[i].position);
        }
    }
}

TEST_F(FontTest, SkippedGlyphMovesThePenByItsFullWidthAndACutGlyphByItsVisiblePart)
{
    const Font font("fonts/Sans.ttf", 30, 0, false);
    const int first = font.GetWidth("H");
    const int kerning = font.GetKerning('H', 'I');
    const auto copies = Copies(font, "HI", {100, 0}, Rectangle(first + 2, 0, 1000, 1000));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].position.x, 100 + first + kerning);
    // The second glyph is drawn from its first visible column.
    const auto whole = Copies(font, "HI", {100, 0}, Font::NoClip);
    EXPECT_EQ(copies[0].source.x, whole[1].source.x + 2 - kerning);
    EXPECT_EQ(copies[0].source.width, whole[1].source.width - (2 - kerning));
}

TEST_F(FontTest, ClipStopsAfterTheGlyphDuringWhichTheWidthRunsOutAndCutsTops)
{
    const Font font("fonts/Sans.ttf", 30, 0, false);
    const int glyph = font.GetWidth("H");
    // The widths below rest on this: with kerning between the letters, the room left for the
    // second one would not be exactly 1.
    ASSERT_EQ(font.GetKerning('H', 'H'), 0);
    const auto whole = Copies(font, "HHHH", {0, 0}, Font::NoClip);
    // The first H uses up its full width and leaves one column for the second; the third and
    // fourth get nothing. The clip also cuts three rows off the top and keeps ten.
    const auto copies = Copies(font, "HHHH", {0, 0}, Rectangle(0, 3, glyph + 1, 10));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].source.width, glyph);
    EXPECT_EQ(copies[1].source.width, 1);
    EXPECT_EQ(copies[0].source.y, whole[0].source.y + 3);
    EXPECT_EQ(copies[0].source.height, 10);
}

TEST_F(FontTest, NarrowClipOfAShadowedFontNeverDrawsBeyondIt)
{
    const Font font("fonts/Sans.ttf", 30, 1, false);
    const auto copies = Copies(font, "Hello", {100, 50}, Rectangle(0, 0, 1, 100));
    ASSERT_FALSE(copies.empty());
    for (const auto& copy : copies)
    {
        EXPECT_LE(copy.source.width, 1);
        // The farther shadow copy starts at 100 + 2 = 102 and is at most one column wide, so
        // nothing starts at 103 or beyond.
        EXPECT_LT(copy.position.x, 103);
    }
}

TEST_F(FontTest, TextDrawsOnlyOnceTheAtlasTextureExists)
{
    const Font font("fonts/Sans.ttf", 40, 0, false);
    // Looks at the area where the H is drawn and takes any pixel that differs from the background
    // value as lit.
    const auto anyLitPixel = [this]() {
        for (int y = 0; y < 60; ++y)
        {
            for (int x = 100; x < 140; ++x)
            {
                if (renderer.PixelAt(x, y) != 0x000000FF)
                {
                    return true;
                }
            }
        }
        return false;
    };
    // Drawing before the texture exists must leave the target untouched and not fail.
    font.Draw("H", {100, 0});
    EXPECT_FALSE(anyLitPixel());
    // The atlas is the only image waiting in this test, so a single call finishes it.
    ResourceLoader::GetInstance()->FinishOneImage();
    ASSERT_TRUE(font.GetAtlas()->IsReady());
    font.Draw("H", {100, 0});
    EXPECT_TRUE(anyLitPixel());
}

TEST_F(FontTest, ReloadAllRebuildsTheAtlasAndKeepsTheNewOneRegistered)
{
    const Font font("fonts/Sans.ttf", 30, 1, false);
    ResourceLoader::GetInstance()->FinishOneImage();
    ASSERT_TRUE(font.GetAtlas()->IsReady());
    // Taken before the first reload, to show that rebuilding the atlas leaves the widths alone.
    const int width = font.GetWidth("Quillmere");
    // The second round matters: it reloads the atlas that the first one put in, which works only
    // if that one was registered in turn.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Image::ReloadAll();
        // A rebuilt atlas waits for its texture again, which shows that the replacement was found by the reload.
        EXPECT_FALSE(font.GetAtlas()->IsReady());
        ResourceLoader::GetInstance()->FinishOneImage();
        EXPECT_TRUE(font.GetAtlas()->IsReady());
        EXPECT_EQ(font.GetWidth("Quillmere"), width);
    }
}

TEST_F(FontTest, FontThatCannotBeOpenedIsRefused)
{
    EXPECT_THROW(Font("fonts/Missing.ttf", 30, 0, false), QuillmereException);
}

TEST_F(FontTest, FontOpenedFromAFileDrawsFromItsFirstUseWithTheLibrarysWidths)
{
    const auto font = Font::FromFile(SansPath, 30, 1, true);
    ASSERT_TRUE(font->GetAtlas()->IsReady()) << "no loader makes the texture later";
    TTF_Font* direct = OpenDirectly(30, true);
    // Checks a whole sentence, so the widths that Font adds up from pairs must come to what the
    // library measures in one go.
    EXPECT_EQ(font->GetWidth("Checking for updates"), LibraryWidth(direct, "Checking for updates"));
    EXPECT_EQ(font->GetLineHeight(), TTF_FontHeight(direct));
    TTF_CloseFont(direct);
    font->Draw("H", {100, 0});
    bool lit = false;
    for (int y = 0; y < 60 && !lit; ++y)
    {
        for (int x = 100; x < 140 && !lit; ++x)
        {
            lit = renderer.PixelAt(x, y) != 0x000000FF;
        }
    }
    EXPECT_TRUE(lit);

    // The folder belongs to this test alone, so no file of this name can be there yet.
    const std::string missing = folder.PathWithSlash() + "Missing.ttf";
    try
    {
        Font::FromFile(missing, 30, 1, false);
        // Reached only if nothing was thrown; the call above must not return.
        ADD_FAILURE() << "a missing file was opened";
    }
    catch (const QuillmereException& error)
    {
        EXPECT_EQ(std::string(error.what()), "Couldn't load font " + missing);
    }
    // Now the file exists but holds no font, so this time the opening fails on the contents and
    // not on the path.
    testsupport::WriteWholeFile(missing, "not a font");
    EXPECT_THROW(Font::FromFile(missing, 30, 1, false), QuillmereException);
}

}

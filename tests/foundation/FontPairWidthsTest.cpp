// Pair widths: every pair of every start-up font of the built common archive, and of the free fonts of the machine,
// against what TTF_SizeUTF8 gives for the pair; and every pair that HarfBuzz shapes otherwise than its two glyphs
// alone is one that is measured.
#include "foundation/Font.h"
#include "foundation/FontPairWidths.h"
#include "foundation/ResourceLoader.h"

#include "StartupFontFigures.h"
#include "TestSupport.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Free fonts of Debian's font packages with a variety of shaping tables: ligatures, contexts, class kerning, the old
// kerning table.
const char* const gMachineFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf",
    "/usr/share/fonts/truetype/breip/Breip.ttf",
    "/usr/share/fonts/truetype/breip/breipfont.ttf",
    "/usr/share/fonts/truetype/kristi/Kristi.ttf",
};

// Opens a font from a plain file in the form the loader gives, the bytes together with the handle
// that reads them. Gives null when the library cannot open the font.
std::unique_ptr<ArchivedFont> OpenFontFile(const std::string& path, int pointSize)
{
    const std::string contents = testsupport::ReadWholeFile(path);
    FileBytes bytes;
    // The extra byte keeps the request above zero for an empty file, for which malloc might
    // otherwise return null.
    bytes.data.reset(static_cast<uint8_t*>(std::malloc(contents.size() + 1)));
    bytes.size = contents.size();
    std::memcpy(bytes.data.get(), contents.data(), contents.size());
    // SDL_RWFromConstMem does not copy, so the font goes on reading from this block as long as it
    // is open. That is why the bytes are handed on with the handle; moving them below passes on
    // the pointer and leaves the block where it is. The 1 makes the library close the stream
    // itself, also on failure.
    TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data.get(), static_cast<int>(bytes.size)), 1, pointSize);
    if (font == nullptr)
    {
        return nullptr;
    }
    return std::make_unique<ArchivedFont>(std::make_shared<const FileBytes>(std::move(bytes)), font, pointSize);
}

// The request that a font makes: the characters with a picture are the measured ones.
FontPairWidthRequest RequestFor(const ArchivedFont& font)
{
    // The request points at the font's handle and bytes, so the font must outlive it.
    FontPairWidthRequest request{font.Get(), &font.Bytes(), font.PointSize(), font.OpenedStyle(),
                                 Font::FirstCharacter, {}};
    for (int c = Font::FirstCharacter; c <= Font::LastCharacter; ++c)
    {
        const char text[2] = {static_cast<char>(c), '\0'};
        SDL_Surface* picture = TTF_RenderUTF8_Blended(font.Get(), text, SDL_Color{255, 255, 255, 255});
        // One flag per character in order, so the flag of character c is at c - FirstCharacter. A
        // failed rendering counts as no picture, and freeing a null surface is harmless.
        request.measured.push_back(picture != nullptr && picture->w > 0);
        SDL_FreeSurface(picture);
    }
    return request;
}

// Compares every pair of two characters with pictures with TTF_SizeUTF8 of a second handle of the same font; the
// answer lists the first few differences.
testing::AssertionResult EveryPairIsTheLibrarys(const ArchivedFont& font, const ArchivedFont& reference)
{
    const FontPairWidthRequest request = RequestFor(font);
    // No width is negative, so -1 cannot be mistaken for a measured pair.
    constexpr int NotMeasured = -1;
    const std::vector<int> widths = MeasureFontPairWidths(request, NotMeasured);

    const int count = Font::CharacterCount;
    int compared = 0;
    int differences = 0;
    std::ostringstream listed;
    for (int a = 0; a < count; ++a)
    {
        for (int b = 0; b < count; ++b)
        {
            // The table has one row per first character and one column per second: the pair (1, 2)
            // is at count + 2, the pair (2, 1) at 2 * count + 1.
            const int width = widths[a * count + b];
            if (!request.measured[a] || !request.measured[b])
            {
                // A pair with a character that has no picture must keep the filler. A breach
                // counts as a difference but not as a compared pair, and is not listed.
                if (width != NotMeasured)
                {
                    ++differences;
                }
                continue;
            }
            const char pair[3] = {static_cast<char>(Font::FirstCharacter + a),
                                  static_cast<char>(Font::FirstCharacter + b), '\0'};
            int expected = 0;
            TTF_SizeUTF8(reference.Get(), pair, &expected, nullptr);
            ++compared;
            // The counter goes up only when the widths differ, because && skips its right side
            // otherwise. All differences are counted, but only the first five are written out.
            if (width != expected && ++differences <= 5)
            {
                listed << " \"" << pair << "\" " << width << " for " << expected << ";";
            }
        }
    }
    if (differences != 0)
    {
        return testing::AssertionFailure() << differences << " of " << compared << " pairs differ:" << listed.str();
    }
    // Guards against a pass that compared next to nothing. At least 90 characters must have
    // pictures, which makes 90 * 90 = 8100 pairs.
    if (compared < 90 * 90)
    {
        return testing::AssertionFailure() << "only " << compared << " pairs have pictures";
    }
    return testing::AssertionSuccess();
}

// One deleter for all four kinds of HarfBuzz object; the pointer type picks the overload. Each
// call gives up one reference.
struct HbDeleter
{
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// HarfBuzz's own shaping of texts in font units, as SDL_ttf asks for it (left to right, no script, kerning on).
class Shaper
{
public:
    // The blob refers to the bytes without copying them, so they must outlive the shaper. The
    // objects are made in the order in which the members are declared, since the face needs the
    // blob and the font needs the face.
    explicit Shaper(const FileBytes& bytes)
        : blob(hb_blob_create(reinterpret_cast<const char*>(bytes.data.get()), static_cast<unsigned int>(bytes.size),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr)),
          face(hb_face_create(blob.get(), 0)), font(hb_font_create(face.get())), buffer(hb_buffer_create())
    {
    }

    struct Glyph
    {
        hb_codepoint_t id;
        hb_position_t xAdvance;
        hb_position_t xOffset;
        hb_position_t yOffset;
        // Lets whole runs of glyphs be compared with ==. The cluster is left out on purpose:
        // HarfBuzz numbers it by the byte offset in the text, so a second character would have 1
        // in a pair but 0 when shaped alone.
        bool operator==(const Glyph&) const = default;
    };

    std::vector<Glyph> Shape(const std::string& text)
    {
        // The buffer is reused for each text. Clearing it also resets the direction and the
        // script, so both must be set again before shaping.
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), HB_SCRIPT_UNKNOWN);
        // Offset 0 and length -1 add the text from its start to its end.
        hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
        const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
        // Shaping rewrites the buffer in place: afterwards the codepoint field holds a glyph index
        // of the font, no longer a character, and the number of glyphs may differ from the number
        // of characters.
        hb_shape(font.get(), buffer.get(), &kerning, 1);
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
        std::vector<Glyph> glyphs;
        for (unsigned int i = 0; i < count; ++i)
        {
            // Both arrays have the same length and belong together by index.
            const hb_glyph_position_t& at = positions[i];
            glyphs.push_back({infos[i].codepoint, at.x_advance, at.x_offset, at.y_offset});
        }
        return glyphs;
    }

private:
    // Declaration order matters twice: it is the order of construction, and its reverse is the
    // order of destruction, so the font goes before its face and the face before its blob.
    std::unique_ptr<hb_blob_t, HbDeleter> blob;
    std::unique_ptr<hb_face_t, HbDeleter> face;
    std::unique_ptr<hb_font_t, HbDeleter> font;
    std::unique_ptr<hb_buffer_t, HbDeleter> buffer;
};

class FontPairWidthsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override
    {
        // The loader goes before the font library is shut down, the reverse of the order in which
        // they started.
        ResourceLoader::DestroyInstance();
        TTF_Quit();
    }

    // GTEST_SKIP returns only from this helper, not from the test that called it. Callers
    // therefore have to ask IsSkipped() and return themselves.
    void LoadCommonArchive()
    {
#ifndef QUILLMERE_COMMON_ARCHIVE
        GTEST_SKIP() << "built without the content";
#else
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(QUILLMERE_COMMON_ARCHIVE));
#endif
    }
};

TEST_F(FontPairWidthsTest, EveryPairOfEveryStartupFontIsTheWidthTheLibraryMeasures)
{
    LoadCommonArchive();
    if (IsSkipped())
    {
        return;
    }
    for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
    {
        // The font is opened twice, so that nothing done to the measured handle can affect the
        // widths it is checked against.
        std::unique_ptr<ArchivedFont> font = ResourceLoader::GetInstance()->LoadFont(figures.fileName,
                                                                                     figures.pointSize);
        std::unique_ptr<ArchivedFont> reference = ResourceLoader::GetInstance()->LoadFont(figures.fileName,
                                                                                          figures.pointSize);
        // Stops before a null font is dereferenced below.
        ASSERT_TRUE(font && reference) << figures.fileName;
        EXPECT_TRUE(EveryPairIsTheLibrarys(*font, *reference)) << figures.fileName << " at " << figures.pointSize;
    }
}

// The fonts as start-up makes them, shadows included: each pair of two characters with pictures measures what
// TTF_SizeUTF8 gives for it.
TEST_F(FontPairWidthsTest, EveryPairOfEveryStartupFontMeasuresAsTheLibrarySetsIt)
{
    LoadCommonArchive();
    if (IsSkipped())
    {
        return;
    }
    for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
    {
        SCOPED_TRACE(std::string(figures.fileName) + " at " + std::to_string(figures.pointSize));
        // Unlike the test above, this one asks the finished Font through GetWidth, so the shadow
        // offset and the way Font keeps its widths are covered too.
        const Font font(figures.fileName, figures.pointSize, figures.shadowOffset, false);
        std::unique_ptr<ArchivedFont> reference = ResourceLoader::GetInstance()->LoadFont(figures.fileName,
                                                                                          figures.pointSize);
        ASSERT_TRUE(reference);
        // Needed only for its flags: they tell which characters have a picture, and pairs with any
        // other character are passed over.
        const FontPairWidthRequest request = RequestFor(*reference);
        int compared = 0;
        int differences = 0;
        std::ostringstream listed;
        for (int a = 0; a < Font::CharacterCount; ++a)
        {
            for (int b = 0; b < Font::CharacterCount; ++b)
            {
                if (!request.measured[a] || !request.measured[b])
                {
                    continue;
                }
                const std::string pair{static_cast<char>(Font::FirstCharacter + a),
                                       static_cast<char>(Font::FirstCharacter + b)};
                int expected = 0;
                TTF_SizeUTF8(reference->Get(), pair.c_str(), &expected, nullptr);
                ++compared;
                const int width = font.GetWidth(pair);
                // Counts every difference but lists only the first five, which keeps a failure
                // readable.
                if (width != expected && ++differences <= 5)
                {
                    listed << " \"" << pair << "\" " << width << " for " << expected << ";";
                }
            }
        }
        EXPECT_EQ(differences, 0) << "of " << compared << " pairs:" << listed.str();
        // Without this, a font with hardly any pictures would pass with nothing compared.
        EXPECT_GE(compared, 90 * 90);
    }
}

TEST_F(FontPairWidthsTest, EveryPairOfTheMachinesFreeFontsIsTheWidthTheLibraryMeasures)
{
    for (const char* path : gMachineFonts)
    {
        // Hinting and rounding to whole pixels depend on the size, so a small and a larger one are
        // tried.
        for (int pointSize : {13, 30})
        {
            std::unique_ptr<ArchivedFont> font = OpenFontFile(path, pointSize);
            std::unique_ptr<ArchivedFont> reference = OpenFontFile(path, pointSize);
            ASSERT_TRUE(font && reference) << path;
            EXPECT_TRUE(EveryPairIsTheLibrarys(*font, *reference)) << path << " at " << pointSize;
        }
    }
}

// Stricter than the widths, which may agree by chance: a pair that the shaping turns into other glyphs, or moves,
// is never taken from its two glyphs alone.
TEST_F(FontPairWidthsTest, EveryPairThatTheShapingChangesIsMeasured)
{
    int changedPairs = 0;
    for (const char* path : gMachineFonts)
    {
        SCOPED_TRACE(path);
        std::unique_ptr<ArchivedFont> font = OpenFontFile(path, 30);
        ASSERT_TRUE(font);
        const FontPairWidthRequest request = RequestFor(*font);
        // One flag per pair, laid out like the widths: first character times count, plus second.
        // True means that the pair's width may be put together from its two glyphs without
        // measuring the pair.
        const std::vector<bool> plain = FindPlainFontPairs(request);
        // At least one pair must be plain, or the loop below would skip them all and prove
        // nothing.
        EXPECT_GT(std::count(plain.begin(), plain.end(), true), 0) << "the shaping is seen through";
        // The shaper reads the font's own bytes; both live until the end of this round.
        Shaper shaper(font->Bytes());
        const int count = Font::CharacterCount;
        for (int a = 0; a < count; ++a)
        {
            const std::string first(1, static_cast<char>(Font::FirstCharacter + a));
            for (int b = 0; b < count; ++b)
            {
                // Pairs that are not plain get measured, so it does not matter here what the
                // shaping does to them.
                if (!plain[a * count + b])
                {
                    continue;
                }
                const std::string second(1, static_cast<char>(Font::FirstCharacter + b));
                std::vector<Shaper::Glyph> alone = shaper.Shape(first);
                const std::vector<Shaper::Glyph> secondAlone = shaper.Shape(second);
                // The two runs put end to end are what the pair must give if its characters do not
                // affect each other. Kerning would change an advance, and a ligature would give
                // one glyph where this list has two.
                alone.insert(alone.end(), secondAlone.begin(), secondAlone.end());
                // Glyph indexes, advances and offsets must all agree, so even a shift that leaves
                // the total width alone is caught.
                if (shaper.Shape(first + second) != alone)
                {
                    ++changedPairs;
                    ADD_FAILURE() << "\"" << first << second << "\" is shaped otherwise than its glyphs alone";
                }
            }
        }
    }
    EXPECT_EQ(changedPairs, 0);
}

TEST_F(FontPairWidthsTest, BoldFontsAreMeasuredPairByPair)
{
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/kristi/Kristi.ttf"})
    {
        std::unique_ptr<ArchivedFont> font = OpenFontFile(path, 22);
        std::unique_ptr<ArchivedFont> reference = OpenFontFile(path, 22);
        ASSERT_TRUE(font && reference);
        // Both handles get the style, so the expected widths are those of bold text too.
        TTF_SetFontStyle(font->Get(), TTF_STYLE_BOLD);
        TTF_SetFontStyle(reference->Get(), TTF_STYLE_BOLD);
        EXPECT_TRUE(EveryPairIsTheLibrarys(*font, *reference)) << path;
        // The library makes this bold itself, which the font's tables do not show. No pair may
        // count as plain, so all of them have to be measured.
        const std::vector<bool> plain = FindPlainFontPairs(RequestFor(*font));
        EXPECT_EQ(std::count(plain.begin(), plain.end(), true), 0) << "a style made by the library is not seen through";
    }
}

}

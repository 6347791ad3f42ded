// Pair widths: every pair of every start-up font of the built common archive, and of fonts that take the measured
// road, against what TTF_SizeUTF8 gives for the pair.
#include "foundation/Font.h"
#include "foundation/FontPairWidths.h"
#include "foundation/ResourceLoader.h"

#include "StartupFontFigures.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class FontPairWidthsTest : public testing::Test
{
protected:
    void SetUp() override
    {
#ifndef QUILLMERE_COMMON_ARCHIVE
        GTEST_SKIP() << "built without the content";
#else
        ASSERT_EQ(TTF_Init(), 0);
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(QUILLMERE_COMMON_ARCHIVE));
#endif
    }
    void TearDown() override
    {
        ResourceLoader::DestroyInstance();
        TTF_Quit();
    }

    // Compares every pair of two characters with pictures; the answer lists the first few differences.
    static testing::AssertionResult EveryPairIsTheLibrarys(const std::string& file, int pointSize, bool bold)
    {
        std::unique_ptr<ArchivedFont> font = ResourceLoader::GetInstance()->LoadFont(file, pointSize);
        std::unique_ptr<ArchivedFont> reference = ResourceLoader::GetInstance()->LoadFont(file, pointSize);
        if (!font || !reference)
        {
            return testing::AssertionFailure() << file << " is not in the archive";
        }
        if (bold)
        {
            TTF_SetFontStyle(font->Get(), TTF_STYLE_BOLD);
            TTF_SetFontStyle(reference->Get(), TTF_STYLE_BOLD);
        }
        FontPairWidthRequest request{font->Get(), &font->Bytes(), pointSize, font->OpenedStyle(),
                                     Font::FirstCharacter, {}};
        for (int c = Font::FirstCharacter; c <= Font::LastCharacter; ++c)
        {
            const char text[2] = {static_cast<char>(c), '\0'};
            SDL_Surface* picture = TTF_RenderUTF8_Blended(font->Get(), text, SDL_Color{255, 255, 255, 255});
            request.measured.push_back(picture != nullptr && picture->w > 0);
            SDL_FreeSurface(picture);
        }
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
                const int width = widths[a * count + b];
                if (!request.measured[a] || !request.measured[b])
                {
                    if (width != NotMeasured)
                    {
                        ++differences;
                    }
                    continue;
                }
                const char pair[3] = {static_cast<char>(Font::FirstCharacter + a),
                                      static_cast<char>(Font::FirstCharacter + b), '\0'};
                int expected = 0;
                TTF_SizeUTF8(reference->Get(), pair, &expected, nullptr);
                ++compared;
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
        if (compared < 90 * 90)
        {
            return testing::AssertionFailure() << "only " << compared << " pairs have pictures";
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(FontPairWidthsTest, EveryPairOfEveryStartupFontIsTheWidthTheLibraryMeasures)
{
    for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
    {
        EXPECT_TRUE(EveryPairIsTheLibrarys(figures.fileName, figures.pointSize, false))
            << figures.fileName << " at " << figures.pointSize;
    }
}

// The fonts as start-up makes them, shadows included: each pair of two characters with pictures measures what
// TTF_SizeUTF8 gives for it.
TEST_F(FontPairWidthsTest, EveryPairOfEveryStartupFontMeasuresAsTheLibrarySetsIt)
{
    for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
    {
        SCOPED_TRACE(std::string(figures.fileName) + " at " + std::to_string(figures.pointSize));
        const Font font(figures.fileName, figures.pointSize, figures.shadowOffset, false);
        std::unique_ptr<ArchivedFont> reference = ResourceLoader::GetInstance()->LoadFont(figures.fileName,
                                                                                          figures.pointSize);
        ASSERT_TRUE(reference);
        std::vector<bool> pictured;
        for (int c = Font::FirstCharacter; c <= Font::LastCharacter; ++c)
        {
            const char text[2] = {static_cast<char>(c), '\0'};
            SDL_Surface* picture = TTF_RenderUTF8_Blended(reference->Get(), text, SDL_Color{255, 255, 255, 255});
            pictured.push_back(picture != nullptr && picture->w > 0);
            SDL_FreeSurface(picture);
        }
        int compared = 0;
        int differences = 0;
        std::ostringstream listed;
        for (int a = 0; a < Font::CharacterCount; ++a)
        {
            for (int b = 0; b < Font::CharacterCount; ++b)
            {
                if (!pictured[a] || !pictured[b])
                {
                    continue;
                }
                const std::string pair{static_cast<char>(Font::FirstCharacter + a),
                                       static_cast<char>(Font::FirstCharacter + b)};
                int expected = 0;
                TTF_SizeUTF8(reference->Get(), pair.c_str(), &expected, nullptr);
                ++compared;
                const int width = font.GetWidth(pair);
                if (width != expected && ++differences <= 5)
                {
                    listed << " \"" << pair << "\" " << width << " for " << expected << ";";
                }
            }
        }
        EXPECT_EQ(differences, 0) << "of " << compared << " pairs:" << listed.str();
        EXPECT_GE(compared, 90 * 90);
    }
}

TEST_F(FontPairWidthsTest, BoldFontsAreMeasuredPairByPair)
{
    EXPECT_TRUE(EveryPairIsTheLibrarys("fonts/SolvaneMediumRedux1.5.ttf", 22, true));
    EXPECT_TRUE(EveryPairIsTheLibrarys("fonts/Orrelbee.ttf", 36, true));
}

}

// The two word wrappers: the strict limit of measured pieces and the inclusive limit of whole lines, blanks kept,
// and words wider than the limit, which take a line of their own and never stop the wrapping from ending.
#include "ui/TextWrapping.h"

#include "foundation/Font.h"

#include "HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;

class TextWrappingTest : public testing::Test
{
protected:
    TextWrappingTest() : font(testsupport::HeadlessDisplay::Get().GetFont("EvidenceSelectorDescriptionFont")) {}

    int Width(const std::string& text) const { return font->GetWidth(text); }

    Font* font;
};

TEST_F(TextWrappingTest, PiecesMustStayStrictlyBelowTheLimit)
{
    // The running width is the sum of the pieces measured apart, each with its leading blank.
    const int twoWords = Width("north") + Width(" gate");
    struct LimitCase
    {
        int limit;
        Lines expected;
    };
    for (const LimitCase& c : {LimitCase{twoWords, {"north", "gate"}}, LimitCase{twoWords + 1, {"north gate"}}})
    {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(WrapByPieces(font, "north gate", c.limit), c.expected);
    }
}

TEST_F(TextWrappingTest, WholeLinesMayReachTheLimitExactly)
{
    const int twoWords = Width("north gate");
    struct LimitCase
    {
        int limit;
        Lines expected;
    };
    for (const LimitCase& c : {LimitCase{twoWords, {"north gate"}}, LimitCase{twoWords - 1, {"north", "gate"}}})
    {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(WrapByWholeLine(font, "north gate", c.limit), c.expected);
    }
}

TEST_F(TextWrappingTest, BlanksAndEmptyTextsAreKeptAsTheyCome)
{
    struct TextCase
    {
        const char* text;
        Lines byPieces;
        Lines byWholeLine;
    };
    const TextCase cases[] = {
        // The empty word between two blanks is placed like any other word.
        {"north  gate", {"north  gate"}, {"north  gate"}},
        // A final blank adds no word.
        {"north ", {"north"}, {"north"}},
        // No words: no description lines, but one empty ability line.
        {"", {}, {""}},
        {"gate", {"gate"}, {"gate"}},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapByPieces(font, c.text, 669), c.byPieces);
        EXPECT_EQ(WrapByWholeLine(font, c.text, 558), c.byWholeLine);
    }
}

TEST_F(TextWrappingTest, AWordWiderThanTheLimitTakesALineOfItsOwn)
{
    const std::string wide(60, 'W');
    const int limit = Width(wide) / 2;
    ASSERT_LT(Width("a b"), limit);
    EXPECT_EQ(WrapByPieces(font, "a " + wide + " b", limit), (Lines{"a", wide, "b"}));
    EXPECT_EQ(WrapByPieces(font, wide + " " + wide, limit), (Lines{wide, wide}));
    // Leading blanks leave the line empty, so the wide word stays on it.
    EXPECT_EQ(WrapByPieces(font, "  " + wide, limit), (Lines{wide}));
    // Measured with the blank in front, a wide first word follows an empty first line.
    EXPECT_EQ(WrapByWholeLine(font, wide + " b", limit), (Lines{"", wide, "b"}));
    EXPECT_EQ(WrapByWholeLine(font, "a " + wide, limit), (Lines{"a", wide}));
}

TEST_F(TextWrappingTest, WithoutAFontThereAreNoLines)
{
    EXPECT_TRUE(WrapByPieces(nullptr, "north gate", 669).empty());
    EXPECT_TRUE(WrapByWholeLine(nullptr, "north gate", 558).empty());
}

}

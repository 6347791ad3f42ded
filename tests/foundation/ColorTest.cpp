// Colour clamping, the truncated bytes, comparison by the doubles and the XML form.
#include "foundation/Color.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// The expected bytes come in the order alpha, red, green, blue, the same order as the arguments of
// the Color constructor. A failure is reported at a line in here and not at the caller, so a
// caller that loops adds a SCOPED_TRACE to show which input was wrong.
void ExpectBytes(const Color& color, int a, int r, int g, int b)
{
    EXPECT_EQ(color.GetAlphaByte(), a);
    EXPECT_EQ(color.GetRedByte(), r);
    EXPECT_EQ(color.GetGreenByte(), g);
    EXPECT_EQ(color.GetBlueByte(), b);
}
}

TEST(ColorTest, DefaultIsTransparentBlack)
{
    const Color color;
    EXPECT_EQ(color.GetA(), 0);
    EXPECT_EQ(color.GetR(), 0);
    EXPECT_EQ(color.GetG(), 0);
    EXPECT_EQ(color.GetB(), 0);
    ExpectBytes(color, 0, 0, 0, 0);
}

TEST(ColorTest, WhiteIsOpaqueWhite)
{
    EXPECT_EQ(Color::White.GetA(), 1);
    EXPECT_EQ(Color::White.GetR(), 1);
    EXPECT_EQ(Color::White.GetG(), 1);
    EXPECT_EQ(Color::White.GetB(), 1);
    ExpectBytes(Color::White, 255, 255, 255, 255);
}

TEST(ColorTest, ComponentsAreClampedAndBytesTruncated)
{
    // The doubles are limited to 0..1 first and the bytes follow from the limited values: 1.5
    // becomes 1 and byte 255, -0.2 becomes 0, and 0.5 * 255 = 127.5 is cut to 127.
    const Color color(1.5, -0.2, 0.5, 1.0);
    EXPECT_EQ(color.GetA(), 1);
    EXPECT_EQ(color.GetR(), 0);
    EXPECT_EQ(color.GetG(), 0.5);
    EXPECT_EQ(color.GetB(), 1);
    ExpectBytes(color, 255, 0, 127, 255);

    // Rounding to nearest would fail here: 0.999 * 255 = 254.745 must give 254, and 0.003 * 255 =
    // 0.765 must give 0.
    ExpectBytes(Color(0.999, 0.004, 0.003, 0.2), 254, 1, 0, 51);
}

TEST(ColorTest, NotANumberCountsAsZero)
{
    // NaN compares false with everything, itself included, so the equality below can hold only if
    // a real zero was stored in its place.
    const Color color(std::numeric_limits<double>::quiet_NaN(), 1, 1, 1);
    EXPECT_EQ(color.GetA(), 0);
    EXPECT_EQ(color.GetAlphaByte(), 0);
    EXPECT_EQ(color, Color(0, 1, 1, 1));
}

TEST(ColorTest, ByteScaleValuesKeepTheirBytes)
{
    const Color color = Color::FromByteValues(255, 128, 0, 64);
    ExpectBytes(color, 255, 128, 0, 64);
    EXPECT_DOUBLE_EQ(color.GetA(), 1);
    EXPECT_DOUBLE_EQ(color.GetR(), 128.0 / 255);
    EXPECT_DOUBLE_EQ(color.GetG(), 0);
    EXPECT_DOUBLE_EQ(color.GetB(), 64.0 / 255);
    // If rounding put v / 255 * 255 just under v, truncation would yield v - 1, so the whole byte
    // range is tried.
    for (int v = 0; v <= 255; v++)
    {
        EXPECT_EQ(Color::FromByteValues(v, v, v, v).GetRedByte(), v);
    }
}

TEST(ColorTest, ByteScaleValuesOutOfRangeAreNotClampedButTheirBytesAre)
{
    // The doubles are only divided by 255, so 510 gives 2 and -255 gives -1. The limit 0..255
    // applies to the bytes alone, where 12.9 is cut to 12 and NaN becomes 0.
    const Color color = Color::FromByteValues(510, -255, 12.9, std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(color.GetA(), 2);
    EXPECT_DOUBLE_EQ(color.GetR(), -1);
    ExpectBytes(color, 255, 0, 12, 0);
}

TEST(ColorTest, EqualityComparesTheDoubles)
{
    EXPECT_EQ(Color(1, 0.5, 0.25, 0), Color(1, 0.5, 0.25, 0));
    // The constructor has already limited alpha 2 to 1 when the two are compared.
    EXPECT_EQ(Color(2, 1, 1, 1), Color::White);
    EXPECT_NE(Color(1, 0.5, 0.25, 0), Color(1, 0.5, 0.25, 0.001));
    // 0.5 and 0.501 share the byte 127 but are different colours.
    EXPECT_NE(Color(1, 0.5, 0, 0), Color(1, 0.501, 0, 0));
    EXPECT_EQ(Color(1, 0.5, 0, 0).GetRedByte(), Color(1, 0.501, 0, 0).GetRedByte());
}

TEST(ColorTest, CopiesCarryDoublesAndBytes)
{
    Color copy;
    // Assigning over a default colour shows that the bytes move too; otherwise the zeros of the
    // default would remain.
    copy = Color(0.5, 0.25, 0.75, 1);
    EXPECT_EQ(copy, Color(0.5, 0.25, 0.75, 1));
    ExpectBytes(copy, 127, 63, 191, 255);
}

namespace
{
Color ColorFromXml(const std::string& a, const std::string& r, const std::string& g, const std::string& b)
{
    XmlReader reader;
    // The components stand in reverse order, so values read by position instead of by name would
    // end up in the wrong channels.
    reader.ParseXmlContent("<Tint><Color><B>" + b + "</B><G>" + g + "</G><R>" + r + "</R><A>" + a +
                           "</A></Color></Tint>");
    // Only the wrapper is entered here, because the constructor opens the Color element itself.
    reader.StartElement("Tint");
    return Color(&reader);
}
}

TEST(ColorTest, ReadsItsElementOnTheByteScale)
{
    const Color color = ColorFromXml("255", "128", "0", "64");
    ExpectBytes(color, 255, 128, 0, 64);
    EXPECT_EQ(color.GetA(), 1);
    // Exact equality is meant: the parsed text must give the very double that 128.0 / 255 gives.
    EXPECT_EQ(color.GetR(), 128.0 / 255);
    EXPECT_EQ(color.GetG(), 0);
    EXPECT_EQ(color.GetB(), 64.0 / 255);
}

TEST(ColorTest, EveryByteValueReadsBackAsItself)
{
    for (int value = 0; value <= 255; ++value)
    {
        SCOPED_TRACE(value);
        const std::string text = std::to_string(value);
        ExpectBytes(ColorFromXml(text, text, text, text), value, value, value, value);
    }
}

TEST(ColorTest, ValuesOutsideTheByteScaleAreNotClamped)
{
    const Color color = ColorFromXml("510", "-255", "0", "0");
    EXPECT_EQ(color.GetA(), 2);
    EXPECT_EQ(color.GetR(), -1);
}

TEST(ColorTest, AMissingComponentThrows)
{
    XmlReader reader;
    reader.ParseXmlContent("<Color><A>255</A><R>1</R><G>2</G></Color>");
    // The B element is absent. The braces matter, since Color(&reader) as a statement would
    // declare a reference named reader instead of building a colour.
    EXPECT_THROW(Color{&reader}, QuillmereException);
}

// Crossings of lines, including the vertical cases.
#include "foundation/Line.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <gtest/gtest.h>

namespace
{
// Crossings are computed with divisions, so the coordinates are compared with a small tolerance
// instead of exactly.
void ExpectNear(const Vector2& actual, const Vector2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}
}

TEST(LineTest, KeepsItsDirectionNormalised)
{
    // The constructor divides the direction by its length: (0, -5) has length 5 and becomes (0,
    // -1), keeping its sign.
    const Line line(Vector2(1, 2), Vector2(0, -5));
    EXPECT_EQ(line.pointInLine, Vector2(1, 2));
    EXPECT_EQ(line.directionVector, Vector2(0, -1));
}

TEST(LineTest, CrossingOfTwoSlopedLines)
{
    // y = x and y = -x + 4 meet at (2, 2).
    const Line rising(Vector2(0, 0), Vector2(1, 1));
    ExpectNear(rising.GetIntersectionPoint(Line(Vector2(0, 4), Vector2(1, -1))), Vector2(2, 2));
    // The second overload takes a point and a direction as they are. The length of the direction
    // has no effect on the crossing, so (3, -3) gives the same point as (1, -1).
    ExpectNear(rising.GetIntersectionPoint(Vector2(0, 4), Vector2(3, -3)), Vector2(2, 2));
}

TEST(LineTest, HorizontalLineMeetsVerticalLine)
{
    const Line horizontal(Vector2(0, 7), Vector2(1, 0));
    const Line vertical(Vector2(3, -10), Vector2(0, 1));
    ExpectNear(horizontal.GetIntersectionPoint(vertical), Vector2(3, 7));
    // A vertical line has no finite slope, so it is tried both as the object and as the argument.
    ExpectNear(vertical.GetIntersectionPoint(horizontal), Vector2(3, 7));
}

TEST(LineTest, VerticalLineMeetsSlopedLine)
{
    // x = 2 and y = 2x + 1.
    const Line vertical(Vector2(2, 0), Vector2(0, 1));
    // At x = 2 the sloped line has y = 2 * 2 + 1 = 5.
    ExpectNear(vertical.GetIntersectionPoint(Line(Vector2(0, 1), Vector2(1, 2))), Vector2(2, 5));
}

TEST(LineTest, TwoVerticalLinesGiveTheOrigin)
{
    const Line first(Vector2(1, 1), Vector2(0, 1));
    // Parallel lines have no crossing, and the answer is (0, 0) instead of an exception. A caller
    // can't tell it from a real crossing at the origin.
    EXPECT_EQ(first.GetIntersectionPoint(Line(Vector2(5, 1), Vector2(0, -2))), Vector2(0, 0));
}

TEST(LineTest, ReadsItsXmlWithoutNormalising)
{
    XmlReader reader;
    reader.ParseXmlContent("<Line><PointInLine><Vector2><X>1</X><Y>2</Y></Vector2></PointInLine>"
                           "<DirectionVector><Vector2><X>0</X><Y>-5</Y></Vector2></DirectionVector></Line>");
    // Reading keeps the direction as stored, with length 5 here, while the constructor from two
    // vectors would shorten it to 1.
    const Line line(&reader);
    EXPECT_EQ(line.pointInLine, Vector2(1, 2));
    EXPECT_EQ(line.directionVector, Vector2(0, -5));

    XmlReader zeroDirection;
    zeroDirection.ParseXmlContent("<HeightLine><PointInLine><Vector2><X>3</X><Y>4</Y></Vector2></PointInLine>"
                                  "<DirectionVector><Vector2><X>0</X><Y>0</Y></Vector2></DirectionVector></HeightLine>");
    // ReadPointAndDirection expects its surrounding element to be entered already, whatever its
    // name, while the constructor looks for Line itself.
    zeroDirection.StartElement("HeightLine");
    const Line unwrapped = Line::ReadPointAndDirection(&zeroDirection);
    EXPECT_EQ(unwrapped.pointInLine, Vector2(3, 4));
    // A zero direction has no length to divide by, and it passes through unchanged.
    EXPECT_EQ(unwrapped.directionVector, Vector2(0, 0));
}

TEST(LineTest, MissingChildrenThrow)
{
    XmlReader reader;
    reader.ParseXmlContent("<Line><PointInLine><Vector2><X>1</X><Y>2</Y></Vector2></PointInLine></Line>");
    // The first document lacks the direction and the second lacks the Line element; both end in
    // the exception.
    EXPECT_THROW(Line line(&reader), QuillmereException);
    XmlReader noLine;
    noLine.ParseXmlContent("<Other/>");
    EXPECT_THROW(Line line(&noLine), QuillmereException);
}

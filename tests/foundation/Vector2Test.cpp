// Vector arithmetic, comparisons, the top-to-bottom order of points and the XML form.
#include "foundation/Vector2.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

// Checks the two-dimensional vector from plain arithmetic up to its XML form. Results that are
// exact in floating point are compared exactly, while rotations get a small tolerance. The later
// tests fix two contracts that callers can depend on: the sort order of points, and where the
// reader stands once a vector has been read.
TEST(Vector2Test, DefaultIsTheOrigin)
{
    const Vector2 v;
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

TEST(Vector2Test, LengthNormalizeAndDot)
{
    const Vector2 v(3, 4);
    EXPECT_DOUBLE_EQ(v.Length(), 5);
    const Vector2 unit = v.Normalize();
    EXPECT_DOUBLE_EQ(unit.x, 0.6);
    EXPECT_DOUBLE_EQ(unit.y, 0.8);
    EXPECT_DOUBLE_EQ(unit.Length(), 1);
    // 3 * -2 + 4 * 5 = 14.
    EXPECT_DOUBLE_EQ(v.Dot(Vector2(-2, 5)), 14);
    EXPECT_EQ(v, Vector2(3, 4)) << "the operations leave the vector unchanged";
}

// Dividing by the length would be 0 / 0 here, so a zero length needs its own case.
TEST(Vector2Test, NormalizingTheZeroVectorGivesZeroNotNaN)
{
    const Vector2 zero = Vector2().Normalize();
    EXPECT_EQ(zero, Vector2(0, 0));
}

TEST(Vector2Test, RotatesCounterClockwiseInRadians)
{
    const Vector2 turned = Vector2(1, 0).Rotate(std::numbers::pi / 2);
    // The cosine of the nearest double to a quarter turn is tiny but not zero, hence the
    // tolerance.
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    const Vector2 half = Vector2(2, 3).Rotate(std::numbers::pi);
    EXPECT_NEAR(half.x, -2, 1e-12);
    EXPECT_NEAR(half.y, -3, 1e-12);
}

TEST(Vector2Test, ArithmeticOperators)
{
    const Vector2 a(1, 2);
    const Vector2 b(10, 20);
    EXPECT_EQ(a + b, Vector2(11, 22));
    EXPECT_EQ(b - a, Vector2(9, 18));
    EXPECT_EQ(a * 2.5, Vector2(2.5, 5));
    EXPECT_EQ(a, Vector2(1, 2));

    Vector2 c = a;
    (c += b) -= Vector2(1, 1);
    EXPECT_EQ(c, Vector2(10, 21));
    c *= -1;
    EXPECT_EQ(c, Vector2(-10, -21));
}

TEST(Vector2Test, ComparisonsAreExactAndNaNIsUnequalToEverything)
{
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.0000001));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(0, 2));
    const Vector2 withNaN(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
}

TEST(Vector2Test, OrdersByYThenByX)
{
    EXPECT_TRUE(Vector2(5, 1) < Vector2(0, 2));
    EXPECT_FALSE(Vector2(0, 2) < Vector2(5, 1));
    EXPECT_TRUE(Vector2(1, 3) < Vector2(2, 3));
    EXPECT_FALSE(Vector2(2, 3) < Vector2(1, 3));
    // A point is not less than itself, which std::sort requires of its ordering.
    EXPECT_FALSE(Vector2(4, 4) < Vector2(4, 4));

    std::vector<Vector2> points = {{3, 2}, {9, 0}, {1, 2}, {0, 5}};
    std::sort(points.begin(), points.end());
    EXPECT_EQ(points, (std::vector<Vector2>{{9, 0}, {1, 2}, {3, 2}, {0, 5}}));
}

TEST(Vector2Test, ReadsItsElementWithTheChildrenInAnyOrder)
{
    XmlReader reader;
    reader.ParseXmlContent("<Position><Other>1</Other><Vector2><Y>-2.5</Y><X>1e2</X></Vector2></Position>");
    reader.StartElement("Position");
    EXPECT_EQ(Vector2(&reader), Vector2(100, -2.5));
    // Other is a sibling of the vector's element, so it is found only if the reader has returned
    // to Position.
    EXPECT_TRUE(reader.ElementExists("Other")) << "the element was ended";
}

TEST(Vector2Test, AMissingCoordinateThrows)
{
    XmlReader reader;
    reader.ParseXmlContent("<Position><Vector2><X>1</X></Vector2></Position>");
    reader.StartElement("Position");
    // Braces, because with round brackets this would be read as the declaration of a reference
    // called reader.
    EXPECT_THROW(Vector2{&reader}, QuillmereException);
}

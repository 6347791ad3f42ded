// The point test's edge rules, the bounding box, moving an outline and the XML form.
#include "foundation/Polygon.h"

#include "foundation/QuillmereException.h"
#include "foundation/XmlReader.h"

#include <gtest/gtest.h>

namespace
{
// Y grows downwards, so the edge with Y 0 is the top one. The last vertex is joined to the first
// without being repeated.
Polygon Square()
{
    return Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

struct PointCase
{
    Vector2 point;
    bool inside;
    const char* what;
};
}

TEST(PolygonTest, SquareContainsFollowsTheHalfOpenEdgeRules)
{
    // At (5, 10) the left and right edges have one end above the point and one not, so both count
    // and the point is inside. At (5, 0) no end has a smaller Y, so none counts. Counting the
    // edges strictly to the left gives 1 for (10, 5), which is inside, and 0 for (0, 5), which is
    // outside.
    const PointCase cases[] = {
        {{5, 5}, true, "centre"},
        {{15, 5}, false, "right of the square"},
        {{5, 15}, false, "below the square"},
        {{-1, 5}, false, "left of the square"},
        {{5, -1}, false, "above the square"},
        {{10, 5}, true, "on the right edge"},
        {{0, 5}, false, "on the left edge"},
        // Edges count when one end has a smaller Y than the point and the other not: the top edge (smaller Y)
        // is outside, the bottom edge inside.
        {{5, 0}, false, "on the top edge"},
        {{5, 10}, true, "on the bottom edge"},
        {{10, 0}, false, "on the top right vertex"},
        {{0, 0}, false, "on the top left vertex"},
        {{10, 10}, true, "on the bottom right vertex"},
        {{0, 10}, false, "on the bottom left vertex"},
    };
    const Polygon square = Square();
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(square.Contains(c.point), c.inside);
    }
}

TEST(PolygonTest, ConcaveOutlineUsesTheEvenOddRule)
{
    // A U shape: the notch between the arms is outside.
    const Polygon u({{0, 0}, {3, 0}, {3, 6}, {6, 6}, {6, 0}, {9, 0}, {9, 9}, {0, 9}});
    EXPECT_TRUE(u.Contains(Vector2(1, 3)));
    EXPECT_FALSE(u.Contains(Vector2(4.5, 3)));
    EXPECT_TRUE(u.Contains(Vector2(8, 3)));
    EXPECT_TRUE(u.Contains(Vector2(4.5, 7)));
}

TEST(PolygonTest, SlopedEdgesAreCrossedAtTheirXForThePointsY)
{
    // The slanted edge follows y = x, so at Y 5 it is crossed at X 5: 4.9 is inside and 5.1 is
    // not.
    const Polygon triangle({{0, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(triangle.Contains(Vector2(2, 5)));
    EXPECT_TRUE(triangle.Contains(Vector2(4.9, 5)));
    EXPECT_FALSE(triangle.Contains(Vector2(5.1, 5)));
}

TEST(PolygonTest, WithoutVerticesNothingIsInside)
{
    EXPECT_FALSE(Polygon().Contains(Vector2(0, 0)));
}

TEST(PolygonTest, BoundingBox)
{
    EXPECT_EQ(Square().GetBoundingBox(), Rectangle(0, 0, 10, 10));
    EXPECT_EQ(Polygon({{3, 4}}).GetBoundingBox(), Rectangle(3, 4, 0, 0));
    // X runs from -2 to 7 and Y from -3 to 8, which gives a width of 9 and a height of 11. One
    // vertex gives a box of no size, and none gives the default rectangle.
    EXPECT_EQ(Polygon({{5, 1}, {-2, 8}, {7, -3}, {0, 2}}).GetBoundingBox(), Rectangle(-2, -3, 9, 11));
    EXPECT_EQ(Polygon().GetBoundingBox(), Rectangle());
}

TEST(PolygonTest, SubtractingAnOffsetMovesACopy)
{
    const Polygon square = Square();
    // Each vertex is moved by the negated offset in a new polygon, and the source keeps its own
    // vertices.
    const Polygon moved = square - Vector2(1, 2);
    EXPECT_EQ(moved.GetVertices(), (std::vector<Vector2>{{-1, -2}, {9, -2}, {9, 8}, {-1, 8}}));
    EXPECT_EQ(square.GetVertices(), Square().GetVertices());
}

TEST(PolygonTest, ReadsItsVerticesInOutlineOrder)
{
    XmlReader reader;
    // X and Y may come in either order, and an unknown element between vertices is skipped.
    reader.ParseXmlContent("<HitBox><Polygon><Vertex><X>0</X><Y>0</Y></Vertex><Vertex><Y>0</Y><X>10</X></Vertex>"
                           "<Other/><Vertex><X>10</X><Y>10</Y></Vertex><Vertex><X>0</X><Y>10</Y></Vertex></Polygon>"
                           "<After>1</After></HitBox>");
    reader.StartElement("HitBox");
    const Polygon polygon(&reader);
    EXPECT_EQ(polygon.GetVertices(), (std::vector<Vector2>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_TRUE(polygon.Contains(Vector2(5, 5)));
    // Reading After works only if the constructor has consumed the closing tag of Polygon;
    // otherwise the reader would still be inside it.
    EXPECT_EQ(reader.ReadIntElement("After"), 1) << "the element was ended";
}

TEST(PolygonTest, APolygonWithoutVerticesReadsAsEmpty)
{
    XmlReader reader;
    reader.ParseXmlContent("<Polygon></Polygon>");
    EXPECT_TRUE(Polygon(&reader).GetVertices().empty());
}

TEST(PolygonTest, AVertexWithoutYThrows)
{
    XmlReader reader;
    reader.ParseXmlContent("<Polygon><Vertex><X>1</X></Vertex></Polygon>");
    // The braces matter: with round brackets the statement would declare a reference named reader
    // instead of constructing a polygon.
    EXPECT_THROW(Polygon{&reader}, QuillmereException);
}

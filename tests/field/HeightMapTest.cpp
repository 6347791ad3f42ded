// Parabolic heights between three lines, the floor offset of a click, and the height maps' XML.
#include "field/HeightMap.h"

#include "FieldXml.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

// Horizontal height lines at the three Y values; the height changes downwards; the map covers 0 to 100 by the
// given top to bottom.
ParabolicHeightMap MapOf(double y1, int h1, double y2, int h2, double y3, int h3, double top = 0, double bottom = 300)
{
    // The lines' directions are unit vectors here, while HeightLine below writes (2, 0), so the
    // tests cover both a normalised and a longer direction.
    ParabolicHeightMap map;
    map.directionVector = Vector2(0, 1);
    map.boundingPolygon = Polygon({{0, top}, {100, top}, {100, bottom}, {0, bottom}});
    map.heightLine1 = Line(Vector2(0, y1), Vector2(1, 0));
    map.heightAtLine1 = h1;
    map.heightLine2 = Line(Vector2(0, y2), Vector2(1, 0));
    map.heightAtLine2 = h2;
    map.heightLine3 = Line(Vector2(0, y3), Vector2(1, 0));
    map.heightAtLine3 = h3;
    return map;
}

// The name serves as both opening and closing tag, so one helper writes all three lines of a map.
// The direction has length 2 on purpose: a reader that normalised it would be caught by the
// factory test.
std::string HeightLine(const char* name, double y, int height)
{
    std::ostringstream text;
    text << "<" << name << "><HeightLine><PointInLine>" << FieldXml::Vector(0, y) << "</PointInLine><DirectionVector>"
         << FieldXml::Vector(2, 0) << "</DirectionVector><HeightAtLine>" << height << "</HeightAtLine></HeightLine></"
         << name << ">";
    return text.str();
}

}

TEST(HeightMapTest, HeightFollowsTheSquareOfThePositionBetweenTheLines)
{
    struct HeightCase
    {
        const char* what;
        ParabolicHeightMap map;
        Vector2 point;
        int expected;
    };
    const HeightCase cases[] = {
        {"midway between lines 1 and 2", MapOf(0, 0, 100, 40, 200, 0), {50, 50}, 30},
        {"on line 1", MapOf(0, 10, 100, 40, 200, 20), {50, 0}, 10},
        {"on line 2", MapOf(0, 10, 100, 40, 200, 20), {50, 100}, 40},
        {"on line 3", MapOf(0, 10, 100, 40, 200, 20), {50, 200}, 20},
        {"midway between lines 2 and 3", MapOf(0, 0, 100, 40, 200, 0), {70, 150}, 30},
        // d1 = d3 = 100 > d2 = 60: the line-3 formula, which gives 0 where the line-1 one would give 9.
        {"equally far from both end lines", MapOf(0, 64, 40, 0, 200, 0), {50, 100}, 0},
        // 0.75 * 2 = 1.5 rounds up.
        {"half a pixel", MapOf(0, 0, 100, 2, 200, 0), {50, 50}, 2},
    };
    for (const auto& c : cases)
    {
        // EXPECT_EQ lets the loop go on after a failure, so the trace is what tells the failing
        // case apart.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.map.GetHeightAtPoint(c.point), c.expected);
    }
}

TEST(HeightMapTest, DegenerateLinesGiveFlatFloor)
{
    ParabolicHeightMap parallel = MapOf(0, 10, 100, 40, 200, 20);
    // The direction now runs along the lines and never meets them, so no distance to a line
    // exists. The result must be 0, not one of the heights 10, 40 or 20.
    parallel.directionVector = Vector2(1, 0);
    EXPECT_EQ(parallel.GetHeightAtPoint(Vector2(50, 50)), 0);

    // Lines 1 and 2 cross at the point, so both distances are 0.
    ParabolicHeightMap crossing = MapOf(0, 10, 100, 40, 200, 20);
    crossing.heightLine2 = Line(Vector2(50, 0), Vector2(1, 1));
    // A ratio of the two distances would be 0 / 0 here. The expected value is plain 0, although
    // the point lies on lines of height 10 and 40.
    EXPECT_EQ(crossing.GetHeightAtPoint(Vector2(50, 0)), 0);
}

TEST(HeightMapTest, MaxHeightIsTheLargestLineHeight)
{
    EXPECT_EQ(MapOf(0, 5, 100, -3, 200, 12).GetMaxHeight(), 12);
    EXPECT_EQ(MapOf(0, 50, 100, -3, 200, 12).GetMaxHeight(), 50);
}

TEST(HeightMapTest, FloorOffsetFindsTheFirstRowWithinAPixel)
{
    struct OffsetCase
    {
        const char* what;
        ParabolicHeightMap map;
        Vector2 click;
        Vector2 expected;
    };
    // With a height of 25 everywhere, the search goes down from the click until the rows travelled
    // are within 1 of the height there. That is first true at 24, hence (0, 24) and not (0, 25).
    // An offset of (-1, -1) stands for no floor found. A click at -20 still succeeds because its
    // floor, at 4, is inside the box, while one at 290 would need row 314, past the bottom at 300.
    const OffsetCase cases[] = {
        {"inside", MapOf(0, 25, 100, 25, 200, 25), {50, 100}, {0, 24}},
        {"above the box's top", MapOf(0, 25, 100, 25, 200, 25, 0), {50, -20}, {0, 24}},
        {"beside the box", MapOf(0, 25, 100, 25, 200, 25), {150, 100}, {-1, -1}},
        {"below the box", MapOf(0, 25, 100, 25, 200, 25), {50, 301}, {-1, -1}},
        {"whose floor would lie below the box", MapOf(0, 25, 100, 25, 200, 25), {50, 290}, {-1, -1}},
        {"on a flat map", MapOf(0, 0, 100, 0, 200, 0), {50, 100}, {-1, -1}},
        // The point 24 below lies above the polygon.
        {"whose floor lies outside the polygon", MapOf(0, 25, 100, 25, 200, 25, 50), {50, 20}, {-1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.map.GetFloorOffset(c.click), c.expected);
    }
}

TEST(HeightMapTest, FactoryReadsAParabolicMapAndRejectsOtherKinds)
{
    const std::string polygon = FieldXml::Polygon({{0, 0}, {100, 0}, {100, 300}, {0, 300}});
    const auto reader = FieldXml::ReaderOf(
        "<Entry><ParabolicHeightMap><DirectionVector>" + FieldXml::Vector(0, 1) + "</DirectionVector><BoundingPolygon>" +
        polygon + "</BoundingPolygon>" + HeightLine("HeightLine1", 0, 0) + HeightLine("HeightLine2", 100, 40) +
        HeightLine("HeightLine3", 200, 0) + "</ParabolicHeightMap></Entry>");
    // The reader has to stand inside the entry first, since the factory picks the kind of map from
    // the element it finds there.
    reader->StartElement("Entry");
    const std::unique_ptr<HeightMap> map = HeightMap::CreateFromXml(*reader);
    // The cast only borrows the object, which stays owned by map. It gives null for any other
    // kind, so the ASSERT below must come before the first access through it.
    const auto* parabolic = dynamic_cast<const ParabolicHeightMap*>(map.get());
    ASSERT_NE(parabolic, nullptr);
    EXPECT_EQ(parabolic->directionVector, Vector2(0, 1));
    EXPECT_EQ(parabolic->boundingPolygon.GetVertices().size(), 4u);
    // The lines' directions are kept as the file has them.
    EXPECT_EQ(parabolic->heightLine2.pointInLine, Vector2(0, 100));
    EXPECT_EQ(parabolic->heightLine2.directionVector, Vector2(2, 0));
    EXPECT_EQ(parabolic->heightAtLine2, 40);
    // Asked through the base class, the loaded map gives the same 30 as the map built by hand, so
    // the line direction's length of 2 does not alter the height.
    EXPECT_EQ(map->GetHeightAtPoint(Vector2(50, 50)), 30);

    const auto other = FieldXml::ReaderOf("<Entry><StairsHeightMap/></Entry>");
    other->StartElement("Entry");
    EXPECT_THROW(HeightMap::CreateFromXml(*other), QuillmereException);

    // The kind is known but the polygon and the three lines are absent. That must throw instead of
    // yielding a map with default values.
    const auto incomplete = FieldXml::ReaderOf("<Entry><ParabolicHeightMap><DirectionVector>" +
                                               FieldXml::Vector(0, 1) + "</DirectionVector></ParabolicHeightMap></Entry>");
    incomplete->StartElement("Entry");
    EXPECT_THROW(HeightMap::CreateFromXml(*incomplete), QuillmereException);
}

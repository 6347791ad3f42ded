// The separating-axis test of two polygons: its touching tolerance, push-out direction and entries, and the XML form.
#include "field/CollidableObject.h"

#include "FieldXml.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>


namespace
{

std::unique_ptr<CollidableObject> Square(double x, double y)
{
    return CollidableObject::CreateRectangle(Vector2(x, y), Vector2(10, 10));
}

}

TEST(CollidableObjectTest, GapsWithinTheToleranceCountAsTouching)
{
    // The second square's left edge lies this far right of the first one's right edge (negative: overlapping).
    const double gaps[] = {0.005, -0.005, 0.0};
    for (double gap : gaps)
    {
        SCOPED_TRACE(gap);
        const auto a = Square(0, 0);
        const auto b = Square(10 + gap, 0);
        CollisionResult result;
        EXPECT_TRUE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 0), &result));
        EXPECT_EQ(result.overlapDistance, 0);
        EXPECT_EQ(result.overlapAxis, Vector2(1, 0));
    }
}

TEST(CollidableObjectTest, SeparatedSquaresDoNotCollide)
{
    const auto a = Square(0, 0);
    const auto b = Square(10.02, 0);
    CollisionResult result;
    EXPECT_FALSE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 0), &result));
    EXPECT_TRUE(result.overlapEntries.empty());
}

TEST(CollidableObjectTest, OverlapDistanceIsTheNarrowestOverlap)
{
    struct OverlapCase
    {
        Vector2 firstAt;
        Vector2 secondAt;
        double expectedDistance;
        Vector2 expectedAxis;
    };
    const OverlapCase cases[] = {
        {{0, 0}, {9.98, 0}, -0.02, {1, 0}},
        // 3 px on X, 5 px on Y: the X axis, pointing so that axis times distance moves the first square away.
        {{0, 0}, {7, 5}, -3, {1, 0}},
        {{7, 5}, {0, 0}, -3, {-1, 0}},
        // 5 px on X, 3 px on Y.
        {{0, 0}, {5, 7}, -3, {0, 1}},
        {{5, 7}, {0, 0}, -3, {0, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.secondAt.x << ", " << c.secondAt.y);
        const auto a = Square(0, 0);
        const auto b = Square(0, 0);
        CollisionResult result;
        ASSERT_TRUE(CollidableObject::TestCollision(*a, c.firstAt, *b, c.secondAt, &result));
        EXPECT_NEAR(result.overlapDistance, c.expectedDistance, 1e-9);
        EXPECT_EQ(result.overlapAxis, c.expectedAxis);

        // Moving the first square by the push-out leaves the two only touching.
        CollisionResult moved;
        const Vector2 pushedTo = c.firstAt + result.overlapAxis * result.overlapDistance;
        ASSERT_TRUE(CollidableObject::TestCollision(*a, pushedTo, *b, c.secondAt, &moved));
        EXPECT_EQ(moved.overlapDistance, 0);
    }
}

TEST(CollidableObjectTest, PushOutGoesTheShortWayWhereverThePolygonsPositionsLie)
{
    // A 200 by 20 wall whose corners run from (0, 0), placed by its top-left corner, as the sample case writes its
    // walls; a 50 by 20 box centred on its position comes down onto it from above, its middle already past the wall's
    // top edge (and so past the wall's position).
    CollidableObject wall;
    wall.vertices = {Vector2(0, 0), Vector2(0, 20), Vector2(200, 20), Vector2(200, 0)};
    wall.normals = {Vector2(1, 0), Vector2(0, 1)};
    wall.position = Vector2(500, 250);
    const auto box = CollidableObject::CreateRectangle(Vector2(-25, -10), Vector2(50, 20));
    struct PushCase
    {
        const char* name;
        Vector2 boxAt;
        Vector2 pushedTo;
    };
    const PushCase cases[] = {
        {"from above, 15 px in", Vector2(600, 255), Vector2(600, 240)},
        {"from below, 15 px in", Vector2(600, 265), Vector2(600, 280)},
        {"from the left, 20 px in", Vector2(495, 260), Vector2(475, 260)},
        {"from the right, 20 px in", Vector2(705, 260), Vector2(725, 260)},
    };
    for (const PushCase& push : cases)
    {
        SCOPED_TRACE(push.name);
        CollisionResult result;
        ASSERT_TRUE(CollidableObject::TestCollision(*box, push.boxAt, wall, Vector2(0, 0), &result));
        const Vector2 pushedTo = push.boxAt + result.overlapAxis * result.overlapDistance;
        EXPECT_NEAR(pushedTo.x, push.pushedTo.x, 1e-9);
        EXPECT_NEAR(pushedTo.y, push.pushedTo.y, 1e-9);
    }
}

TEST(CollidableObjectTest, EveryAxisOfACollidingPairIsRecordedWithBothPolygons)
{
    const auto a = Square(0, 0);
    const auto b = Square(7, 5);
    CollisionResult result;
    ASSERT_TRUE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 0), &result));
    ASSERT_EQ(result.overlapEntries.size(), 4u);
    const double expectedDistances[] = {-3, -5, -3, -5};
    for (std::size_t i = 0; i < 4; i++)
    {
        EXPECT_DOUBLE_EQ(result.overlapEntries[i].distance, expectedDistances[i]);
        EXPECT_EQ(result.overlapEntries[i].object, a.get());
        EXPECT_EQ(result.overlapEntries[i].otherObject, b.get());
    }
    EXPECT_EQ(result.overlapEntries[1].axis, Vector2(0, 1));

    // A second test into the same record keeps the first test's entries.
    ASSERT_TRUE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 0), &result));
    EXPECT_EQ(result.overlapEntries.size(), 8u);
}

TEST(CollidableObjectTest, PolygonsWithManyNormalsAreTestedOnEveryAxis)
{
    // More axes than a fixed table of 32 would hold, the separating one last; the entries of the axes tested before
    // it stay in the result.
    auto a = Square(0, 0);
    a->normals.assign(40, Vector2(1, 0));
    a->normals.push_back(Vector2(0, 1));
    const auto b = Square(5, 0);
    CollisionResult result;
    EXPECT_FALSE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 30), &result));
    EXPECT_EQ(result.overlapEntries.size(), 40u);
    EXPECT_TRUE(CollidableObject::TestCollision(*a, Vector2(0, 0), *b, Vector2(0, 5), &result));
    EXPECT_EQ(result.overlapEntries.size(), 40u + 43u);
}

TEST(CollidableObjectTest, RectangleIsCentredOnItsPosition)
{
    const auto rectangle = CollidableObject::CreateRectangle(Vector2(2, 4), Vector2(6, 10));
    EXPECT_EQ(rectangle->position, Vector2(5, 9));
    const std::vector<Vector2> expected = {{-3, -5}, {-3, 5}, {3, 5}, {3, -5}};
    EXPECT_EQ(rectangle->vertices, expected);
    EXPECT_EQ(rectangle->normals, (std::vector<Vector2>{{1, 0}, {0, 1}}));
}

TEST(CollidableObjectTest, ReadsItsXmlAndClonesEveryField)
{
    const auto reader = FieldXml::ReaderOf(
        "<CollidableObject><Vertices><VertexEntry>" + FieldXml::Vector(1, 2) + "</VertexEntry><VertexEntry>" +
        FieldXml::Vector(3, 4) + "</VertexEntry></Vertices><Normals><NormalEntry>" + FieldXml::Vector(0, 2) +
        "</NormalEntry></Normals><Position>" + FieldXml::Vector(5, 6) + "</Position></CollidableObject>");
    const CollidableObject polygon(*reader);
    EXPECT_EQ(polygon.vertices, (std::vector<Vector2>{{1, 2}, {3, 4}}));
    // Normals are kept as stored, not normalised.
    EXPECT_EQ(polygon.normals, (std::vector<Vector2>{{0, 2}}));
    EXPECT_EQ(polygon.position, Vector2(5, 6));

    const auto copy = polygon.Clone();
    EXPECT_EQ(copy->vertices, polygon.vertices);
    EXPECT_EQ(copy->normals, polygon.normals);
    EXPECT_EQ(copy->position, polygon.position);
}

TEST(CollidableObjectTest, MalformedPolygonsAreRejected)
{
    const std::string vertex = "<Vertices><VertexEntry>" + FieldXml::Vector(1, 2) + "</VertexEntry></Vertices>";
    const std::string normal = "<Normals><NormalEntry>" + FieldXml::Vector(1, 0) + "</NormalEntry></Normals>";
    const std::string position = "<Position>" + FieldXml::Vector(0, 0) + "</Position>";
    const std::string texts[] = {
        "<CollidableObject><Vertices/>" + normal + position + "</CollidableObject>",
        "<CollidableObject>" + vertex + "<Normals/>" + position + "</CollidableObject>",
        "<CollidableObject>" + normal + position + "</CollidableObject>",
        "<CollidableObject>" + vertex + normal + "</CollidableObject>",
        "<Other/>",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text);
        const auto reader = FieldXml::ReaderOf(text);
        EXPECT_THROW(CollidableObject polygon(*reader), QuillmereException);
    }
}

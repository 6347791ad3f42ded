// Hit boxes: the accumulated push-out over several polygons, the point test, the bounding box, copies and XML.
#include "field/HitBox.h"

#include "FieldXml.h"
#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{

// Each rectangle becomes one polygon, in the order given. The order matters to callers, because a
// collision works through the polygons in turn and the entries of its result follow that order.
HitBox BoxOf(std::initializer_list<Rectangle> rectangles)
{
    HitBox box;
    for (const Rectangle& r : rectangles)
    {
        box.collidableObjectList.push_back(
            CollidableObject::CreateRectangle(Vector2(r.x, r.y), Vector2(r.width, r.height)));
    }
    return box;
}

}

TEST(HitBoxTest, SquaresThatOnlyTouchDoNotCollide)
{
    // One gap leaves the squares 0.005 apart, the other lets them overlap by 0.005. Both stay
    // under the tolerance of 0.01, so neither counts, and the result must hold no entries from the
    // axes tried.
    const double gaps[] = {0.005, -0.005};
    for (double gap : gaps)
    {
        SCOPED_TRACE(gap);
        const HitBox a = BoxOf({{0, 0, 10, 10}});
        const HitBox b = BoxOf({{10 + gap, 0, 10, 10}});
        CollisionResult result;
        EXPECT_FALSE(a.IsCollision(Vector2(0, 0), &b, Vector2(0, 0), &result));
        EXPECT_EQ(result.overlapDistance, 0);
        EXPECT_TRUE(result.overlapEntries.empty());
    }
}

TEST(HitBoxTest, OverlapGivesThePushOutLengthAndDirection)
{
    const HitBox a = BoxOf({{0, 0, 10, 10}});
    const HitBox b = BoxOf({{0, 0, 10, 10}});
    CollisionResult result;
    // The right edge of a is at 10 and the left edge of b at 9.98, an overlap of 0.02 and so above
    // the tolerance. The axis points the way a has to move, to the left, away from b.
    ASSERT_TRUE(a.IsCollision(Vector2(0, 0), &b, Vector2(9.98, 0), &result));
    EXPECT_NEAR(result.overlapDistance, 0.02, 1e-9);
    EXPECT_EQ(result.overlapAxis, Vector2(-1, 0));
    // One colliding pair of squares leaves four entries. The next test relies on this when it
    // looks for its second polygon's entries from index 4.
    EXPECT_EQ(result.overlapEntries.size(), 4u);
}

TEST(HitBoxTest, LaterPolygonsAreTestedAfterTheEarlierPushOut)
{
    // The first polygon overlaps the obstacle by 2 and is pushed left by 2; the second, 3 into the obstacle on its
    // own, is then only 1 in.
    const HitBox a = BoxOf({{0, 0, 10, 10}, {0, 0, 11, 10}});
    const HitBox obstacle = BoxOf({{8, 0, 10, 10}});
    CollisionResult result;
    ASSERT_TRUE(a.IsCollision(Vector2(0, 0), &obstacle, Vector2(0, 0), &result));
    // The pushes add up as 2 + 1 = 3. Testing the second polygon from its unmoved place would give
    // 2 + 3 = 5.
    EXPECT_NEAR(result.overlapDistance, 3, 1e-9);
    EXPECT_EQ(result.overlapAxis, Vector2(-1, 0));
    ASSERT_EQ(result.overlapEntries.size(), 8u);
    // The entries point at the boxes' own polygons, not at copies, so they can be used only while
    // both boxes are alive.
    EXPECT_EQ(result.overlapEntries[0].object, a.collidableObjectList[0].get());
    EXPECT_EQ(result.overlapEntries[4].object, a.collidableObjectList[1].get());
    EXPECT_EQ(result.overlapEntries[4].otherObject, obstacle.collidableObjectList[0].get());
}

TEST(HitBoxTest, PushOutsThatCancelGiveAZeroAxisNotNaN)
{
    // Left polygon pushed left by 2, then the right one, moved with it, pushed right by 2.
    const HitBox a = BoxOf({{-8, 0, 10, 10}, {10, 0, 10, 10}});
    const HitBox obstacle = BoxOf({{0, 0, 10, 10}});
    CollisionResult result;
    // The net push is 0, yet this is still a collision. Callers must go by the return value and
    // not by the distance.
    EXPECT_TRUE(a.IsCollision(Vector2(0, 0), &obstacle, Vector2(0, 0), &result));
    EXPECT_NEAR(result.overlapDistance, 0, 1e-9);
    // Normalising the sum of the pushes, a vector of length 0, would divide by 0. NaN compares
    // unequal even to itself, so it has to be looked for with isnan.
    EXPECT_FALSE(std::isnan(result.overlapAxis.x));
    EXPECT_FALSE(std::isnan(result.overlapAxis.y));
}

TEST(HitBoxTest, NullOtherOrNoPolygonsIsNoCollision)
{
    const HitBox a = BoxOf({{0, 0, 10, 10}});
    const HitBox empty;
    CollisionResult result;
    // Stands for what an earlier call left in the record. Even the early way out for a null box
    // has to set it back to 0.
    result.overlapDistance = 7;
    EXPECT_FALSE(a.IsCollision(Vector2(0, 0), nullptr, Vector2(0, 0), &result));
    EXPECT_EQ(result.overlapDistance, 0);
    EXPECT_FALSE(empty.IsCollision(Vector2(0, 0), &a, Vector2(0, 0), &result));
    EXPECT_FALSE(a.IsCollision(Vector2(0, 0), &empty, Vector2(0, 0), &result));
}

TEST(HitBoxTest, PointTestNeedsTheProbeToOverlapBeyondTheTolerance)
{
    struct PointCase
    {
        // The offsets in the cases are powers of two, so 10 - 0.015625 and its like are exact in
        // binary and no rounding can tip a case over the tolerance.
        Vector2 point;
        bool expected;
    };
    // The box covers 0 to 10 on both axes; the probe covers point to point + (1, 1). 2^-7 is below the tolerance
    // of 0.01, 2^-6 above it.
    const PointCase cases[] = {
        {{5, 5}, true},
        {{10, 5}, false},
        {{10 - 0.0078125, 5}, false},
        {{10 - 0.015625, 5}, true},
        {{-1, 5}, false},
        {{-1 + 0.015625, 5}, true},
        {{5, -1 + 0.0078125}, false},
        {{5, 10 - 0.015625}, true},
        {{20, 20}, false},
    };
    const HitBox box = BoxOf({{0, 0, 10, 10}});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(box.ContainsPoint(Vector2(0, 0), c.point), c.expected);
        // Placing the box moves what it covers.
        EXPECT_EQ(box.ContainsPoint(Vector2(100, 50), c.point + Vector2(100, 50)), c.expected);
    }
}

TEST(HitBoxTest, BoundingBoxSpansTheVerticesWithoutPositions)
{
    // The second rectangle lies well to the right of the first, but its own vertices only reach
    // from -1 to 1 and so fall inside the first one's. Positions taken into account would widen
    // the box to 22 or more.
    const HitBox box = BoxOf({{0, 0, 10, 4}, {20, -6, 2, 2}});
    // Vertices are relative to each rectangle's centre.
    EXPECT_EQ(box.GetBoundingBox(), Rectangle(-5, -2, 10, 4));

    constexpr double infinity = std::numeric_limits<double>::infinity();
    // With no vertex to narrow them, the minimum stays at infinity and the maximum at minus
    // infinity, which makes the width and height minus infinity. Code that uses the box of an
    // empty hit box must expect this.
    EXPECT_EQ(HitBox().GetBoundingBox(), Rectangle(infinity, infinity, -infinity, -infinity));
}

TEST(HitBoxTest, ReadsItsXmlAndClonesDeeply)
{
    const auto reader = FieldXml::ReaderOf(FieldXml::HitBoxOf(
        FieldXml::Entry(FieldXml::RectangleObject(0, 0, 10, 10)) +
            FieldXml::Entry(FieldXml::RectangleObject(20, 0, 5, 5)),
        "<AreaBoundsRectangle><Rectangle><X>1</X><Y>2</Y><Width>3</Width><Height>4</Height></Rectangle>"
        "</AreaBoundsRectangle>"));
    const HitBox box(*reader);
    ASSERT_EQ(box.collidableObjectList.size(), 2u);
    // Index 1 shows that the list keeps the file's order, and (25, 5) is the far corner, 20 + 5
    // and 0 + 5.
    EXPECT_EQ(box.collidableObjectList[1]->vertices[2], Vector2(25, 5));
    EXPECT_EQ(box.areaBoundsRectangle, Rectangle(1, 2, 3, 4));
    EXPECT_TRUE(box.ContainsPoint(Vector2(0, 0), Vector2(22, 2)));

    const auto copy = box.Clone();
    ASSERT_EQ(copy->collidableObjectList.size(), 2u);
    // Different pointers with equal vertices prove a deep copy: changing a polygon of the copy
    // leaves the source alone.
    EXPECT_NE(copy->collidableObjectList[0].get(), box.collidableObjectList[0].get());
    EXPECT_EQ(copy->collidableObjectList[1]->vertices, box.collidableObjectList[1]->vertices);
    EXPECT_EQ(copy->areaBoundsRectangle, box.areaBoundsRectangle);
}

TEST(HitBoxTest, AreaBoundsAreOptionalButTheListIsNot)
{
    const auto withoutBounds = FieldXml::ReaderOf(FieldXml::HitBoxOf(FieldXml::Entry(FieldXml::RectangleObject(0, 0, 1, 1))));
    EXPECT_EQ(HitBox(*withoutBounds).areaBoundsRectangle, Rectangle());

    const auto withoutList = FieldXml::ReaderOf("<HitBox/>");
    // The variable needs its name. Without it the statement would declare a pointer called
    // withoutList, construct nothing and so never throw.
    EXPECT_THROW(HitBox box(*withoutList), QuillmereException);
    const auto withoutHitBox = FieldXml::ReaderOf("<Other/>");
    EXPECT_THROW(HitBox box(*withoutHitBox), QuillmereException);
}

TEST(HitBoxThreadedTest, TestsOnSharedShapesFromSeveralThreadsAgree)
{
    // Path-finding threads test the same shapes as the main thread, each with its own result record.
    const HitBox a = BoxOf({{0, 0, 10, 10}, {0, 0, 11, 10}});
    const HitBox obstacle = BoxOf({{8, 0, 10, 10}});
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
    {
        // Everything is captured by reference, so the boxes and the counter must outlive the
        // threads. The joins below see to that.
        threads.emplace_back([&] {
            for (int i = 0; i < 500; i++)
            {
                CollisionResult result;
                // The distance of 3 is the 2 + 1 of the two-polygon test above. The point (10, 5)
                // lies within the obstacle, which spans 8 to 18.
                if (!a.IsCollision(Vector2(0, 0), &obstacle, Vector2(0, 0), &result) ||
                    std::fabs(result.overlapDistance - 3) > 1e-9 || !obstacle.ContainsPoint(Vector2(0, 0), Vector2(10, 5)))
                {
                    mismatches++;
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // Joining comes before the counter is read, so all rounds are in it. Destroying a thread
        // that was not joined would end the program.
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

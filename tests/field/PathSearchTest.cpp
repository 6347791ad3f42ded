// Tests of the searches over one path request: collision tests, line of sight, the nearest free point, the grid search
// against the list-scanning one, and smoothing.
#include "ListPathSearch.h"
#include "PathfindingRooms.h"
#include "field/PathSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace pathrooms;

constexpr Rectangle gWideBounds(-2000, -2000, 6000, 6000);

Path SearchAndSmooth(const PathfindingRequest& request)
{
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    const Vector2 destination = search.FindNearestFreePoint(request.destination);
    return search.SmoothPath(request.start, search.FindPath(request.start, destination));
}

// Every 1 px along each leg from the start through the waypoints is free.
std::optional<Vector2> FirstBlockedPointOnLegs(const PathSearch& search, Vector2 start, const Path& path)
{
    Vector2 from = start;
    for (const Vector2& to : path)
    {
        const double length = (to - from).Length();
        for (double travelled = 0; travelled <= length; travelled += 1)
        {
            const Vector2 p = from + (to - from).Normalize() * travelled;
            if (search.TestCharacterCollision(p))
            {
                return p;
            }
        }
        from = to;
    }
    return std::nullopt;
}

std::string Describe(const Path& path)
{
    std::string text;
    for (const Vector2& point : path)
    {
        text += "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ") ";
    }
    return text;
}

}

TEST(PathSearchTest, OpenFloorGivesTheDestinationAsTheOnlyWaypoint)
{
    const Vector2 start(500, 500);
    for (const Vector2& offset : {Vector2(100, 0), Vector2(-100, 0), Vector2(0, 250), Vector2(333.3, -271.7),
                                  Vector2(-640, 480), Vector2(10, 0)})
    {
        SCOPED_TRACE(Describe({offset}));
        const PathfindingRequest request = EmptyRequest(start, start + offset, gWideBounds);
        const Path path = SearchAndSmooth(request);
        ASSERT_EQ(path.size(), 1u) << Describe(path);
        EXPECT_EQ(path.front(), start + offset);
    }
}

TEST(PathSearchTest, DestinationInsideTheHalfOpenWindowAroundTheStartGivesNoPath)
{
    struct WindowCase
    {
        Vector2 offset;
        bool hasPath;
    };
    const WindowCase cases[] = {
        {{0, 0}, false},     {{9.99, 9.99}, false}, {{-10, -10}, false}, {{-10, 9.5}, false},
        {{5, -3}, false},    {{10, 0}, true},       {{0, 10}, true},     {{-10.01, 0}, true},
        {{0, -10.01}, true}, {{12, 12}, true},
    };
    const Vector2 start(300, 300);
    for (const WindowCase& c : cases)
    {
        SCOPED_TRACE(Describe({c.offset}));
        const PathfindingRequest request = EmptyRequest(start, start + c.offset, gWideBounds);
        PathSearch search(request, PathSearch::gMaxThreadedExpansions);
        const Path path = search.FindPath(start, start + c.offset);
        EXPECT_EQ(!path.empty(), c.hasPath);
        if (c.hasPath)
        {
            EXPECT_EQ(path.back(), start + c.offset);
        }
    }
}

TEST(PathSearchTest, NeighboursWithinHalfAStepOfTheGoalAreSnappedToIt)
{
    // The goal lies 5 px off a grid point in each of the eight directions; the path reaches it exactly, and every
    // waypoint before it is a grid point.
    const Vector2 start(400, 400);
    for (int dx = -1; dx <= 1; dx++)
    {
        for (int dy = -1; dy <= 1; dy++)
        {
            if (dx == 0 && dy == 0)
            {
                continue;
            }
            const Vector2 goal = start + Vector2(dx * 100.0 - 5, dy * 100.0 + 3);
            SCOPED_TRACE(Describe({goal}));
            const PathfindingRequest request = EmptyRequest(start, goal, gWideBounds);
            PathSearch search(request, PathSearch::gMaxThreadedExpansions);
            const Path path = search.FindPath(start, goal);
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.back(), goal);
            EXPECT_FALSE(search.ReachedExpansionCap());
            for (std::size_t i = 0; i + 1 < path.size(); i++)
            {
                EXPECT_EQ(std::fmod(path[i].x - start.x, 20.0), 0.0);
                EXPECT_EQ(std::fmod(path[i].y - start.y, 20.0), 0.0);
            }
            // Five steps of the grid, the last one onto the goal.
            EXPECT_EQ(path.size(), 5u) << Describe(path);
        }
    }
}

TEST(PathSearchTest, EveryLegOfAPathOutOfTheUIsFree)
{
    const PathfindingRequest request = UTrap();
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    ASSERT_FALSE(search.TestCharacterCollision(request.start));
    const Path path = SearchAndSmooth(request);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), request.destination);
    const std::optional<Vector2> blocked = FirstBlockedPointOnLegs(search, request.start, path);
    EXPECT_FALSE(blocked.has_value()) << Describe(path) << "blocked at " << Describe({*blocked});
    // The way out is through the open left side.
    double leftmost = request.start.x;
    for (const Vector2& waypoint : path)
    {
        leftmost = std::fmin(leftmost, waypoint.x);
    }
    EXPECT_LT(leftmost, gTrapBox.x) << Describe(path);
}

TEST(PathSearchTest, BlockedDestinationMovesToTheNearestPushOutAlongOneAxis)
{
    // A 60 by 60 pillar at (1000, 1000); the character's box is 40 by 20, so it stands clear of the pillar once its
    // anchor point is 50 px left or right of the pillar's centre line, or 40 px above or below it.
    PathfindingRequest request = EmptyRequest(Vector2(700, 700), Vector2(0, 0), gWideBounds);
    AddBlock(request, 970, 970, 60, 60);
    const Vector2 centre(1000, 1000);
    const double clearX = 30 + gCharacterWidth / 2;
    const double clearY = 30 + gCharacterHeight / 2;
    for (const Vector2& offset : {Vector2(0, 0), Vector2(-20, 3), Vector2(25, -4), Vector2(3, -31), Vector2(-2, 36),
                                  Vector2(-45, -35)})
    {
        const Vector2 target = centre + offset;
        SCOPED_TRACE(Describe({target}));
        PathSearch search(request, PathSearch::gMaxThreadedExpansions);
        ASSERT_TRUE(search.TestCharacterCollision(target));
        const Vector2 free = search.FindNearestFreePoint(target);
        EXPECT_FALSE(search.TestCharacterCollision(free));
        const double expected = std::fmin(std::fmin(clearX - offset.x, clearX + offset.x),
                                          std::fmin(clearY - offset.y, clearY + offset.y));
        EXPECT_NEAR((free - target).Length(), expected, 1e-9);
        EXPECT_TRUE(free.x == target.x || free.y == target.y);
    }
}

TEST(PathSearchTest, PointInTheOuterPartOfAWallAtTheBoundsEdgeIsPushedOutOnItsInnerSide)
{
    // Walls 100 px thick along the west and the north edges of the bounds. The shorter way out of the outer part of a
    // wall leaves the bounds; the point goes out the other way, beside the wall's inner face.
    PathfindingRequest request = EmptyRequest(Vector2(600, 600), Vector2(0, 0), Rectangle(0, 0, 1000, 1000));
    AddBlock(request, 0, 0, 100, 1000);
    AddBlock(request, 300, 0, 400, 100);
    struct WallCase
    {
        const char* name;
        Vector2 target;
        Vector2 expected;
    };
    const WallCase cases[] = {
        {"west wall", Vector2(20, 500), Vector2(100 + gCharacterWidth / 2, 500)},
        {"north wall", Vector2(500, 15), Vector2(500, 100 + gCharacterHeight / 2)},
    };
    for (const WallCase& wall : cases)
    {
        SCOPED_TRACE(wall.name);
        PathSearch search(request, PathSearch::gMaxThreadedExpansions);
        ASSERT_TRUE(search.TestCharacterCollision(wall.target));
        const Vector2 free = search.FindNearestFreePoint(wall.target);
        EXPECT_NEAR(free.x, wall.expected.x, 1e-9);
        EXPECT_NEAR(free.y, wall.expected.y, 1e-9);
        EXPECT_FALSE(search.TestCharacterCollision(free));
    }
}

TEST(PathSearchTest, WalkableStartIsTheStartBroughtIntoTheBoundsAndOutOfObstacles)
{
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(0, 0), Rectangle(100, 100, 800, 600));
    AddBlock(request, 400, 400, 60, 60);
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    struct StartCase
    {
        const char* name;
        Vector2 start;
        Vector2 expected;
    };
    const StartCase cases[] = {
        {"free and inside", Vector2(300, 300), Vector2(300, 300)},
        {"left of the bounds", Vector2(40, 300), Vector2(100, 300)},
        {"above and left of them", Vector2(-5, -5), Vector2(100, 100)},
        // The box is half-open: its far edges are just outside it.
        {"past the far corner", Vector2(2000, 2000), Vector2(std::nextafter(900.0, 0.0), std::nextafter(700.0, 0.0))},
        // Nearest way out of the block: 15 px to the left, clear of it by half the character's width.
        {"inside the block", Vector2(405, 430), Vector2(400 - gCharacterWidth / 2, 430)},
    };
    for (const StartCase& start : cases)
    {
        SCOPED_TRACE(start.name);
        const Vector2 walkable = search.FindWalkableStart(start.start);
        EXPECT_EQ(walkable, start.expected) << Describe({walkable});
        EXPECT_TRUE(PathSearch::IsInsideBounds(walkable, request.bounds));
        EXPECT_FALSE(search.TestCharacterCollision(walkable));
    }
}

TEST(PathSearchTest, FreeDestinationIsKeptAndNoFreePointFallsBackToTheStart)
{
    PathfindingRequest request = EmptyRequest(Vector2(50, 50), Vector2(0, 0), Rectangle(0, 0, 200, 200));
    AddBlock(request, 100, 100, 60, 60);
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    EXPECT_EQ(search.FindNearestFreePoint(Vector2(40, 170)), Vector2(40, 170));
    // The whole floor is covered: no push-out is free, so the character stays.
    PathfindingRequest covered = EmptyRequest(Vector2(50, 50), Vector2(0, 0), Rectangle(0, 0, 200, 200));
    AddBlock(covered, -100, -100, 400, 400);
    PathSearch coveredSearch(covered, PathSearch::gMaxThreadedExpansions);
    EXPECT_EQ(coveredSearch.FindNearestFreePoint(Vector2(120, 130)), covered.start);
    EXPECT_EQ(coveredSearch.FindNearestFreePoint(Vector2(NAN, 130)), covered.start);
}

TEST(PathSearchTest, WalledInGoalEndsAtTheReachablePointNearestToIt)
{
    for (const bool walled : {true, false})
    {
        SCOPED_TRACE(walled ? "walled room" : "room closed by its bounds only");
        const PathfindingRequest request = walled ? ClosedRoom() : OpenRoom();
        PathSearch search(request, PathSearch::gMaxThreadedExpansions);
        const Path path = search.FindPath(request.start, request.destination);
        EXPECT_FALSE(search.ReachedExpansionCap());
        EXPECT_FALSE(search.ReachedGoal());
        ASSERT_GE(path.size(), 2u);

        // Flood the grid independently: the closest reachable point is where the grid part of the path ends.
        // A diagonal step also needs the two points it passes between to be free.
        std::set<Vector2> seen{request.start};
        std::queue<Vector2> frontier;
        frontier.push(request.start);
        const auto isFree = [&](Vector2 p) { return !search.TestCharacterCollision(p); };
        while (!frontier.empty())
        {
            const Vector2 p = frontier.front();
            frontier.pop();
            for (int dx = -1; dx <= 1; dx++)
            {
                for (int dy = -1; dy <= 1; dy++)
                {
                    const Vector2 n(p.x + dx * 20, p.y + dy * 20);
                    if (PathSearch::IsInsideBounds(n, request.bounds) && isFree(n) && isFree(Vector2(n.x, p.y)) &&
                        isFree(Vector2(p.x, n.y)) && seen.insert(n).second)
                    {
                        frontier.push(n);
                    }
                }
            }
        }
        EXPECT_EQ(search.GetExpansionCount(), static_cast<int>(seen.size()));
        double closestDistance = INFINITY;
        for (const Vector2& p : seen)
        {
            closestDistance = std::fmin(closestDistance, (request.destination - p).Length());
        }
        // The walk goes to a closest grid point, then, where the way is free, straight on towards the goal up to
        // the wall: the end is no farther than the grid point, and the way to it is free all along.
        const Vector2 end = path.back();
        const Vector2 gridEnd = seen.count(end) != 0 ? end : path[path.size() - 2];
        EXPECT_TRUE(seen.count(gridEnd)) << Describe(path);
        EXPECT_EQ((request.destination - gridEnd).Length(), closestDistance) << Describe(path);
        EXPECT_LE((request.destination - end).Length(), closestDistance);
        EXPECT_FALSE(FirstBlockedPointOnLegs(search, request.start, path).has_value()) << Describe(path);
        // One more pixel on would collide: the character stands against the cell's wall.
        EXPECT_TRUE(search.TestCharacterCollision(end + (request.destination - end).Normalize() * 1.01));
        EXPECT_TRUE(Near(gCellBox, end.x, end.y, 40)) << Describe(path);
        EXPECT_FALSE(Near(gCellBox, end.x, end.y, -20)) << Describe(path);
    }
}

TEST(PathSearchTest, SearchWithoutWallsOrBoundsEndsAtTheCap)
{
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(100000, 0), Rectangle(-1e7, -1e7, 2e7, 2e7));
    // The goal sits in a closed box, so nothing but the cap ends the search.
    AddBlock(request, 99900, -100, 200, 20);
    AddBlock(request, 99900, 80, 200, 20);
    AddBlock(request, 99900, -100, 20, 200);
    AddBlock(request, 100080, -100, 20, 200);
    for (const int cap : {PathSearch::gMaxSynchronousExpansions, PathSearch::gMaxThreadedExpansions})
    {
        PathSearch search(request, cap);
        const Path path = search.FindPath(request.start, request.destination);
        EXPECT_TRUE(search.ReachedExpansionCap());
        EXPECT_EQ(search.GetExpansionCount(), cap);
        ASSERT_FALSE(path.empty());
        // The walk heads towards the goal as far as the search reached, and ends there.
        EXPECT_FALSE(path.back() == request.destination);
        EXPECT_LT((request.destination - path.back()).Length(), (request.destination - request.start).Length());
    }
}

TEST(PathSearchTest, EqualScoresGoToThePointThatEnteredTheOpenListFirst)
{
    // A wall straight across the way, symmetric about the line from start to goal: going round above and going round
    // below cost the same, and the neighbours above are entered first.
    PathfindingRequest request = EmptyRequest(Vector2(500, 500), Vector2(800, 500), gWideBounds);
    AddBlock(request, 640, 400, 20, 200);
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    const Path path = search.FindPath(request.start, request.destination);
    ASSERT_FALSE(path.empty());
    double highest = request.start.y;
    double lowest = request.start.y;
    for (const Vector2& waypoint : path)
    {
        highest = std::fmin(highest, waypoint.y);
        lowest = std::fmax(lowest, waypoint.y);
    }
    EXPECT_LT(highest, 400) << Describe(path);
    EXPECT_EQ(lowest, request.start.y) << Describe(path);
}

TEST(PathSearchTest, ExpandsThePointsOfTheListScanningSearchInTheSameOrder)
{
    std::vector<std::pair<std::string, PathfindingRequest>> rooms = {
        {"open diagonal", OpenDiagonal()}, {"U", UTrap()}, {"closed room", ClosedRoom()}, {"open room", OpenRoom()},
        // A goal so far that every f rounds alike: the search is by order of entry alone.
        {"goal out of all measure", EmptyRequest(Vector2(10, 10), Vector2(1e30, 3e29), Rectangle(0, 0, 300, 300))}};
    // Rooms of scattered blocks at positions off the grid, goals in reach and out of it. Half of them start on whole
    // pixels, where every grid point is exact, the other half where sums of steps round.
    std::mt19937 random(20261231);
    std::uniform_real_distribution<double> coordinate(0, 600);
    for (int room = 0; room < 12; room++)
    {
        Vector2 start(coordinate(random), coordinate(random));
        if (room % 2 == 0)
        {
            start = Vector2(std::round(start.x), std::round(start.y));
        }
        PathfindingRequest request =
            EmptyRequest(start, Vector2(coordinate(random), coordinate(random)), Rectangle(0, 0, 600, 600));
        for (int block = 0; block < 12; block++)
        {
            AddBlock(request, coordinate(random), coordinate(random), 10 + coordinate(random) / 6,
                     10 + coordinate(random) / 6);
        }
        rooms.emplace_back("scattered " + std::to_string(room), request);
    }
    for (const auto& [name, request] : rooms)
    {
        SCOPED_TRACE(name);
        for (const int cap : {PathSearch::gMaxSynchronousExpansions, PathSearch::gMaxThreadedExpansions})
        {
            PathSearch search(request, cap);
            const Vector2 destination = search.FindNearestFreePoint(request.destination);
            const Path path = search.FindPath(request.start, destination);
            int listExpansions = 0;
            const Path listPath =
                listsearch::FindPath(search, request.bounds, request.start, destination, cap, &listExpansions);
            EXPECT_EQ(path, listPath) << Describe(path) << "\n" << Describe(listPath);
            EXPECT_EQ(search.GetExpansionCount(), listExpansions);
        }
    }
}

TEST(PathSearchTest, QuickCollisionTestAgreesWithTheHitBoxTest)
{
    // Positions at random, and right at the pillars' edges where touching must not count as a collision.
    const PathfindingRequest request = OpenDiagonal();
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    std::vector<Vector2> points;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1920);
    std::uniform_real_distribution<double> y(0, 1080);
    for (int i = 0; i < 4000; i++)
    {
        points.emplace_back(x(random), y(random));
    }
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        const Rectangle box = obstacle.hitBox->GetBoundingBox();
        const CollidableObject& polygon = *obstacle.hitBox->collidableObjectList.front();
        const double left = polygon.position.x + box.x - gCharacterWidth / 2;
        const double top = polygon.position.y + box.y - gCharacterHeight / 2;
        for (const double nudge : {-0.02, -0.005, 0.0, 0.005, 0.02})
        {
            points.emplace_back(left + nudge, top + box.height / 2);
            points.emplace_back(left + box.width / 2, top + nudge);
        }
    }
    int collisions = 0;
    for (const Vector2& p : points)
    {
        CollisionResult result;
        const bool full = search.TestCharacterCollision(p, &result);
        EXPECT_EQ(search.TestCharacterCollision(p), full) << Describe({p});
        collisions += full ? 1 : 0;
    }
    EXPECT_GT(collisions, 100);
    EXPECT_LT(collisions, static_cast<int>(points.size()) - 100);
}

TEST(PathSearchTest, InvisibleObstaclesAndCharactersWithoutHitBoxesNeverCollide)
{
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(0, 0), gWideBounds);
    AddBlock(request, 90, 90, 20, 20);
    EXPECT_TRUE(PathSearch(request, 1).TestCharacterCollision(Vector2(100, 100)));
    request.obstacles.front().isVisible = false;
    EXPECT_FALSE(PathSearch(request, 1).TestCharacterCollision(Vector2(100, 100)));
    CollisionResult result;
    EXPECT_FALSE(PathSearch(request, 1).TestCharacterCollision(Vector2(100, 100), &result));
    request.obstacles.front().isVisible = true;
    request.characterHitBox = nullptr;
    EXPECT_FALSE(PathSearch(request, 1).TestCharacterCollision(Vector2(100, 100)));
    EXPECT_FALSE(PathSearch(request, 1).TestCharacterCollision(Vector2(100, 100), &result));
}

TEST(PathSearchTest, LineOfSightIsSampledEveryTenPixels)
{
    // A 2 px post whose near edge lies 23 px along the line: the character's box (20 px either side) covers it from
    // the sample at 10 px on, but not from the start.
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(0, 0), gWideBounds);
    AddBlock(request, 23, -1, 2, 2);
    PathSearch search(request, 1);
    struct SightCase
    {
        Vector2 to;
        bool blocked;
    };
    const SightCase cases[] = {
        {{0, 0}, false},   // no length: nothing is tested
        {{5, 0}, false},   // only the start is tested
        {{10, 0}, false},  // the end on a sample is not reached: travelled stops at the length
        {{10.5, 0}, true}, // the sample at 10 px touches the post's box
        {{100, 0}, true},
        {{0, 100}, false},
    };
    for (const SightCase& c : cases)
    {
        SCOPED_TRACE(Describe({c.to}));
        EXPECT_EQ(search.IsLineOfSightBlocked(Vector2(0, 0), c.to), c.blocked);
    }
}

TEST(PathSearchTest, SmoothingKeepsOnlyTheCornersThatBlockTheView)
{
    PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(0, 0), gWideBounds);
    PathSearch open(request, 1);
    EXPECT_EQ(open.SmoothPath(Vector2(0, 0), Path{{20, 0}, {40, 0}, {60, 20}, {80, 40}, {100, 40}}),
              (Path{{100, 40}}));
    EXPECT_EQ(open.SmoothPath(Vector2(0, 0), Path{{20, 0}}), (Path{{20, 0}}));
    EXPECT_EQ(open.SmoothPath(Vector2(0, 0), Path{}), Path{});
    // A wall between the start and (200, 0): the corner above it stays.
    AddBlock(request, 90, -40, 20, 60);
    PathSearch walled(request, 1);
    const Path path = walled.SmoothPath(Vector2(0, 0), Path{{20, -20}, {40, -40}, {60, -60}, {80, -80}, {100, -80},
                                                            {120, -60}, {140, -40}, {160, -20}, {180, 0}, {200, 0}});
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), Vector2(200, 0));
    EXPECT_FALSE(FirstBlockedPointOnLegs(walled, Vector2(0, 0), path).has_value()) << Describe(path);
    EXPECT_LT(path.size(), 10u);
}

TEST(PathSearchTest, NotANumberGivesNoPath)
{
    const PathfindingRequest request = EmptyRequest(Vector2(0, 0), Vector2(0, 0), gWideBounds);
    PathSearch search(request, PathSearch::gMaxThreadedExpansions);
    EXPECT_TRUE(search.FindPath(Vector2(NAN, 0), Vector2(100, 0)).empty());
    EXPECT_TRUE(search.FindPath(Vector2(0, 0), Vector2(100, INFINITY)).empty());
}

TEST(PathSearchTest, SupersededOrStoppedSearchGivesUpAtItsNextPoint)
{
    PathfindingRequest request = ClosedRoom();
    request.requestId = 7;
    struct StopCase
    {
        int32_t newest;
        bool stopping;
        bool givesUp;
    };
    const StopCase cases[] = {{7, false, false}, {8, false, true}, {7, true, true}};
    for (const StopCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.newest) + (c.stopping ? " stopping" : ""));
        const std::atomic<int32_t> newest(c.newest);
        const std::atomic<bool> stopping(c.stopping);
        PathSearch search(request, PathSearch::gMaxThreadedExpansions, &newest, &stopping);
        const Path path = search.FindPath(request.start, request.destination);
        EXPECT_EQ(search.WasStopped(), c.givesUp);
        EXPECT_EQ(path.empty(), c.givesUp);
        EXPECT_EQ(search.GetExpansionCount() == 0, c.givesUp);
        // A free-point search stopped in this way keeps to the start; the point lies in the cell's left wall.
        EXPECT_EQ(search.FindNearestFreePoint(Vector2(gCellBox.x + 5, 700)) == request.start, c.givesUp);
    }
}

// The before side of the path-finding benchmark: the heap-and-hash search with its old node layout.
#include "BaselinePathSearch.h"

#include "field/HitBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

namespace baseline
{

namespace
{

constexpr double gGridStep = 20;
constexpr double gSightStep = 10;

// The eight neighbours in the order they are taken: the row above, left and right, then the row below.
constexpr double gNeighbourOffsets[8][2] = {
    {-gGridStep, -gGridStep}, {0, -gGridStep}, {gGridStep, -gGridStep}, {-gGridStep, 0},
    {gGridStep, 0},           {-gGridStep, gGridStep}, {0, gGridStep}, {gGridStep, gGridStep},
};

// For each neighbour, the straight neighbours beside it: the one with its X, then the one with its Y (-1: none).
constexpr int gCornersOfNeighbour[8][2] = {
    {3, 1}, {-1, -1}, {4, 1}, {-1, -1}, {-1, -1}, {3, 6}, {-1, -1}, {4, 6},
};

// The length of a step, as Vector2::Length gives it: the two lengths of whole grid steps are taken from a table,
// since x * x + y * y is then exactly 400 or 800.
const double gStraightStepLength = std::sqrt(gGridStep * gGridStep);
const double gDiagonalStepLength = std::sqrt(gGridStep * gGridStep + gGridStep * gGridStep);

double StepLength(Vector2 step)
{
    const double x = std::fabs(step.x);
    const double y = std::fabs(step.y);
    if ((x == gGridStep || x == 0) && (y == gGridStep || y == 0) && (x != 0 || y != 0))
    {
        return x != 0 && y != 0 ? gDiagonalStepLength : gStraightStepLength;
    }
    return step.Length();
}

bool IsFinite(Vector2 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Points are the same only when both coordinates are exactly equal; adding 0 makes -0 and +0 hash alike, as they
// compare alike.
struct PointHash
{
    std::size_t operator()(const Vector2& point) const
    {
        const double x = point.x + 0.0;
        const double y = point.y + 0.0;
        uint64_t xBits = 0;
        uint64_t yBits = 0;
        std::memcpy(&xBits, &x, sizeof xBits);
        std::memcpy(&yBits, &y, sizeof yBits);
        uint64_t hash = xBits * 0x9E3779B97F4A7C15ull;
        hash ^= yBits + 0x7F4A7C159E3779B9ull + (hash << 6) + (hash >> 2);
        return static_cast<std::size_t>(hash ^ (hash >> 31));
    }
};

struct HeapEntry
{
    double f;
    // Order of entry into the open list: the tie-break of equal f.
    int32_t order;
    int32_t node;

    // std::priority_queue keeps the greatest on top; the lowest (f, order) must come first.
    bool operator<(const HeapEntry& other) const
    {
        return f > other.f || (f == other.f && order > other.order);
    }
};

}

struct BaselinePathSearch::PreparedPair
{
    struct Axis
    {
        Vector2 axis;
        double minA;
        double maxA;
        double minB;
        double maxB;
    };

    Vector2 characterPolygonPosition;
    // The obstacle polygon's position plus its obstacle's placement.
    Vector2 obstaclePolygonPlacement;
    // The character polygon's normals first, then the obstacle polygon's, as the polygon test takes them.
    std::vector<Axis> axes;
    std::size_t characterNormalCount = 0;
};

// The pairs that can collide with the character's anchor point in each square of the floor. A character polygon
// whose normals include (1, 0) and (0, 1) meets an obstacle polygon only where their boxes overlap on both axes, since
// the polygon test takes those two axes too; such a pair is filed under the squares of its box, grown by a margin far
// beyond rounding. Other pairs are tested everywhere. Which pairs are tested never changes the answer, only its cost.
struct BaselinePathSearch::PairBuckets
{
    static constexpr double gMargin = 1;
    static constexpr int64_t gMaxSquares = 1 << 16;

    std::vector<uint32_t> everywhere;
    Vector2 origin;
    double squareSize = 40;
    int64_t columns = 0;
    int64_t rows = 0;
    // The pairs of square i are squarePairs[squareStarts[i]] to squarePairs[squareStarts[i + 1]].
    std::vector<uint32_t> squareStarts;
    std::vector<uint32_t> squarePairs;

    // The square of an anchor point, or -1 outside them all.
    int64_t SquareOf(Vector2 anchorPoint) const
    {
        const double column = (anchorPoint.x - origin.x) / squareSize;
        const double row = (anchorPoint.y - origin.y) / squareSize;
        if (!(column >= 0 && column < static_cast<double>(columns) && row >= 0 && row < static_cast<double>(rows)))
        {
            return -1;
        }
        return static_cast<int64_t>(row) * columns + static_cast<int64_t>(column);
    }
};

struct BaselinePathSearch::Node
{
    enum class State
    {
        Blocked,
        // Tested free, not yet reached.
        Free,
        Open,
        Closed,
    };

    Vector2 point;
    State state;
    int32_t order = 0;
    int32_t cameFrom = -1;
    double g = 0;
    double h = 0;
    double f = 0;
};

// Finds a point's node: a dense table of the grid cells around the start, each holding the node of the first point
// that fell in it, and a hash table for everything else (the goal, points off the grid by rounding, points outside
// the table). A point is found only when both coordinates are exactly equal.
class BaselinePathSearch::PointIndex
{
public:
    PointIndex(Vector2 origin, const Rectangle& bounds) : origin(origin)
    {
        const auto span = [](double from, double to, double origin, int64_t& first, int64_t& count) {
            const double low = std::floor((from - origin) / gGridStep);
            const double high = std::ceil((to - origin) / gGridStep);
            first = 0;
            count = 0;
            if (std::isfinite(low) && std::isfinite(high) && high >= low)
            {
                first = static_cast<int64_t>(std::fmax(low, -gMaxCellsPerSide / 2.0));
                count = static_cast<int64_t>(std::fmin(high, gMaxCellsPerSide / 2.0)) - first + 1;
            }
        };
        int64_t firstColumn = 0;
        int64_t firstRow = 0;
        span(bounds.x, bounds.x + bounds.width, origin.x, firstColumn, columns);
        span(bounds.y, bounds.y + bounds.height, origin.y, firstRow, rows);
        columnShift = 0.5 - static_cast<double>(firstColumn);
        rowShift = 0.5 - static_cast<double>(firstRow);
        if (columns <= 0 || rows <= 0)
        {
            columns = 0;
            rows = 0;
        }
        cells.assign(static_cast<std::size_t>(columns * rows), Cell{});
    }

    std::size_t GetCellCount() const { return cells.size(); }

    int32_t Find(Vector2 point) const
    {
        const int64_t index = CellOf(point);
        if (index >= 0)
        {
            const Cell& cell = cells[static_cast<std::size_t>(index)];
            if (cell.node < 0)
            {
                return -1;
            }
            if (cell.point == point)
            {
                return cell.node;
            }
        }
        const auto found = overflow.find(point);
        return found == overflow.end() ? -1 : found->second;
    }

    void Insert(Vector2 point, int32_t node)
    {
        const int64_t index = CellOf(point);
        if (index >= 0 && cells[static_cast<std::size_t>(index)].node < 0)
        {
            cells[static_cast<std::size_t>(index)] = Cell{point, node};
        }
        else
        {
            overflow.emplace(point, node);
        }
    }

private:
    // Large enough for a 7680 px room; larger bounds keep the table to this size around the start.
    static constexpr int64_t gMaxCellsPerSide = 384;

    // Any cell will do for a point as long as the same point always gets the same one: exact equality decides.
    int64_t CellOf(Vector2 point) const
    {
        const double column = (point.x - origin.x) * gCellsPerPixel + columnShift;
        const double row = (point.y - origin.y) * gCellsPerPixel + rowShift;
        // Written so that a not-a-number falls outside too; truncation rounds down from here on.
        if (!(column >= 0 && column < static_cast<double>(columns) && row >= 0 && row < static_cast<double>(rows)))
        {
            return -1;
        }
        return static_cast<int64_t>(row) * columns + static_cast<int64_t>(column);
    }

    static constexpr double gCellsPerPixel = 1 / gGridStep;

    Vector2 origin;
    // Half a cell less the first cell, so that points round to their nearest cell.
    double columnShift = 0;
    double rowShift = 0;
    int64_t columns = 0;
    int64_t rows = 0;
    // The point is kept beside its node so that a look-up stays inside the table, which neighbours share.
    struct Cell
    {
        Vector2 point;
        int32_t node = -1;
    };
    std::vector<Cell> cells;
    std::unordered_map<Vector2, int32_t, PointHash> overflow;
};

BaselinePathSearch::BaselinePathSearch(const PathfindingRequest& request, int maxExpansions,
                       const std::atomic<int32_t>* newestRequestId, const std::atomic<bool>* stopping)
    : request(request), maxExpansions(maxExpansions), newestRequestId(newestRequestId), stopping(stopping)
{
    if (request.characterHitBox == nullptr)
    {
        return;
    }
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        if (!obstacle.isVisible || obstacle.hitBox == nullptr)
        {
            continue;
        }
        for (const auto& a : request.characterHitBox->collidableObjectList)
        {
            for (const auto& b : obstacle.hitBox->collidableObjectList)
            {
                PreparedPair pair;
                pair.characterPolygonPosition = a->position;
                pair.obstaclePolygonPlacement = b->position + obstacle.position;
                pair.characterNormalCount = a->normals.size();
                for (const std::vector<Vector2>* normals : {&a->normals, &b->normals})
                {
                    for (const Vector2& axis : *normals)
                    {
                        PreparedPair::Axis prepared{axis, 0, 0, 0, 0};
                        CollidableObject::Project(*a, axis, prepared.minA, prepared.maxA);
                        CollidableObject::Project(*b, axis, prepared.minB, prepared.maxB);
                        pair.axes.push_back(prepared);
                    }
                }
                preparedPairs.push_back(std::move(pair));
            }
        }
    }
    FilePairsBySquare();
}

void BaselinePathSearch::FilePairsBySquare()
{
    pairBuckets = std::make_unique<PairBuckets>();
    PairBuckets& buckets = *pairBuckets;
    // The box of anchor points where each pair's (1, 0) and (0, 1) tests can pass: the character polygon, placed at
    // position P, overlaps the obstacle polygon on the X axis only while
    // minB - maxA - tolerance < (a.position + P - b.placement).X < maxB - minA + tolerance.
    std::vector<Rectangle> boxes(preparedPairs.size());
    std::vector<bool> filed(preparedPairs.size(), false);
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (std::size_t i = 0; i < preparedPairs.size(); i++)
    {
        const PreparedPair& pair = preparedPairs[i];
        const PreparedPair::Axis* xAxis = nullptr;
        const PreparedPair::Axis* yAxis = nullptr;
        for (std::size_t k = 0; k < pair.characterNormalCount; k++)
        {
            const Vector2& axis = pair.axes[k].axis;
            xAxis = (axis.x == 1 && axis.y == 0) ? &pair.axes[k] : xAxis;
            yAxis = (axis.x == 0 && axis.y == 1) ? &pair.axes[k] : yAxis;
        }
        if (xAxis == nullptr || yAxis == nullptr)
        {
            buckets.everywhere.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const Vector2 shift = request.anchorOffset - pair.characterPolygonPosition + pair.obstaclePolygonPlacement;
        const double margin = PairBuckets::gMargin + CollidableObject::gTouchingTolerance;
        const double x0 = xAxis->minB - xAxis->maxA - margin + shift.x;
        const double x1 = xAxis->maxB - xAxis->minA + margin + shift.x;
        const double y0 = yAxis->minB - yAxis->maxA - margin + shift.y;
        const double y1 = yAxis->maxB - yAxis->minA + margin + shift.y;
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
        {
            buckets.everywhere.push_back(static_cast<uint32_t>(i));
            continue;
        }
        boxes[i] = Rectangle(x0, y0, x1 - x0, y1 - y0);
        filed[i] = true;
        left = std::fmin(left, x0);
        top = std::fmin(top, y0);
        right = std::fmax(right, x1);
        bottom = std::fmax(bottom, y1);
    }
    if (!(left <= right && top <= bottom))
    {
        return;
    }
    buckets.origin = Vector2(left, top);
    // Squares of 40 px, larger when the obstacles spread so far that there would be too many.
    while (std::ceil((right - left) / buckets.squareSize + 1) * std::ceil((bottom - top) / buckets.squareSize + 1) >
           static_cast<double>(PairBuckets::gMaxSquares))
    {
        buckets.squareSize *= 2;
    }
    buckets.columns = static_cast<int64_t>((right - left) / buckets.squareSize) + 1;
    buckets.rows = static_cast<int64_t>((bottom - top) / buckets.squareSize) + 1;
    const auto squareRange = [&](const Rectangle& box, int64_t& c0, int64_t& c1, int64_t& r0, int64_t& r1) {
        c0 = static_cast<int64_t>((box.x - left) / buckets.squareSize);
        c1 = std::min<int64_t>(static_cast<int64_t>((box.x + box.width - left) / buckets.squareSize), buckets.columns - 1);
        r0 = static_cast<int64_t>((box.y - top) / buckets.squareSize);
        r1 = std::min<int64_t>(static_cast<int64_t>((box.y + box.height - top) / buckets.squareSize), buckets.rows - 1);
    };
    std::vector<uint32_t> counts(static_cast<std::size_t>(buckets.columns * buckets.rows) + 1, 0);
    for (int pass = 0; pass < 2; pass++)
    {
        for (std::size_t i = 0; i < preparedPairs.size(); i++)
        {
            if (!filed[i])
            {
                continue;
            }
            int64_t c0 = 0;
            int64_t c1 = 0;
            int64_t r0 = 0;
            int64_t r1 = 0;
            squareRange(boxes[i], c0, c1, r0, r1);
            for (int64_t r = r0; r <= r1; r++)
            {
                for (int64_t c = c0; c <= c1; c++)
                {
                    const auto square = static_cast<std::size_t>(r * buckets.columns + c);
                    if (pass == 0)
                    {
                        counts[square + 1]++;
                    }
                    else
                    {
                        buckets.squarePairs[counts[square]++] = static_cast<uint32_t>(i);
                    }
                }
            }
        }
        if (pass == 0)
        {
            for (std::size_t k = 1; k < counts.size(); k++)
            {
                counts[k] += counts[k - 1];
            }
            buckets.squareStarts = counts;
            buckets.squarePairs.resize(counts.back());
        }
    }
}

BaselinePathSearch::~BaselinePathSearch() = default;

bool BaselinePathSearch::IsWithinGoalWindow(Vector2 point, Vector2 goal)
{
    const double dx = goal.x - point.x;
    const double dy = goal.y - point.y;
    return -10 <= dx && dx < 10 && -10 <= dy && dy < 10;
}

bool BaselinePathSearch::IsInsideBounds(Vector2 point, const Rectangle& bounds)
{
    return bounds.x <= point.x && point.x < bounds.x + bounds.width && bounds.y <= point.y &&
           point.y < bounds.y + bounds.height;
}

bool BaselinePathSearch::CheckStopped()
{
    if (!stopped && ((stopping != nullptr && stopping->load(std::memory_order_relaxed)) ||
                     (newestRequestId != nullptr &&
                      newestRequestId->load(std::memory_order_relaxed) != request.requestId)))
    {
        stopped = true;
    }
    return stopped;
}

bool BaselinePathSearch::TestCharacterCollision(Vector2 anchorPoint, CollisionResult* result) const
{
    if (result == nullptr)
    {
        return IsBlocked(anchorPoint);
    }
    if (request.characterHitBox == nullptr)
    {
        return false;
    }
    const Vector2 position = anchorPoint - request.anchorOffset;
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        if (obstacle.isVisible &&
            request.characterHitBox->IsCollision(position, obstacle.hitBox.get(), obstacle.position, result))
        {
            return true;
        }
    }
    return false;
}

bool BaselinePathSearch::IsBlocked(Vector2 anchorPoint) const
{
    if (pairBuckets == nullptr)
    {
        return false;
    }
    const int64_t square = pairBuckets->SquareOf(anchorPoint);
    if (square >= 0)
    {
        const auto begin = pairBuckets->squareStarts[static_cast<std::size_t>(square)];
        const auto end = pairBuckets->squareStarts[static_cast<std::size_t>(square) + 1];
        for (auto k = begin; k < end; k++)
        {
            if (PairCollides(preparedPairs[pairBuckets->squarePairs[k]], anchorPoint))
            {
                return true;
            }
        }
    }
    for (const uint32_t pair : pairBuckets->everywhere)
    {
        if (PairCollides(preparedPairs[pair], anchorPoint))
        {
            return true;
        }
    }
    return false;
}

bool BaselinePathSearch::PairCollides(const PreparedPair& pair, Vector2 anchorPoint) const
{
    // Until a hit-box test finds its first colliding pair its push-out is zero, so its answer is whether any one
    // pair, tested on its own at the unmoved position, overlaps on every axis by more than the touching tolerance.
    const Vector2 position = anchorPoint - request.anchorOffset;
    {
        const Vector2 offset = (pair.characterPolygonPosition + position) - pair.obstaclePolygonPlacement;
        bool overlapsEverywhere = true;
        for (const PreparedPair::Axis& axis : pair.axes)
        {
            double distance = 0;
            if (!CollidableObject::OverlapsOnProjections(axis.minA, axis.maxA, axis.minB, axis.maxB,
                                                         offset.Dot(axis.axis), distance) ||
                distance >= 0)
            {
                overlapsEverywhere = false;
                break;
            }
        }
        return overlapsEverywhere;
    }
}

bool BaselinePathSearch::IsLineOfSightBlocked(Vector2 from, Vector2 to) const
{
    const double length = (to - from).Length();
    if (!(length > 0))
    {
        return false;
    }
    const Vector2 step = (to - from).Normalize() * gSightStep;
    Vector2 p = from;
    double travelled = 0;
    do
    {
        if (IsBlocked(p))
        {
            return true;
        }
        p += step;
        travelled += gSightStep;
    } while (travelled < length);
    return false;
}

void BaselinePathSearch::CollectFreePoints(Vector2 p, std::vector<OverlapEntry>& pairs, std::vector<Vector2>& points,
                                   std::vector<Vector2>& found, int& tests)
{
    if (tests >= PathSearch::gMaxFreePointTests || CheckStopped())
    {
        return;
    }
    tests++;
    CollisionResult result;
    if (!TestCharacterCollision(p, &result))
    {
        found.push_back(p);
        return;
    }
    for (const OverlapEntry& entry : result.overlapEntries)
    {
        bool seen = false;
        for (const OverlapEntry& taken : pairs)
        {
            if ((taken.object == entry.object && taken.otherObject == entry.otherObject) ||
                (taken.object == entry.otherObject && taken.otherObject == entry.object))
            {
                seen = true;
                break;
            }
        }
        if (seen)
        {
            continue;
        }
        const Vector2 candidate = points.back() + entry.axis * entry.distance;
        if (IsInsideBounds(candidate, request.bounds))
        {
            points.push_back(candidate);
            pairs.push_back(entry);
            CollectFreePoints(candidate, pairs, points, found, tests);
            points.pop_back();
            pairs.pop_back();
        }
    }
}

Vector2 BaselinePathSearch::FindNearestFreePoint(Vector2 target)
{
    if (!IsFinite(target))
    {
        return request.start;
    }
    std::vector<OverlapEntry> pairs;
    std::vector<Vector2> points{target};
    std::vector<Vector2> found;
    int tests = 0;
    CollectFreePoints(target, pairs, points, found, tests);
    Vector2 answer = request.start;
    double best = std::numeric_limits<double>::infinity();
    for (const Vector2& q : found)
    {
        const double distance = (q - target).Length();
        if (distance < best)
        {
            answer = q;
            best = distance;
        }
    }
    return answer;
}

Path BaselinePathSearch::FindPath(Vector2 start, Vector2 goal)
{
    expansionCount = 0;
    reachedCap = false;
    if (!IsFinite(start) || !IsFinite(goal))
    {
        return {};
    }

    PointIndex nodeOfPoint(start, request.bounds);
    std::vector<Node> nodes;
    // Room for every grid point of the bounds and its rim, without growing, up to what the cap can reach.
    nodes.reserve(std::min(nodeOfPoint.GetCellCount() + 1024, static_cast<std::size_t>(maxExpansions) * 9 + 16));
    std::priority_queue<HeapEntry> open;
    int32_t nextOrder = 0;
    const auto addNode = [&](Vector2 point, Node::State state) {
        const auto index = static_cast<int32_t>(nodes.size());
        nodes.push_back(Node{point, state});
        nodeOfPoint.Insert(point, index);
        return index;
    };

    // Each point is tested once; what it was found to be stays in its node. The start enters the open list
    // untested, so it is tested on its own for when a step passes by it.
    const bool startBlocked = IsBlocked(start);
    const auto resolve = [&](Vector2 point) {
        const int32_t known = nodeOfPoint.Find(point);
        return known >= 0 ? known : addNode(point, IsBlocked(point) ? Node::State::Blocked : Node::State::Free);
    };
    const auto isFreeNode = [&](int32_t node) {
        return node == 0 ? !startBlocked : nodes[node].state != Node::State::Blocked;
    };

    const int32_t startNode = addNode(start, Node::State::Open);
    nodes[startNode].order = nextOrder++;
    nodes[startNode].h = (start - goal).Length();
    nodes[startNode].f = nodes[startNode].h;
    open.push(HeapEntry{nodes[startNode].f, nodes[startNode].order, startNode});

    int32_t closest = -1;
    double closestDistance = std::numeric_limits<double>::infinity();
    int32_t end = -1;
    while (!open.empty())
    {
        if (expansionCount >= maxExpansions)
        {
            reachedCap = true;
            break;
        }
        const HeapEntry top = open.top();
        open.pop();
        // An entry is stale once its point is closed or has been reached more cheaply since.
        if (nodes[top.node].state != Node::State::Open || nodes[top.node].f != top.f)
        {
            continue;
        }
        const int32_t current = top.node;
        const Vector2 currentPoint = nodes[current].point;
        if (IsWithinGoalWindow(currentPoint, goal))
        {
            end = current;
            break;
        }
        if (CheckStopped())
        {
            return {};
        }
        const double distanceToGoal = (goal - currentPoint).Length();
        if (distanceToGoal < closestDistance)
        {
            closest = current;
            closestDistance = distanceToGoal;
        }
        nodes[current].state = Node::State::Closed;
        expansionCount++;

        // Every neighbour is looked up (and tested, the first time) before any is taken: the tests do not depend on
        // the order, and the four straight ones serve as the corners of the diagonal ones.
        Vector2 points[8];
        int32_t neighbours[8];
        bool snapped[8];
        for (int k = 0; k < 8; k++)
        {
            points[k] = Vector2(currentPoint.x + gNeighbourOffsets[k][0], currentPoint.y + gNeighbourOffsets[k][1]);
            snapped[k] = IsWithinGoalWindow(points[k], goal);
            const Vector2 n = snapped[k] ? goal : points[k];
            // The bounds keep a search for an unreachable goal finite; the goal itself may lie outside them.
            neighbours[k] = (n == goal || IsInsideBounds(n, request.bounds)) ? resolve(n) : -1;
        }
        for (int k = 0; k < 8; k++)
        {
            int32_t neighbour = neighbours[k];
            if (neighbour < 0 || !isFreeNode(neighbour))
            {
                continue;
            }
            const Vector2 n = nodes[neighbour].point;
            // A step that changes both coordinates passes between the two points that change only one; the
            // character's box sweeps across both, so both must be free, or the step would cut an obstacle's corner.
            if (n.x != currentPoint.x && n.y != currentPoint.y)
            {
                const int* corners = gCornersOfNeighbour[k];
                const auto cornerIsFree = [&](int corner, Vector2 point) {
                    const int32_t known =
                        (corner >= 0 && !snapped[k] && neighbours[corner] >= 0 && !snapped[corner])
                            ? neighbours[corner]
                            : resolve(point);
                    return isFreeNode(known);
                };
                if (!cornerIsFree(corners[0], Vector2(n.x, currentPoint.y)) ||
                    !cornerIsFree(corners[1], Vector2(currentPoint.x, n.y)))
                {
                    continue;
                }
            }
            if (nodes[neighbour].state == Node::State::Closed)
            {
                continue;
            }
            const double t = nodes[current].g + StepLength(n - currentPoint);
            if (nodes[neighbour].state == Node::State::Open)
            {
                if (!(nodes[neighbour].g > t))
                {
                    continue;
                }
            }
            else
            {
                nodes[neighbour].state = Node::State::Open;
                nodes[neighbour].order = nextOrder++;
                nodes[neighbour].h = (goal - n).Length();
            }
            Node& node = nodes[neighbour];
            node.cameFrom = current;
            node.g = t;
            node.f = t + node.h;
            open.push(HeapEntry{node.f, node.order, neighbour});
        }
    }
    if (end < 0)
    {
        end = closest;
    }
    if (end < 0)
    {
        return {};
    }
    return ReconstructPath(nodes, end, goal);
}

Path BaselinePathSearch::ReconstructPath(const std::vector<Node>& nodes, int32_t end, Vector2 last)
{
    // Walked back iteratively: a path can be thousands of points long.
    Path path;
    if (nodes[end].cameFrom < 0)
    {
        return path;
    }
    path.push_back(last);
    for (int32_t node = nodes[end].cameFrom; nodes[node].cameFrom >= 0; node = nodes[node].cameFrom)
    {
        path.push_front(nodes[node].point);
    }
    return path;
}

Path BaselinePathSearch::SmoothPath(Vector2 start, Path path) const
{
    bool again = true;
    while (again)
    {
        if (path.size() < 2)
        {
            return path;
        }
        Vector2 anchor = start;
        Vector2 current = path.front();
        path.pop_front();
        Vector2 next = path.front();
        Path out;
        bool dropped = false;
        while (!path.empty())
        {
            if (IsLineOfSightBlocked(anchor, next))
            {
                out.push_back(current);
                anchor = current;
                current = path.front();
                path.pop_front();
            }
            else
            {
                // current can be skipped.
                if (path.size() < 2)
                {
                    current = path.front();
                    path.pop_front();
                }
                else
                {
                    out.push_back(next);
                    anchor = path.front();
                    path.pop_front();
                    current = path.front();
                    path.pop_front();
                }
                dropped = true;
            }
            if (!path.empty())
            {
                next = path.front();
            }
        }
        out.push_back(current);
        path = std::move(out);
        again = dropped && path.size() >= 2;
    }
    return path;
}

}

// The searches of one path request. The grid search keeps its open points in a heap keyed by (f, order of entry) and
// every point it has seen in one hash table, which expands the points in exactly the order of a search that scans
// lists, at a cost that grows with n log n instead of n squared.
#include "field/PathSearch.h"

#include "field/HitBox.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>
#include <utility>

namespace
{

constexpr double gGridStep = 20;
constexpr double gSightStep = 10;

// The eight neighbours in the order they are taken: the row above, left and right, then the row below.
constexpr double gNeighbourOffsets[8][2] = {
    {-gGridStep, -gGridStep}, {0, -gGridStep}, {gGridStep, -gGridStep}, {-gGridStep, 0},
    {gGridStep, 0},           {-gGridStep, gGridStep}, {0, gGridStep}, {gGridStep, gGridStep},
};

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

struct PathSearch::PreparedPair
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
};

struct PathSearch::Node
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

PathSearch::PathSearch(const PathfindingRequest& request, int maxExpansions,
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
}

PathSearch::~PathSearch() = default;

bool PathSearch::IsWithinGoalWindow(Vector2 point, Vector2 goal)
{
    const double dx = goal.x - point.x;
    const double dy = goal.y - point.y;
    return -10 <= dx && dx < 10 && -10 <= dy && dy < 10;
}

bool PathSearch::IsInsideBounds(Vector2 point, const Rectangle& bounds)
{
    return bounds.x <= point.x && point.x < bounds.x + bounds.width && bounds.y <= point.y &&
           point.y < bounds.y + bounds.height;
}

bool PathSearch::CheckStopped()
{
    if (!stopped && ((stopping != nullptr && stopping->load(std::memory_order_relaxed)) ||
                     (newestRequestId != nullptr &&
                      newestRequestId->load(std::memory_order_relaxed) != request.requestId)))
    {
        stopped = true;
    }
    return stopped;
}

bool PathSearch::TestCharacterCollision(Vector2 anchorPoint, CollisionResult* result) const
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

bool PathSearch::IsBlocked(Vector2 anchorPoint) const
{
    // Until a hit-box test finds its first colliding pair its push-out is zero, so its answer is whether any one
    // pair, tested on its own at the unmoved position, overlaps on every axis by more than the touching tolerance.
    const Vector2 position = anchorPoint - request.anchorOffset;
    for (const PreparedPair& pair : preparedPairs)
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
        if (overlapsEverywhere)
        {
            return true;
        }
    }
    return false;
}

bool PathSearch::IsLineOfSightBlocked(Vector2 from, Vector2 to) const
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

void PathSearch::CollectFreePoints(Vector2 p, std::vector<OverlapEntry>& pairs, std::vector<Vector2>& points,
                                   std::vector<Vector2>& found, int& tests)
{
    if (tests >= gMaxFreePointTests || CheckStopped())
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

Vector2 PathSearch::FindNearestFreePoint(Vector2 target)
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

Path PathSearch::FindPath(Vector2 start, Vector2 goal)
{
    expansionCount = 0;
    reachedCap = false;
    if (!IsFinite(start) || !IsFinite(goal))
    {
        return {};
    }

    std::vector<Node> nodes;
    std::unordered_map<Vector2, int32_t, PointHash> nodeOfPoint;
    std::priority_queue<HeapEntry> open;
    int32_t nextOrder = 0;
    const auto addNode = [&](Vector2 point, Node::State state) {
        const auto index = static_cast<int32_t>(nodes.size());
        nodes.push_back(Node{point, state});
        nodeOfPoint.emplace(point, index);
        return index;
    };

    // Each point is tested once; what it was found to be stays in its node. The start enters the open list
    // untested, so it is tested on its own for when a step passes by it.
    const bool startBlocked = IsBlocked(start);
    const auto isFree = [&](Vector2 point) {
        const auto known = nodeOfPoint.find(point);
        if (known != nodeOfPoint.end())
        {
            return known->second == 0 ? !startBlocked : nodes[known->second].state != Node::State::Blocked;
        }
        const bool blocked = IsBlocked(point);
        addNode(point, blocked ? Node::State::Blocked : Node::State::Free);
        return !blocked;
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

        for (const auto& offset : gNeighbourOffsets)
        {
            Vector2 n(currentPoint.x + offset[0], currentPoint.y + offset[1]);
            if (IsWithinGoalWindow(n, goal))
            {
                n = goal;
            }
            // The bounds keep a search for an unreachable goal finite; the goal itself may lie outside them.
            if (!(n == goal) && !IsInsideBounds(n, request.bounds))
            {
                continue;
            }
            // A step that changes both coordinates passes between the two points that change only one; the
            // character's box sweeps across both, so both must be free, or the step would cut an obstacle's corner.
            if (n.x != currentPoint.x && n.y != currentPoint.y &&
                (!isFree(Vector2(n.x, currentPoint.y)) || !isFree(Vector2(currentPoint.x, n.y))))
            {
                continue;
            }
            if (!isFree(n))
            {
                continue;
            }
            int32_t neighbour = nodeOfPoint.find(n)->second;
            if (nodes[neighbour].state == Node::State::Closed)
            {
                continue;
            }
            const double t = nodes[current].g + (n - currentPoint).Length();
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

Path PathSearch::ReconstructPath(const std::vector<Node>& nodes, int32_t end, Vector2 last)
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

Path PathSearch::SmoothPath(Vector2 start, Path path) const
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

// The path search as it stood before its per-expansion cost was halved, kept only as the benchmark's before side:
// the same requests, the same expansion order and paths, the old memory layout and open list.
#pragma once

#include "field/PathSearch.h"

namespace baseline
{

class BaselinePathSearch
{
public:
    BaselinePathSearch(const PathfindingRequest& request, int maxExpansions,
                       const std::atomic<int32_t>* newestRequestId = nullptr,
                       const std::atomic<bool>* stopping = nullptr);
    ~BaselinePathSearch();
    BaselinePathSearch(const BaselinePathSearch&) = delete;
    BaselinePathSearch& operator=(const BaselinePathSearch&) = delete;

    // Whether the character's hit box, placed with its anchor point at anchorPoint, collides with a visible
    // obstacle. With a result record, the record holds what the colliding obstacle's test wrote; without one, the
    // answer comes from projections made once per request, with the same arithmetic.
    bool TestCharacterCollision(Vector2 anchorPoint, CollisionResult* result = nullptr) const;
    // Samples every 10 px from from towards to; the end point is tested only when it falls on a sample.
    bool IsLineOfSightBlocked(Vector2 from, Vector2 to) const;
    // The collision-free point nearest to target reached by successive push-outs inside the bounds; the start when
    // there is none. A free target comes back unchanged.
    Vector2 FindNearestFreePoint(Vector2 target);
    // A* over the 20 px grid through start, eight neighbours, ties going to the point that entered the open list
    // first; a diagonal step is taken only when the two points beside it are free too. The path ends with goal
    // itself, also when the goal could not be reached: the walk then heads for the
    // expanded point nearest to it. Empty when start lies within 10 px of goal, nothing could be expanded, or the
    // search was superseded.
    Path FindPath(Vector2 start, Vector2 goal);
    // Drops the waypoints that can be skipped in a straight line; consumes the path it is given.
    Path SmoothPath(Vector2 start, Path path) const;

    // Whether -10 <= goal - point < 10 on both axes: the half-open window of one grid step around the goal.
    static bool IsWithinGoalWindow(Vector2 point, Vector2 goal);
    // Whether the point lies in the half-open box [x, x + width) by [y, y + height).
    static bool IsInsideBounds(Vector2 point, const Rectangle& bounds);

    // What the last FindPath did: points expanded, and whether the cap ended it.
    int GetExpansionCount() const { return expansionCount; }
    bool ReachedExpansionCap() const { return reachedCap; }
    // Whether the request was superseded or stopped while a step ran.
    bool WasStopped() const { return stopped; }

private:
    struct PreparedPair;
    struct PairBuckets;
    struct Node;
    class PointIndex;

    bool IsBlocked(Vector2 anchorPoint) const;
    bool PairCollides(const PreparedPair& pair, Vector2 anchorPoint) const;
    void FilePairsBySquare();
    bool CheckStopped();
    // pairs and points are the stacks of the push-outs taken so far; tests counts collision tests against the cap.
    void CollectFreePoints(Vector2 p, std::vector<OverlapEntry>& pairs, std::vector<Vector2>& points,
                           std::vector<Vector2>& found, int& tests);
    static Path ReconstructPath(const std::vector<Node>& nodes, int32_t end, Vector2 last);

    const PathfindingRequest& request;
    const int maxExpansions;
    const std::atomic<int32_t>* newestRequestId;
    const std::atomic<bool>* stopping;
    // Every (character polygon, obstacle polygon) pair of the visible obstacles, in testing order.
    std::vector<PreparedPair> preparedPairs;
    // Which pairs can collide where.
    std::unique_ptr<PairBuckets> pairBuckets;
    int expansionCount = 0;
    bool reachedCap = false;
    bool stopped = false;
};

}

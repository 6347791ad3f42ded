// One path request's snapshot of a location (its obstacles, bounds and the moving character's hit box) and the
// searches over it: collision tests, line of sight, the nearest free point, the grid search and the smoothing.
// Threads: a PathSearch reads only its request, which it does not share, so it runs on any thread.
#pragma once

#include "field/CollidableObject.h"
#include "foundation/Enumerations.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class FieldCharacter;
class HitBox;

// Waypoints in walking order, front first.
using Path = std::deque<Vector2>;

// One thing the character must not walk into. Shared hit boxes are never changed while a request holds them.
struct PathfindingObstacle
{
    std::shared_ptr<const HitBox> hitBox;
    Vector2 position;
    // An obstacle that is not visible is kept in the list but never collides.
    bool isVisible = true;
};

// What the location hands to a search: a copy of everything the search reads, so that the main thread can move
// characters and change its lists while the search runs.
struct PathfindingRequest
{
    // Whose path this is: the key of the path tables and the one whose facing the result turns. The search itself
    // never reads the character.
    FieldCharacter* character = nullptr;
    std::shared_ptr<const HitBox> characterHitBox;
    // The character's anchor point minus its position, so that a trial anchor point places the hit box.
    Vector2 anchorOffset;
    // The character's anchor point when the request was made.
    Vector2 start;
    Vector2 destination;
    // Walking or Running.
    FieldCharacterState movementState = FieldCharacterState::Walking;
    // The location's walkable box; the search never leaves it.
    Rectangle bounds;
    // In the order they are tested, and never the character itself or the element it walks to:
    // the location's own hit box at (0, 0);
    // the player at its position, for characters other than the player and the partner;
    // each character of the location's list at its position, the partner left out;
    // each scenery object at (0, 0), visible while its condition holds (or it has none);
    // each crowd at (0, 0).
    // Characters are visible as their IsVisible says. Hidden scenery objects, exits and the partner never block.
    std::vector<PathfindingObstacle> obstacles;
    // Numbered per character when the request is started.
    int32_t requestId = 0;
};

class PathSearch
{
public:
    // Both searches end after this many expanded points and head for the nearest point they reached. The threaded
    // cap covers a whole 1920 by 1080 room (96 by 54 grid points) with room to spare; the synchronous one keeps the
    // partner's search, which runs on the main thread, well inside a frame.
    static constexpr int gMaxThreadedExpansions = 16384;
    static constexpr int gMaxSynchronousExpansions = 2048;
    // The free-point search stops after this many collision tests; each level of it can branch twice per axis.
    static constexpr int gMaxFreePointTests = 2048;
    // How far a walk to a goal out of reach goes on past the nearest grid point, two grid steps.
    static constexpr double gMaxWalkOn = 40;
    // Push-outs nearer together than this are one.
    static constexpr double gSamePushTolerance = 1e-9;

    // newestRequestId, when given, is watched while the search runs: once it differs from the request's own
    // number, or stopping is set, the search gives up and every later step returns at once.
    PathSearch(const PathfindingRequest& request, int maxExpansions,
               const std::atomic<int32_t>* newestRequestId = nullptr, const std::atomic<bool>* stopping = nullptr);
    ~PathSearch();
    PathSearch(const PathSearch&) = delete;
    PathSearch& operator=(const PathSearch&) = delete;

    // Whether the character's hit box, placed with its anchor point at anchorPoint, collides with a visible
    // obstacle. With a result record, the record holds what the colliding obstacle's test wrote; without one, the
    // answer comes from projections made once per request, with the same arithmetic.
    bool TestCharacterCollision(Vector2 anchorPoint, CollisionResult* result = nullptr) const;
    // Samples every 10 px from from towards to; the end point is tested only when it falls on a sample.
    bool IsLineOfSightBlocked(Vector2 from, Vector2 to) const;
    // The collision-free point nearest to target reached by successive push-outs inside the bounds (the hit-box
    // test's own, and either way along its axis that clears the pair); the start when there is none. A free target
    // comes back unchanged.
    Vector2 FindNearestFreePoint(Vector2 target);
    // Where a walk from start begins: the start when it lies inside the bounds and is free; else the free point
    // nearest to it inside them, which the character steps to first (the start again when there is none).
    Vector2 FindWalkableStart(Vector2 start);
    // A* over the 20 px grid through start, eight neighbours, ties going to the point that entered the open list
    // first; a diagonal step is taken only when the two points beside it are free too. A reached goal ends the path.
    // Out of reach (or past the cap), the path ends at the expanded point nearest to the goal and then at the point
    // up to 40 px on towards the goal that the way is free to. Empty when start lies within 10 px of goal, nothing
    // nearer could be reached, or the search was superseded.
    Path FindPath(Vector2 start, Vector2 goal);
    // Drops the waypoints that can be skipped in a straight line; consumes the path it is given.
    Path SmoothPath(Vector2 start, Path path) const;

    // Whether -10 <= goal - point < 10 on both axes: the half-open window of one grid step around the goal.
    static bool IsWithinGoalWindow(Vector2 point, Vector2 goal);
    // Whether the point lies in the half-open box [x, x + width) by [y, y + height).
    static bool IsInsideBounds(Vector2 point, const Rectangle& bounds);
    // The point of that box nearest to point (its x when the box has no width, and alike for y).
    static Vector2 ClampToBounds(Vector2 point, const Rectangle& bounds);

    // What the last FindPath did: points expanded, and whether the cap ended it.
    int GetExpansionCount() const { return expansionCount; }
    bool ReachedExpansionCap() const { return reachedCap; }
    bool ReachedGoal() const { return reachedGoal; }
    // Whether the request was superseded or stopped while a step ran.
    bool WasStopped() const { return stopped; }

private:
    struct PreparedPair;
    struct PairBuckets;
    class SearchGrid;

    bool IsBlocked(Vector2 anchorPoint) const;
    bool PairCollides(const PreparedPair& pair, Vector2 anchorPoint) const;
    void FilePairsBySquare();
    bool CheckStopped();
    // pairs and points are the stacks of the push-outs taken so far; tests counts collision tests against the cap.
    void CollectFreePoints(Vector2 p, std::vector<OverlapEntry>& pairs, std::vector<Vector2>& points,
                           std::vector<Vector2>& found, int& tests);
    // FindPath's A* loop, made apart for grids whose cells all hold their own points, where a cell's neighbours need
    // no lookup. Returns the node that reached the goal; -1 when none did, with closest the expanded node nearest to
    // the goal (or -1); gStoppedSearch when the request was superseded or stopped.
    template <bool exactGrid>
    int32_t Search(SearchGrid& grid, Vector2 start, Vector2 goal, int32_t& closest);
    static constexpr int32_t gStoppedSearch = -2;
    // Tests the node's point against the obstacles, the first time it is asked; returns its flags.
    uint8_t TestBlocked(SearchGrid& grid, int32_t node) const;
    static Path ReconstructPath(SearchGrid& grid, int32_t end, Vector2 last);
    // The anchor points that clear the entry's two polygons by moving along its axis and against it; left as they
    // are when the obstacle polygon is not found.
    void ClearingPushes(Vector2 anchorPoint, const OverlapEntry& entry, Vector2& alongAxis, Vector2& againstAxis) const;
    // The farthest point, in 1 px steps up to gMaxWalkOn, on the straight way from from towards goal that is free and
    // inside the bounds all along.
    Vector2 WalkOnTowards(Vector2 from, Vector2 goal) const;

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
    bool reachedGoal = false;
    bool stopped = false;
};

// The list-scanning grid search; ordered maps of points, a missing key reading as 0.
#include "ListPathSearch.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace listsearch
{

namespace
{

bool Contains(const std::vector<Vector2>& list, Vector2 point)
{
    for (const Vector2& entry : list)
    {
        if (entry == point)
        {
            return true;
        }
    }
    return false;
}

// Follows the parents back from end and adds the points on the way out, so the path runs forwards.
// The start has no parent and ends the recursion with an empty path, so it is never part of the
// result. The point last is written in place of end: for start, A, end with the goal as last, the
// path is A, goal.
Path Reconstruct(std::map<Vector2, Vector2>& cameFrom, Vector2 end, Vector2 last)
{
    if (cameFrom.count(end) == 0)
    {
        return {};
    }
    Path path = Reconstruct(cameFrom, cameFrom[end], cameFrom[end]);
    path.push_back(last);
    return path;
}

}

Path FindPath(const PathSearch& collisions, const Rectangle& bounds, Vector2 start, Vector2 goal, int maxExpansions,
              int* expansions)
{
    std::vector<Vector2> open{start};
    std::vector<Vector2> closed;
    std::map<Vector2, double> g;
    std::map<Vector2, double> h;
    std::map<Vector2, double> f;
    std::map<Vector2, Vector2> cameFrom;
    g[start] = 0;
    h[start] = (start - goal).Length();
    f[start] = g[start] + h[start];
    Vector2 closest(0, 0);
    double closestDistance = std::numeric_limits<double>::infinity();
    bool reached = false;
    Vector2 end;
    int expanded = 0;
    while (!open.empty() && expanded < maxExpansions)
    {
        Vector2 current = open.front();
        for (const Vector2& point : open)
        {
            // The strict comparison gives a tie to the point that entered the open list first.
            // Changing it can change which of several equally long paths comes out.
            if (f[point] < f[current])
            {
                current = point;
            }
        }
        // Tested when a point is taken out, not when it is found, and before the count goes up, so
        // the final point is not counted as an expansion.
        if (PathSearch::IsWithinGoalWindow(current, goal))
        {
            end = current;
            reached = true;
            break;
        }
        if ((goal - current).Length() < closestDistance)
        {
            closest = current;
            closestDistance = (goal - current).Length();
        }
        std::erase(open, current);
        closed.push_back(current);
        expanded++;
        const double x = current.x;
        const double y = current.y;
        // The order of the neighbours sets their order in the open list, and with it the outcome
        // of ties.
        std::vector<Vector2> neighbours{{x - 20, y - 20}, {x, y - 20}, {x + 20, y - 20}, {x - 20, y},
                                        {x + 20, y},      {x - 20, y + 20}, {x, y + 20}, {x + 20, y + 20}};
        std::vector<Vector2> kept;
        for (Vector2 n : neighbours)
        {
            // A neighbour near the goal becomes the goal itself, which may lie off the 20 px grid
            // and is exempt from the bounds check below.
            if (PathSearch::IsWithinGoalWindow(n, goal))
            {
                n = goal;
            }
            if (!(n == goal) && !PathSearch::IsInsideBounds(n, bounds))
            {
                continue;
            }
            const auto isFree = [&](Vector2 point) {
                CollisionResult result;
                return !collisions.TestCharacterCollision(point, &result);
            };
            // A diagonal step must not cut a corner: from (0, 0) to (20, 20), both (20, 0) and (0,
            // 20) have to be free as well. A goal off the grid can make a straight step count as
            // diagonal.
            if (isFree(n) && (n.x == x || n.y == y || (isFree(Vector2(n.x, y)) && isFree(Vector2(x, n.y)))))
            {
                kept.push_back(n);
            }
        }
        for (const Vector2& n : kept)
        {
            if (Contains(closed, n))
            {
                continue;
            }
            const double t = g[current] + (n - current).Length();
            if (Contains(open, n))
            {
                // An equally long way does not replace the known one, so the first parent found
                // stays.
                if (!(g[n] > t))
                {
                    continue;
                }
            }
            else
            {
                open.push_back(n);
                h[n] = (goal - n).Length();
            }
            cameFrom[n] = current;
            g[n] = t;
            f[n] = t + h[n];
        }
    }
    if (expansions != nullptr)
    {
        *expansions = expanded;
    }
    if (reached)
    {
        // The search ended at a point within the goal's window; passing the goal as last makes the
        // path finish exactly on it.
        return Reconstruct(cameFrom, end, goal);
    }
    // Out of reach: on to the closest point, then straight on towards the goal while the way is free, 1 px at a time
    // and 40 px at the most.
    Path path = Reconstruct(cameFrom, closest, closest);
    // For a goal 12.5 away the walk tries 1 to 12. At distance 0 the loop does not run, so no zero
    // vector is normalised.
    const double length = std::fmin((goal - closest).Length(), 40);
    Vector2 reachedPoint = closest;
    for (double travelled = 1; travelled <= length; travelled += 1)
    {
        const Vector2 point = closest + (goal - closest).Normalize() * travelled;
        CollisionResult result;
        if (!PathSearch::IsInsideBounds(point, bounds) || collisions.TestCharacterCollision(point, &result))
        {
            break;
        }
        reachedPoint = point;
    }
    // Only the last free point is added, as the walk is one straight line, and nothing is added
    // when the first pixel is already blocked.
    if (!(reachedPoint == closest))
    {
        path.push_back(reachedPoint);
    }
    return path;
}

}

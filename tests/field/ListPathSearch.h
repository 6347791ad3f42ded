// The grid search written as plain lists, each searched linearly and the lowest f found by a full scan, over the
// same collision test, corner rule, bounds and cap: what the optimised search must match point for point.
#pragma once

#include "field/PathSearch.h"

namespace listsearch
{

// Goes through the hit-box route of the collision test (with a result record) for every neighbour.
Path FindPath(const PathSearch& collisions, const Rectangle& bounds, Vector2 start, Vector2 goal, int maxExpansions,
              int* expansions = nullptr);

}

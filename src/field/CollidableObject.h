// One convex polygon that blocks walking characters or takes mouse tests, and the separating-axis test of two of them.
// Threads: read-only after loading; the tests keep no state outside the result they are given, so the main thread
// and path-finding threads use the same polygons at once.
#pragma once

#include "foundation/Vector2.h"

#include <cmath>
#include <memory>
#include <vector>

class CollidableObject;
class XmlReader;

// One tested axis of one colliding pair of polygons.
struct OverlapEntry
{
    // Negative when the polygons overlap on this axis.
    double distance = 0;
    // Reversed where needed so that axis times distance pushes object away from otherObject.
    Vector2 axis;
    const CollidableObject* object = nullptr;
    const CollidableObject* otherObject = nullptr;
};

struct CollisionResult
{
    // Polygon test: the largest (least negative) per-axis distance, 0 when the polygons only touch. Hit-box test:
    // the length of the total push-out translation.
    double overlapDistance = 0;
    // overlapAxis times overlapDistance moves the first shape out of the second.
    Vector2 overlapAxis;
    // The tests append and never clear, so a reused result keeps the entries of earlier calls.
    std::vector<OverlapEntry> overlapEntries;
};

class CollidableObject
{
public:
    CollidableObject() = default;
    // The "CollidableObject" child of the reader's current element. Throws QuillmereException for a missing element,
    // and for a polygon without vertices (the projection starts from the first) or without normals (it could never
    // be separated from anything).
    explicit CollidableObject(XmlReader& reader);

    std::unique_ptr<CollidableObject> Clone() const;

    // An axis-aligned rectangle centred on its position, with the normals (1, 0) and (0, 1).
    static std::unique_ptr<CollidableObject> CreateRectangle(const Vector2& topLeft, const Vector2& size);

    // The one-axis test: the distance is the larger of the two gaps, a gap below 0.01 in size counting as 0.
    // True when the projections overlap or touch.
    static bool OverlapsOnAxis(const CollidableObject& a, const CollidableObject& b, const Vector2& offset,
                               const Vector2& axis, double& distance);
    // The same test on projections made beforehand: [minA, maxA] and [minB, maxB] of the unplaced polygons and p,
    // the placement offset of a from b on the axis. Callers that test one pair at many offsets project once; inline
    // because the path search runs it for every grid point.
    static bool OverlapsOnProjections(double minA, double maxA, double minB, double maxB, double p, double& distance)
    {
        const double gap1 = RoundTouchingGap(minA + p - maxB);
        const double gap2 = RoundTouchingGap(minB - (maxA + p));
        distance = gap2 > gap1 ? gap2 : gap1;
        return gap1 <= 0 && gap2 <= 0;
    }
    // The smallest and largest dot product of the axis with the polygon's vertices (relative to its position).
    static void Project(const CollidableObject& polygon, const Vector2& axis, double& minimum, double& maximum);
    // The separating-axis test of the two placed polygons over every normal of a, then every normal of b. Returns
    // false at the first separating axis; entries appended for earlier axes stay in the result.
    static bool TestCollision(const CollidableObject& a, const Vector2& positionA, const CollidableObject& b,
                              const Vector2& positionB, CollisionResult* result);

    // Gaps smaller than this count as touching, so that characters sliding along a wall do not jitter.
    static constexpr double gTouchingTolerance = 0.01;
    static double RoundTouchingGap(double gap) { return std::fabs(gap) < gTouchingTolerance ? 0 : gap; }

    // Corners relative to position; the normals are used exactly as stored (expected to be unit vectors), and
    // distances come out in units of their length.
    std::vector<Vector2> vertices;
    std::vector<Vector2> normals;
    // The polygon's origin relative to its hit box's placement.
    Vector2 position;
};

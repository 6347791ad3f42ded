// The collision shape of a field object: a list of convex polygons, tested against another hit box with a push-out
// that accumulates from pair to pair, and against single pixels.
// Threads: read-only after loading; see CollidableObject.
#pragma once

#include "field/CollidableObject.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <memory>
#include <vector>

class XmlReader;

class HitBox
{
public:
    HitBox() = default;
    // The "HitBox" child of the reader's current element: "CollidableObjectList" of "Entry" elements, each holding a
    // "CollidableObject", then an optional "AreaBoundsRectangle".
    explicit HitBox(XmlReader& reader);

    // A deep copy: every polygon cloned, in order.
    std::unique_ptr<HitBox> Clone() const;

    // The smallest box around every vertex of every polygon, leaving out the polygons' positions. Without vertices
    // the box is (+inf, +inf, -inf, -inf).
    Rectangle GetBoundingBox() const;

    // This hit box placed at position against the other placed at otherPosition. Each pair of polygons is tested
    // with this hit box already pushed out of the pairs before it; pairs that only touch do not count. The result
    // holds the length of the total translation and its direction ((0, 0) when the translations cancel), and gains
    // the entries of every colliding pair. A null other gives false with a distance of 0.
    bool IsCollision(const Vector2& position, const HitBox* other, const Vector2& otherPosition,
                     CollisionResult* result) const;
    // Whether this hit box placed at position covers the pixel square from point to point + (1, 1) by more than the
    // touching tolerance.
    bool ContainsPoint(const Vector2& position, const Vector2& point) const;

    std::vector<std::unique_ptr<CollidableObject>> collidableObjectList;
    // Kept and copied for the owners; no test reads it.
    Rectangle areaBoundsRectangle;
};

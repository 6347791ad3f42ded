// A closed outline (from each vertex to the next, and from the last back to the first) with an even-odd point test.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <utility>
#include <vector>

class XmlReader;

class Polygon
{
public:
    Polygon() = default;
    explicit Polygon(std::vector<Vector2> vertices) : vertices(std::move(vertices)) {}
    // The child "Polygon" of the current element: its "Vertex" children in outline order, each with the doubles "X"
    // and "Y" directly inside it.
    explicit Polygon(XmlReader* reader);

    const std::vector<Vector2>& GetVertices() const { return vertices; }

    // The smallest axis-aligned box holding every vertex; (0, 0, 0, 0) for a polygon without vertices.
    Rectangle GetBoundingBox() const;
    // Even-odd rule with a horizontal ray to the left of the point: a point on a left edge is outside, one on a
    // right edge inside; an edge counts when one end has a smaller Y than the point and the other not, so a point on
    // the top edge is outside and one on the bottom edge inside.
    bool Contains(const Vector2& point) const;
    // A copy with the offset subtracted from every vertex.
    Polygon operator-(const Vector2& offset) const;

private:
    std::vector<Vector2> vertices;
};

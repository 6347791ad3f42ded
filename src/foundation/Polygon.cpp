// Bounding box, point test and translation of a polygon, and its XML form.
#include "foundation/Polygon.h"

#include "foundation/Line.h"
#include "foundation/XmlReader.h"

#include <cstddef>

// Reads a closed outline from XML and answers questions about it from the same vertex list. The
// reading loop keeps document order, which matters because Contains takes neighbouring list
// entries as the ends of an edge. The box and the point test leave the list alone, and the
// subtraction works on a copy.
Polygon::Polygon(XmlReader* reader)
{
    reader->StartElement("Polygon");
    reader->StartList("Vertex");
    while (reader->MoveToNextListItem())
    {
        const double y = reader->ReadDoubleElement("Y");
        const double x = reader->ReadDoubleElement("X");
        vertices.emplace_back(x, y);
    }
    reader->EndElement();
}

Rectangle Polygon::GetBoundingBox() const
{
    if (vertices.empty())
    {
        return Rectangle();
    }
    double minX = vertices[0].x;
    double maxX = vertices[0].x;
    double minY = vertices[0].y;
    double maxY = vertices[0].y;
    for (std::size_t i = 1; i < vertices.size(); i++)
    {
        const Vector2& vertex = vertices[i];
        // Both bounds start at vertex 0, so minX <= maxX holds throughout and one vertex can never
        // move both; that is why the second test may be an else.
        if (vertex.x < minX)
        {
            minX = vertex.x;
        }
        else if (vertex.x > maxX)
        {
            maxX = vertex.x;
        }
        if (vertex.y < minY)
        {
            minY = vertex.y;
        }
        else if (vertex.y > maxY)
        {
            maxY = vertex.y;
        }
    }
    return Rectangle(minX, minY, maxX - minX, maxY - minY);
}

bool Polygon::Contains(const Vector2& point) const
{
    bool inside = false;
    const Line horizontal(point, Vector2(1, 0));
    // j trails i by one and starts at the last vertex, which closes the outline. With no vertices
    // j wraps round, but the body never runs and the result is false.
    for (std::size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++)
    {
        const Vector2& from = vertices[i];
        const Vector2& to = vertices[j];
        // One strict and one inclusive comparison make a vertex at the point's height count once
        // where the outline passes through it: for point.y = 5, edges 0 to 5 and 5 to 9 give one
        // crossing, not two.
        const bool straddles = (from.y < point.y && to.y >= point.y) || (to.y < point.y && from.y >= point.y);
        if (!straddles)
        {
            continue;
        }
        // A straddling edge is never horizontal, so the two lines always cross.
        const Vector2 crossing = horizontal.GetIntersectionPoint(Line(from, to - from));
        if (crossing.x < point.x)
        {
            inside = !inside;
        }
    }
    return inside;
}

Polygon Polygon::operator-(const Vector2& offset) const
{
    Polygon moved(*this);
    for (Vector2& vertex : moved.vertices)
    {
        vertex -= offset;
    }
    return moved;
}

// Crossing of two lines, computed from their slopes, and the XML form of a line.
#include "foundation/Line.h"

#include "foundation/XmlReader.h"

// Only the length of the direction changes, so the line stays the same.
Line::Line(const Vector2& pointInLine, const Vector2& directionVector)
    : pointInLine(pointInLine), directionVector(directionVector.Normalize())
{
}

Line::Line(XmlReader* reader)
{
    reader->StartElement("Line");
    *this = ReadPointAndDirection(reader);
    reader->EndElement();
}

// The two children are read in this order, and each StartElement needs its EndElement before the
// next one.
Line Line::ReadPointAndDirection(XmlReader* reader)
{
    Line line;
    reader->StartElement("PointInLine");
    line.pointInLine = Vector2(reader);
    reader->EndElement();
    reader->StartElement("DirectionVector");
    line.directionVector = Vector2(reader);
    reader->EndElement();
    return line;
}

Vector2 Line::GetIntersectionPoint(const Vector2& point, const Vector2& direction) const
{
    const Vector2& p = pointInLine;
    const Vector2& d = directionVector;
    const Vector2& q = point;
    const Vector2& e = direction;

    // Only the ratio y / x is used below, so directions of any non-zero length work.
    if (d.x != 0)
    {
        const double m = d.y / d.x;
        if (e.x == 0)
        {
            return Vector2(q.x, q.x * m + p.y - m * p.x);
        }
        const double k = e.y / e.x;
        // With p = (0, 0), d = (1, 1), q = (0, 4) and e = (1, -1), m = 1 and k = -1 give x = 4 / 2
        // = 2, so the crossing is (2, 2).
        const double x = (m * p.x + (q.y - q.x * k - p.y)) / (m - k);
        return Vector2(x, p.y + m * x - m * p.x);
    }
    if (e.x == 0)
    {
        return Vector2(0, 0);
    }
    const double k = e.y / e.x;
    return Vector2(p.x, q.y + k * p.x - q.x * k);
}

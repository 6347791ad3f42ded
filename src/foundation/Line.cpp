// Crossing of two lines, computed from their slopes.
#include "foundation/Line.h"

Line::Line(const Vector2& pointInLine, const Vector2& directionVector)
    : pointInLine(pointInLine), directionVector(directionVector.Normalize())
{
}

Vector2 Line::GetIntersectionPoint(const Vector2& point, const Vector2& direction) const
{
    const Vector2& p = pointInLine;
    const Vector2& d = directionVector;
    const Vector2& q = point;
    const Vector2& e = direction;

    if (d.x != 0)
    {
        const double m = d.y / d.x;
        if (e.x == 0)
        {
            return Vector2(q.x, q.x * m + p.y - m * p.x);
        }
        const double k = e.y / e.x;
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

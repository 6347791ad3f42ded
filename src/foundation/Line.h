// An infinite straight line given by a point on it and a direction.
#pragma once

#include "foundation/Vector2.h"

class Line
{
public:
    Line() = default;
    // Lines built in code keep their direction normalised.
    Line(const Vector2& pointInLine, const Vector2& directionVector);

    // Where this line meets the line through point with direction. Both lines vertical gives (0, 0); parallel
    // lines that are not vertical have no finite crossing and must not be passed.
    Vector2 GetIntersectionPoint(const Vector2& point, const Vector2& direction) const;
    Vector2 GetIntersectionPoint(const Line& other) const
    {
        return GetIntersectionPoint(other.pointInLine, other.directionVector);
    }

    Vector2 pointInLine;
    Vector2 directionVector;
};

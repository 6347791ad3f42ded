// An infinite straight line given by a point on it and a direction.
#pragma once

#include "foundation/Vector2.h"

class XmlReader;

class Line
{
public:
    Line() = default;
    // Lines built in code keep their direction normalised.
    Line(const Vector2& pointInLine, const Vector2& directionVector);
    // The "Line" child of the current element. Lines read from a file keep the direction as stored: neither
    // normalised nor checked for length 0.
    explicit Line(XmlReader* reader);
    // "PointInLine" and "DirectionVector" (each holding a "Vector2") read straight from the current element, for
    // elements that hold a line's two children without a "Line" wrapper.
    static Line ReadPointAndDirection(XmlReader* reader);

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

// What every object drawn among the others of a location offers: whether it is drawn, its depth key and its drawing.
#pragma once

#include "foundation/Vector2.h"

class Line;

class ZOrderableObject
{
public:
    virtual ~ZOrderableObject() = default;

    // Objects that are not visible take no part in drawing or in the depth sort.
    virtual bool IsVisible() const = 0;
    // Larger keys are drawn later (in front); -1 and -2 are the keys of objects without an anchor.
    virtual int GetZOrder() const = 0;
    // An optional sloped depth line; null when there is none.
    virtual const Line* GetZOrderLine() const = 0;
    // The point compared against another object's depth line.
    virtual Vector2 GetZOrderPoint() const = 0;
    // In location coordinates.
    virtual void Draw() = 0;
    // Shifted by minus the offset (the location's camera offset).
    virtual void Draw(Vector2 offset) = 0;
};

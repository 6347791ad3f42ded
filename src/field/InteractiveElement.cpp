// The rules that the usable field objects share for their interaction spot and depth key.
#include "field/InteractiveElement.h"

#include <cmath>

int InteractiveElement::GetZOrderFromAnchor(int anchorPosition, double positionY) const
{
    if (anchorPosition < 0)
    {
        // Location::IsDrawnBefore puts smaller keys first, so these negative keys lie behind
        // scenery whose key is 0 or more.
        return GetUnanchoredZOrder();
    }
    // The cut goes towards zero: an anchor of 40 gives 140 at Y 100.7 and 40 at Y -0.5.
    return anchorPosition + static_cast<int>(std::trunc(positionY));
}

Rectangle InteractiveElement::GetInteractionRectOr(const Vector2& location, const Rectangle& shapeRect)
{
    // A location of (0, 0) counts as present.
    return IsInteractionLocationPresent(location) ? Rectangle(location.x, location.y, 1, 1) : shapeRect;
}

Vector2 InteractiveElement::GetInteractionLocationOr(const Vector2& location, const Vector2& shapePoint)
{
    return IsInteractionLocationPresent(location) ? location : shapePoint;
}

Vector2 InteractiveElement::GetCenter(const Rectangle& rectangle)
{
    return Vector2(rectangle.x + rectangle.width * 0.5, rectangle.y + rectangle.height * 0.5);
}

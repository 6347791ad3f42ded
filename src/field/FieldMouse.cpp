// Hover and click tests of field objects over the mouse helper.
#include "field/FieldMouse.h"

namespace
{

bool IsDragging()
{
    return MouseHelper::IsMouseHeld() || MouseHelper::IsMouseHeldAfterDoubleClick();
}

}

namespace FieldMouse
{

bool IsHovered(const Rectangle& shape)
{
    return (MouseHelper::IsMouseOver(shape) || MouseHelper::IsMouseDown(shape)) && !IsDragging();
}

bool IsHovered(const Polygon& shape)
{
    return (MouseHelper::IsMouseOverPolygon(shape) || MouseHelper::IsMouseDownOnPolygon(shape)) && !IsDragging();
}

bool IsClickedOrDoubleClicked(const Rectangle& shape)
{
    return MouseHelper::IsClicked(shape) || MouseHelper::IsDoubleClicked(shape);
}

bool IsClickedOrDoubleClicked(const Polygon& shape)
{
    return MouseHelper::IsPolygonClicked(shape) || MouseHelper::IsPolygonDoubleClicked(shape);
}

void ShowHover(CursorType cursor, const std::string& name)
{
    MouseHelper::SetCursorType(cursor);
    gMouseOverText = name;
}

}

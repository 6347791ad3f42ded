// Hover and click tests of field objects over the mouse helper.
#include "field/FieldMouse.h"

namespace
{

// Answers hover and click questions for rectangles and polygons by combining the mouse helper's
// tests, with a drag ruling out any hover. For shapes moved by an offset, the position is tested
// here and the helper is asked only about the buttons.
bool IsDragging()
{
    return MouseHelper::IsMouseHeld() || MouseHelper::IsMouseHeldAfterDoubleClick();
}

// The empty rectangle at the mouse: the mouse helper's rectangle tests then ask for the button state alone.
Rectangle AtMouse()
{
    const Vector2 mouse = MouseHelper::GetMousePosition();
    return Rectangle(mouse.x, mouse.y, 0, 0);
}

// Shifts the mouse instead of the shape: with an offset of (100, 0), a mouse at x = 50 is tested
// at 150, the point of the unmoved shape that appears at 50.
bool IsMouseInMoved(const Polygon& shape, Vector2 offset)
{
    return shape.Contains(MouseHelper::GetMousePosition() + offset);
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

bool IsHovered(const Polygon& shape, Vector2 offset)
{
    const Rectangle here = AtMouse();
    return IsMouseInMoved(shape, offset) && (MouseHelper::IsMouseOver(here) || MouseHelper::IsMouseDown(here)) &&
           !IsDragging();
}

bool IsClickedOrDoubleClicked(const Polygon& shape, Vector2 offset)
{
    const Rectangle here = AtMouse();
    return IsMouseInMoved(shape, offset) && (MouseHelper::IsClicked(here) || MouseHelper::IsDoubleClicked(here));
}

// Both settings are shared, so the last caller in a frame wins.
void ShowHover(CursorType cursor, const std::string& name)
{
    MouseHelper::SetCursorType(cursor);
    gMouseOverText = name;
}

}

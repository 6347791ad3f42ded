// The hover and click tests that every field object makes on its screen shape, as the mouse helper answers them.
// Main thread.
#pragma once

#include "shell/MouseHelper.h"

#include <string>

namespace FieldMouse
{

// The mouse is over the shape with the button up, or the button is down inside it, and the press is not being
// dragged (held past a click, or held after a double click).
bool IsHovered(const Rectangle& shape);
bool IsHovered(const Polygon& shape);
// A click or a double click completed inside the shape this frame.
bool IsClickedOrDoubleClicked(const Rectangle& shape);
bool IsClickedOrDoubleClicked(const Polygon& shape);
// The same tests on the polygon moved by minus the offset, made without building the moved polygon: the frame
// update of a location allocates nothing.
bool IsHovered(const Polygon& shape, Vector2 offset);
bool IsClickedOrDoubleClicked(const Polygon& shape, Vector2 offset);
// Requests the cursor kind and the mouse-over text for this frame.
void ShowHover(CursorType cursor, const std::string& name);

}

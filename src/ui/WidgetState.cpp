// The shared mouse test of the widgets.
#include "ui/WidgetState.h"

#include "shell/MouseHelper.h"

bool IsMouseButtonHeld()
{
    return MouseHelper::IsMouseHeld() || MouseHelper::IsMouseHeldAfterDoubleClick();
}

Color WithAlpha(const Color& color, double alpha)
{
    return Color(alpha, color.GetR(), color.GetG(), color.GetB());
}

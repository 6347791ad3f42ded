// What every widget shares in handling the mouse: the four state colours and the test for a press held past the
// click limits, during which no widget shows hover or pressed.
#pragma once

#include "foundation/Color.h"

// Each widget class keeps its own set, built by its static initialiser.
struct StateColors
{
    Color normal = Color(1, 1, 1, 1);
    Color mouseOver = Color(1, 1, 1, 0);
    Color pressed = Color(1, 1, 0, 0);
    Color disabled = Color(1, 0.5, 0.5, 0.5);

    // Disabled only for a widget that could otherwise be clicked; then pressed, then hovered, then normal.
    Color Pick(bool isClickable, bool isEnabled, bool isMouseDown, bool isMouseOver) const
    {
        if (isClickable && !isEnabled)
        {
            return disabled;
        }
        if (isMouseDown)
        {
            return pressed;
        }
        return isMouseOver ? mouseOver : normal;
    }
};

// The button is down and the press is no longer a click, whether or not it began as the second of a double click.
bool IsMouseButtonHeld();

// The colour with its alpha replaced.
Color WithAlpha(const Color& color, double alpha);

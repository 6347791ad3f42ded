// What every widget shares in handling the mouse: the four state colours and the test for a press held past the
// click limits, during which no widget shows hover or pressed.
#pragma once

#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <string>

class EasingFunction;
class Font;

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

// Hover and pressed from the rectangle unless the press is held (then both are false), and whether a click completed
// on it this frame: the mouse reading of tabs, arrows and skip arrows.
void ReadMouseState(const Rectangle& clickRect, bool& isMouseOver, bool& isMouseDown, bool& isClicked);

// The step after a widget's click test: pressed while the button is down on the rectangle, else hovered while the
// mouse is over it; neither while the press is held.
void ReadPressOrHover(const Rectangle& clickRect, bool& isMouseOver, bool& isMouseDown);

// A bounce that never pauses: the ease is begun again once it has finished (or before it ever ran), then advanced.
// Returns its value.
double AdvanceBounce(EasingFunction& bounceEase, int msDelta);

// Draws the text with its top-left corner at the position, only the part between left and right (virtual-screen
// pixels), cut by clipY rows from the top of each glyph and to clipHeight rows. Main thread.
void DrawTextBetween(const Font& font, const std::string& text, Vector2 position, Color color, double left,
                     double right, double clipY, double clipHeight);

// The shared mouse test of the widgets.
#include "ui/WidgetState.h"

#include "foundation/EasingFunction.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"

#include <SDL.h>

bool IsMouseButtonHeld()
{
    return MouseHelper::IsMouseHeld() || MouseHelper::IsMouseHeldAfterDoubleClick();
}

Color WithAlpha(const Color& color, double alpha)
{
    return Color(alpha, color.GetR(), color.GetG(), color.GetB());
}

void ReadMouseState(const Rectangle& clickRect, bool& isMouseOver, bool& isMouseDown, bool& isClicked)
{
    if (IsMouseButtonHeld())
    {
        isMouseOver = false;
        isMouseDown = false;
    }
    else
    {
        isMouseOver = MouseHelper::IsMouseOver(clickRect);
        isMouseDown = MouseHelper::IsMouseDown(clickRect);
    }
    isClicked = MouseHelper::IsClicked(clickRect);
}

void ReadPressOrHover(const Rectangle& clickRect, bool& isMouseOver, bool& isMouseDown)
{
    const bool held = IsMouseButtonHeld();
    if (MouseHelper::IsMouseDown(clickRect))
    {
        isMouseDown = !held;
    }
    else
    {
        isMouseOver = MouseHelper::IsMouseOver(clickRect) && !held;
    }
}

double AdvanceBounce(EasingFunction& bounceEase, int msDelta)
{
    if (!bounceEase.GetIsStarted() || bounceEase.GetIsFinished())
    {
        bounceEase.Begin();
    }
    bounceEase.Update(msDelta);
    return bounceEase.GetCurrentValue();
}

void DrawTextBetween(const Font& font, const std::string& text, Vector2 position, Color color, double left,
                     double right, double clipY, double clipHeight)
{
    if (right <= left || gRenderer == nullptr)
    {
        return;
    }
    // The renderer's clip does the sides: the font's own clip would draw a glyph cut at the left edge from the pen,
    // left of the edge. The font still cuts the rows, so its clip width is only a bound it never reaches.
    const auto area = Image::ComputeDrawRectangles(Vector2(left, 0), Rectangle(0, 0, right - left, gScreenHeight),
                                                   false, false, 1, 1, Image::CurrentDisplay());
    if (!area)
    {
        return;
    }
    SDL_Rect previous;
    SDL_RenderGetClipRect(gRenderer, &previous);
    const bool hadClip = SDL_RenderIsClipEnabled(gRenderer) == SDL_TRUE;
    SDL_RenderSetClipRect(gRenderer, &area->destination);
    font.DrawClipped(text, position, color, Rectangle(0, clipY, 1e9, clipHeight));
    SDL_RenderSetClipRect(gRenderer, hadClip ? &previous : nullptr);
}

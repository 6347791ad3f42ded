// The eases of a mouse-over text and its placement beside the cursor.
#include "shell/MouseOverText.h"

#include "foundation/Color.h"
#include "foundation/Display.h"
#include "foundation/Font.h"

// Runs a text through two pairs of eases for offset and opacity, one for appearing and one for
// leaving. Update advances the in-pair until its fade has finished and only then the out-pair,
// which exists after BeginFadeOut. IsFinished reports the end of the fade-out, and Draw applies
// the current opacity at the spot Place works out.
MouseOverText::MouseOverText(const std::string& text)
    : text(text), slideInEase(std::make_unique<QuadraticEase>(-SlideDistance, 0, FadeMilliseconds)),
      fadeInEase(std::make_unique<LinearEase>(0, 1, FadeMilliseconds))
{
    slideInEase->Begin();
    fadeInEase->Begin();
}

void MouseOverText::Update(int elapsedMilliseconds)
{
    if (!fadeInEase->GetIsFinished())
    {
        slideInEase->Update(elapsedMilliseconds);
        fadeInEase->Update(elapsedMilliseconds);
        slideOffset = slideInEase->GetCurrentValue();
        opacity = fadeInEase->GetCurrentValue();
    }
    else if (fadeOutEase != nullptr && !fadeOutEase->GetIsFinished())
    {
        slideOutEase->Update(elapsedMilliseconds);
        fadeOutEase->Update(elapsedMilliseconds);
        slideOffset = slideOutEase->GetCurrentValue();
        opacity = fadeOutEase->GetCurrentValue();
    }
}

void MouseOverText::BeginFadeOut()
{
    // Read before the in-eases are finished below. For a text at opacity 0.4 the fade-out takes
    // 100 ms and sinks 10 pixels from the current offset.
    const double slide = slideInEase->GetCurrentValue();
    const double fade = fadeInEase->GetCurrentValue();
    const int duration = static_cast<int>(fade * FadeMilliseconds);
    slideOutEase = std::make_unique<QuadraticEase>(slide, slide + fade * SlideDistance, duration);
    fadeOutEase = std::make_unique<LinearEase>(fade, 0, duration);
    slideOutEase->Begin();
    fadeOutEase->Begin();
    // The in-eases jump to their ends; the text keeps the offset and opacity it had.
    slideInEase->Finish();
    // Update tests this ease first, so the out-eases would not advance while it was unfinished.
    fadeInEase->Finish();
    fadingOut = true;
}

bool MouseOverText::IsFinished() const
{
    return fadeOutEase != nullptr && fadeOutEase->GetIsFinished();
}

Vector2 MouseOverText::Place(Vector2 cursorPosition, Vector2 cursorSize, int textWidth, int textHeight)
{
    const double screenWidth = gScreenWidth;
    const double screenHeight = gScreenHeight;
    double x = cursorPosition.x + cursorSize.x * 0.5 - (textWidth / 2);
    double y = cursorPosition.y + cursorSize.y;
    if (x < SideMargin)
    {
        x = SideMargin;
    }
    else if (x + textWidth > screenWidth - SideMargin)
    {
        // On a screen 800 wide, a 100-wide text at x 746 would end at 846, past 795, and moves to
        // 695.
        x = screenWidth - SideMargin - textWidth;
    }
    if (y + textHeight > screenHeight - BottomMargin)
    {
        y = cursorPosition.y - textHeight;
        // Still too low when the cursor itself is near the bottom: on a screen 600 high with the
        // cursor at 590, a text 20 high goes to 600 - 43 - 20 = 537.
        if (y + textHeight > screenHeight - BottomMargin)
        {
            y = screenHeight - BottomMargin - textHeight;
        }
    }
    if (!fadingOut)
    {
        // Kept without the slide offset, which is added on return and would otherwise count twice.
        lastPosition = Vector2(x, y);
    }
    else
    {
        // Sinking out from where it was; only the horizontal place follows the cursor.
        y = lastPosition.y;
    }
    return Vector2(x, y + slideOffset);
}

void MouseOverText::Draw(Vector2 cursorPosition, Vector2 cursorSize, const Font& font)
{
    const Vector2 position = Place(cursorPosition, cursorSize, font.GetWidth(text), font.GetTextHeight(text));
    font.DrawTinted(text, position, Color(opacity, 1, 1, 1));
}

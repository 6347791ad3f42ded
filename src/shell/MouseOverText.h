// One mouse-over text: the name of what is under the mouse, dropping in and fading in beside the cursor, and
// sinking and fading out when the mouse has left it.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Vector2.h"

#include <memory>
#include <string>

class Font;

class MouseOverText
{
public:
    // Slides in from 25 pixels above and fades in over 250 ms, from creation on.
    explicit MouseOverText(const std::string& text);

    void Update(int elapsedMilliseconds);
    // Fades out in as long as the text had faded in (at most 250 ms), sinking by up to 25 pixels.
    void BeginFadeOut();
    bool IsFinished() const;

    // Where the text goes for a cursor drawn at the position with its size, on the virtual screen: centred under the
    // cursor, 5 pixels from the sides at least, above the cursor when it would pass 43 pixels from the bottom. While
    // fading out the height stays where it was when the fade-out began. Includes the slide offset; remembers the
    // place while the text is not fading out.
    Vector2 Place(Vector2 cursorPosition, Vector2 cursorSize, int textWidth, int textHeight);
    // Draws the text at its place in white with its opacity.
    void Draw(Vector2 cursorPosition, Vector2 cursorSize, const Font& font);

    const std::string& GetText() const { return text; }
    bool IsFadingOut() const { return fadingOut; }
    double GetOpacity() const { return opacity; }
    double GetSlideOffset() const { return slideOffset; }

    static constexpr int FadeMilliseconds = 250;
    static constexpr double SlideDistance = 25;
    static constexpr double SideMargin = 5;
    static constexpr double BottomMargin = 43;

private:
    std::string text;
    double slideOffset = -SlideDistance;
    double opacity = 0;
    std::unique_ptr<EasingFunction> slideInEase;
    std::unique_ptr<EasingFunction> slideOutEase;
    std::unique_ptr<EasingFunction> fadeInEase;
    std::unique_ptr<EasingFunction> fadeOutEase;
    bool fadingOut = false;
    Vector2 lastPosition;
};

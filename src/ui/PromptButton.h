// One text button of the prompt overlay; nothing else uses it. Main thread.
#pragma once

#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"

#include <string>

class Font;

class PromptButton
{
public:
    // Called once at start-up with the font of every prompt button (may be null: then nothing is drawn).
    static void Initialize(Font* font);

    PromptButton(Vector2 position, const std::string& text);

    // Only an enabled button looks at the mouse; a disabled one keeps its flags.
    void Update();
    void Draw(double opacity);
    // Clears hover, pressed and clicked.
    void Reset();
    // The text's box in the button font.
    Rectangle GetClickRect() const;

    Vector2 position;  // top-left of the text
    std::string text;
    bool isMouseOver = false;
    bool isMouseDown = false;
    bool isClicked = false;
    bool isEnabled = true;
};

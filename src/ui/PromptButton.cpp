// The prompt's text button: its mouse state, click sound and state colour.
#include "ui/PromptButton.h"

#include "foundation/AudioPlayer.h"
#include "foundation/Font.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

namespace
{

// Turns the mouse state into at most one of three flags per Update, clicked, pressed or hovered,
// which the prompt reads for its answer and Draw for the colour. The font and colours are shared
// by all prompt buttons.
Font* gPromptButtonFont = nullptr;
StateColors gPromptButtonColors;

}

void PromptButton::Initialize(Font* font)
{
    gPromptButtonFont = font;
    gPromptButtonColors = StateColors();
}

PromptButton::PromptButton(Vector2 position, const std::string& text) : position(position), text(text)
{
}

Rectangle PromptButton::GetClickRect() const
{
    if (gPromptButtonFont == nullptr)
    {
        // Without a font the text has no size, so the click area is empty.
        return Rectangle(position.x, position.y, 0, 0);
    }
    return Rectangle(position.x, position.y, gPromptButtonFont->GetWidth(text), gPromptButtonFont->GetTextHeight(text));
}

void PromptButton::Update()
{
    if (!isEnabled)
    {
        return;
    }
    // Clearing first makes a click last for one Update. A disabled button returns before this, so
    // whoever disables it has to call Reset itself.
    Reset();
    const Rectangle clickRect = GetClickRect();
    const bool held = IsMouseButtonHeld();
    // The click is tested first, so it wins over pressed and hovered.
    if (MouseHelper::IsClicked(clickRect))
    {
        AudioPlayer::PlaySound("ButtonClick3");
        isClicked = true;
    }
    else if (MouseHelper::IsMouseDown(clickRect))
    {
        isMouseDown = !held;
    }
    else
    {
        isMouseOver = MouseHelper::IsMouseOver(clickRect) && !held;
    }
}

void PromptButton::Draw(double opacity)
{
    if (gPromptButtonFont == nullptr)
    {
        return;
    }
    // A disabled button is grey even though it is clickable in principle: the prompt switches OK off.
    const Color color = gPromptButtonColors.Pick(true, isEnabled, isMouseDown, isMouseOver);
    gPromptButtonFont->DrawTinted(text, position, WithAlpha(color, opacity));
}

void PromptButton::Reset()
{
    isMouseOver = false;
    isMouseDown = false;
    isClicked = false;
}

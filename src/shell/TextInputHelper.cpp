// The text editor's state, its keys with their repeat, the caret blink and the width limit.
#include "shell/TextInputHelper.h"

#include "foundation/Font.h"

#include <SDL.h>

#include <algorithm>

namespace TextInputHelper
{

std::string gText;
int gCaret = 0;
bool gCaretVisible = true;
bool gConfirmed = false;
bool gCancelled = false;
int gWidthLimit = -1;
const Font* gFont = nullptr;

namespace
{

int gHeldKey = 0;
// Below 0 no key repeat runs.
int gHeldMilliseconds = -1;
int gBlinkCountdown = CaretBlinkHalfPeriodMilliseconds;

bool IsEditingKey(int keyCode)
{
    return keyCode == SDLK_BACKSPACE || keyCode == SDLK_DELETE || keyCode == SDLK_RIGHT || keyCode == SDLK_LEFT;
}

bool Fits(const std::string& text)
{
    return gWidthLimit < 0 || gFont == nullptr || gFont->GetWidth(text) <= gWidthLimit;
}

int TextLength()
{
    return static_cast<int>(gText.size());
}

}

void Init()
{
    Reset();
    // Start-up begins with no limit: the font of a prompt of an earlier start-up in this process is gone.
    gWidthLimit = -1;
    gFont = nullptr;
}

void Reset()
{
    gText.clear();
    gCaret = 0;
    gHeldKey = 0;
    gHeldMilliseconds = -1;
    gBlinkCountdown = CaretBlinkHalfPeriodMilliseconds;
    gCaretVisible = true;
    gConfirmed = false;
    gCancelled = false;
}

void StartTextInput()
{
    SDL_StartTextInput();
}

void StopTextInput()
{
    SDL_StopTextInput();
}

void OnKeyDown(int keyCode)
{
    HandleKey(keyCode);
    if (IsEditingKey(keyCode))
    {
        gHeldKey = keyCode;
        gHeldMilliseconds = 0;
    }
}

void OnKeyUp(int keyCode)
{
    if (keyCode == gHeldKey)
    {
        gHeldKey = 0;
        gHeldMilliseconds = -1;
    }
}

void OnTextInput(const std::string& input)
{
    std::string printable;
    for (char c : input)
    {
        if (c >= ' ' && c <= '~')
        {
            printable += c;
        }
    }
    if (printable.empty())
    {
        return;
    }
    // The prompt may have seeded a caret outside the text.
    const size_t caret = static_cast<size_t>(std::clamp(gCaret, 0, TextLength()));
    const std::string candidate = gText.substr(0, caret) + printable + gText.substr(caret);
    if (!Fits(candidate))
    {
        return;
    }
    gText = candidate;
    gCaret = static_cast<int>(caret + printable.size());
    ShowCaret();
}

void HandleKey(int keyCode)
{
    const int caret = std::clamp(gCaret, 0, TextLength());
    switch (keyCode)
    {
    case SDLK_BACKSPACE:
        if (caret > 0)
        {
            SetText(gText.substr(0, caret - 1) + gText.substr(caret), caret - 1);
        }
        break;
    case SDLK_DELETE:
        if (caret < TextLength())
        {
            SetText(gText.substr(0, caret) + gText.substr(caret + 1), caret);
        }
        else
        {
            SetText(gText, caret);
        }
        break;
    case SDLK_RIGHT:
        if (caret < TextLength())
        {
            SetText(gText, caret + 1);
        }
        break;
    case SDLK_LEFT:
        if (caret > 0)
        {
            SetText(gText, caret - 1);
        }
        break;
    case SDLK_RETURN:
        if (!gText.empty())
        {
            gConfirmed = true;
        }
        break;
    case SDLK_ESCAPE:
        gCancelled = true;
        break;
    default:
        break;
    }
}

bool SetText(const std::string& text, int caret)
{
    if (!Fits(text))
    {
        return false;
    }
    gText = text;
    gCaret = caret;
    ShowCaret();
    return true;
}

void ShowCaret()
{
    gCaretVisible = true;
    gBlinkCountdown = CaretBlinkHalfPeriodMilliseconds;
}

void Update(int elapsedMilliseconds)
{
    if (gHeldMilliseconds >= 0)
    {
        // Past the delay the count stops growing: the key repeats once per update until it is released.
        gHeldMilliseconds = std::min(gHeldMilliseconds + elapsedMilliseconds, KeyRepeatDelayMilliseconds + 1);
        if (gHeldMilliseconds > KeyRepeatDelayMilliseconds)
        {
            HandleKey(gHeldKey);
        }
    }
    gBlinkCountdown -= elapsedMilliseconds;
    while (gBlinkCountdown <= 0)
    {
        gBlinkCountdown += CaretBlinkHalfPeriodMilliseconds;
        gCaretVisible = !gCaretVisible;
    }
}

}

// The single-line text editor behind the prompt overlay: typed text inserted at a caret, Backspace, Delete, Left and
// Right with their own key repeat, a blinking caret, a width limit in a font, and Enter and Escape as flags.
#pragma once

#include <string>

class Font;

// Main thread only; no lock. The prompt overlay seeds and reads the state directly.
namespace TextInputHelper
{

inline constexpr int KeyRepeatDelayMilliseconds = 500;
inline constexpr int CaretBlinkHalfPeriodMilliseconds = 500;

// The text being edited. Only printable ASCII (32 to 126) is ever typed into it, because the fonts hold no other
// characters; so the byte positions below are character positions.
extern std::string gText;
// Byte index from 0 to the text's length.
extern int gCaret;
extern bool gCaretVisible;
// Enter with a non-empty text, and Escape; they stay set until the next reset.
extern bool gConfirmed;
extern bool gCancelled;
// Greatest allowed width of the text in pixels, measured in gFont; below 0 (or without a font) there is no limit.
// Reset leaves both alone; Init, at start-up, clears them.
extern int gWidthLimit;
extern const Font* gFont;

void Init();
void Reset();
void StartTextInput();
void StopTextInput();

// Key codes are SDL key codes; keys other than the editing keys, Enter and Escape are ignored (the keypad's Enter too).
void OnKeyDown(int keyCode);
void OnKeyUp(int keyCode);
// The UTF-8 text of one text-input event. Bytes outside printable ASCII are dropped, so whole multi-byte characters
// go and the text stays valid; the rest is inserted at the caret, and the caret moves past it, when the result fits.
void OnTextInput(const std::string& input);
// Key repeat and caret blink, once per frame.
void Update(int elapsedMilliseconds);
// One editing action of a key.
void HandleKey(int keyCode);
// Sets the text and the caret when the text fits the width limit; false (and nothing changed) otherwise.
bool SetText(const std::string& text, int caret);
void ShowCaret();

}

// The modal question box of the game and its menus: it dims the screen, shows centred header lines, optionally a
// one-line text field, and a centred row of text buttons; it fades in and out and raises its answer (a button's text,
// the typed text, or "" for Cancel and Escape) to every registered PromptOverlayEventListener. The prompt registers
// nothing itself: its owners listen. Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "ui/PromptButton.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class Font;
class Image;

class PromptOverlay
{
public:
    // Called once at start-up: the font of the header and the button layout, the larger font of the text field and
    // the dimming picture. Any may be null; that part is then neither measured nor drawn.
    static void Initialize(Font* headerFont, Font* textFont, Image* backgroundImage);

    // The header is split at each "\n". A text-entry prompt gets "OK" and "Cancel", laid out at once.
    PromptOverlay(const std::string& headerText, bool requiresTextEntry);
    ~PromptOverlay();
    PromptOverlay(const PromptOverlay&) = delete;
    PromptOverlay& operator=(const PromptOverlay&) = delete;

    // Texts added before LayOutButtons, which makes the buttons once; later calls change nothing.
    void AddButton(const std::string& text);
    void LayOutButtons();
    void SetHeaderText(const std::string& text);

    // Shows the prompt, fading in; the text field starts with the initial text and the caret after it.
    void Begin(const std::string& initialText);
    void Update(int msDelta);
    void Draw();
    // Hidden at once, and it stays hidden until begun again (also when reset during a fade).
    void Reset();
    // Makes the fade-out not started again: a listener that calls it from its handler keeps the prompt on screen at
    // full opacity, taking answers again.
    void ResetFadeOut();

    // The left edges of a centred row of buttons, each as wide as the widest text, 50 pixels apart.
    static std::vector<double> LayOutButtonRow(const std::vector<int>& textWidths);

    const std::deque<std::string>& GetHeaderLines() const { return headerLines; }
    double GetHeaderOffset() const { return headerOffset; }
    const std::vector<std::unique_ptr<PromptButton>>& GetButtons() const { return buttons; }
    const std::string& GetText() const { return text; }
    double GetOpacity() const { return opacity; }
    bool RequiresTextEntry() const { return requiresTextEntry; }
    // Where the text field's text and the first header line are drawn.
    Vector2 GetTextPosition() const;
    int GetHeaderTop() const;

    // Owners read it to route input and drawing to the prompt.
    bool isShown = false;
    // The width limit of the typed text in pixels of the font, applied by Begin; -1 or no font: none set.
    int maxTextWidth = -1;
    Font* maxTextWidthFont = nullptr;

private:
    // The answer of this frame, if any.
    bool FindAnswer(std::string& value);

    std::deque<std::string> headerLines;
    bool requiresTextEntry;
    std::string text;
    std::vector<std::string> buttonTexts;
    std::vector<std::unique_ptr<PromptButton>> buttons;
    LinearEase fadeInEase;
    LinearEase fadeOutEase;
    double opacity = 0;
    // Moves the whole layout down by half a header line for each header line after the first.
    double headerOffset = 0;
};

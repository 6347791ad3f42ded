// The prompt overlay: header layout, the fades, the text field through the text-input helper, and the answer.
#include "ui/PromptOverlay.h"

#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/Utilities.h"
#include "shell/TextInputHelper.h"
#include "ui/TextWrapping.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Asks the player a question with a text field or a row of buttons and raises the answer to the
// prompt listeners. Begin seeds the shared text-input state and starts the fade in; Update then
// goes through fade in, input and fade out, with the started and finished flags of the two fades
// as the stage. AddButton only collects texts, and LayOutButtons turns them into buttons, so it
// has to follow both the last AddButton and SetHeaderText, whose offset it uses.
Font* gHeaderFont = nullptr;
Font* gTextFont = nullptr;
Image* gBackgroundImage = nullptr;

constexpr int FadeMilliseconds = 300;
constexpr int ButtonGap = 50;
// The header keeps this far from either side of the screen; a longer line (a failed load's message) is wrapped.
constexpr int HeaderMargin = 40;

// A missing font measures as 0 here and in TextWidth, so the layout code can run without fonts.
int LineHeight(const Font* font)
{
    return font != nullptr ? font->GetLineHeight() : 0;
}

int TextWidth(const Font* font, const std::string& text)
{
    return font != nullptr ? font->GetWidth(text) : 0;
}

// The line cut into lines no wider than the limit: at blanks, and a word wider than the limit at its letters.
std::vector<std::string> WrapHeaderLine(const std::string& line, int limit)
{
    if (gHeaderFont == nullptr || TextWidth(gHeaderFont, line) <= limit)
    {
        return {line};
    }
    std::vector<std::string> wrapped;
    for (const std::string& piece : WrapByPieces(gHeaderFont, line, limit))
    {
        std::string rest = piece;
        while (TextWidth(gHeaderFont, rest) > limit && rest.size() > 1)
        {
            // Starting at one letter makes each pass shorten the rest, even if a single letter is
            // wider than the limit. With letters 30 wide and a limit of 100, a word of ten is cut
            // into 3, 3, 3 and 1.
            std::size_t length = 1;
            while (length < rest.size() && TextWidth(gHeaderFont, rest.substr(0, length + 1)) <= limit)
            {
                ++length;
            }
            wrapped.push_back(rest.substr(0, length));
            rest.erase(0, length);
        }
        wrapped.push_back(rest);
    }
    return wrapped;
}

// The caret goes straight to the renderer, so it is mapped to window pixels as images are.
SDL_Rect ToWindowPixels(int x, int y, int width, int height)
{
    // Adding 0.5 before the cast rounds to the nearest pixel. Sizes pass an offset of 0, because
    // the picture's shift in the window moves a place but does not stretch a length.
    auto scaled = [](double value, double offset) { return static_cast<int>(gScreenScale * value + offset + 0.5); };
    return SDL_Rect{scaled(x, gHorizontalOffset), scaled(y, gVerticalOffset), scaled(width, 0), scaled(height, 0)};
}

}

void PromptOverlay::Initialize(Font* headerFont, Font* textFont, Image* backgroundImage)
{
    gHeaderFont = headerFont;
    gTextFont = textFont;
    gBackgroundImage = backgroundImage;
}

PromptOverlay::PromptOverlay(const std::string& headerText, bool requiresTextEntry)
    : requiresTextEntry(requiresTextEntry), fadeInEase(0, 1, FadeMilliseconds), fadeOutEase(1, 0, FadeMilliseconds)
{
    SetHeaderText(headerText);
    if (requiresTextEntry)
    {
        // FindAnswer takes OK and Cancel by index, so this order must stay.
        AddButton("OK");
        AddButton("Cancel");
        LayOutButtons();
    }
}

PromptOverlay::~PromptOverlay() = default;

void PromptOverlay::SetHeaderText(const std::string& headerText)
{
    headerLines.clear();
    for (const std::string& line : Split(headerText, '\n'))
    {
        for (std::string& wrapped : WrapHeaderLine(line, gScreenWidth - 2 * HeaderMargin))
        {
            headerLines.push_back(std::move(wrapped));
        }
    }
    // An empty header has no lines; it lays out as one line would.
    const int extraLines = std::max(static_cast<int>(headerLines.size()) - 1, 0);
    headerOffset = LineHeight(gHeaderFont) * extraLines / 2;
}

void PromptOverlay::AddButton(const std::string& buttonText)
{
    buttonTexts.push_back(buttonText);
}

std::vector<double> PromptOverlay::LayOutButtonRow(const std::vector<int>& textWidths)
{
    const int count = static_cast<int>(textWidths.size());
    const int widest = count > 0 ? *std::max_element(textWidths.begin(), textWidths.end()) : 0;
    std::vector<double> lefts;
    // Every button gets a column as wide as the widest text. On a screen 1000 wide, texts of 40
    // and 100 start at (1000 - 200 - 50) * 0.5 = 375 and at 375 + 100 + 50 = 525.
    double x = (gScreenWidth - count * widest - (count - 1) * ButtonGap) * 0.5;
    for (int i = 0; i < count; i++)
    {
        lefts.push_back(x);
        x += widest + ButtonGap;
    }
    return lefts;
}

void PromptOverlay::LayOutButtons()
{
    // The buttons are built once. A later call changes nothing, and texts added after the first
    // layout stay in buttonTexts.
    if (!buttons.empty())
    {
        return;
    }
    std::vector<int> widths;
    for (const std::string& buttonText : buttonTexts)
    {
        widths.push_back(TextWidth(gHeaderFont, buttonText));
    }
    const std::vector<double> lefts = LayOutButtonRow(widths);
    const double y = gScreenHeight / 2 + LineHeight(gHeaderFont) + (requiresTextEntry ? LineHeight(gTextFont) / 2 : 0) +
                     headerOffset;
    for (size_t i = 0; i < buttonTexts.size(); i++)
    {
        buttons.push_back(std::make_unique<PromptButton>(Vector2(lefts[i], y), buttonTexts[i]));
    }
    buttonTexts.clear();
}

void PromptOverlay::Begin(const std::string& initialText)
{
    for (const auto& button : buttons)
    {
        // Buttons are not updated until the fade in ends, so hover or pressed flags left from the
        // last showing would be drawn all through it.
        button->Reset();
    }
    opacity = 0;
    fadeInEase.Begin();
    // Update tests the fade out first; one left started from the last answer would keep this
    // showing from fading in.
    fadeOutEase.Reset();
    isShown = true;

    // Seeded directly: the text is set before this prompt's width limit, which it need not fit.
    TextInputHelper::Reset();
    TextInputHelper::gText = initialText;
    TextInputHelper::gCaret = static_cast<int>(initialText.size());
    if (maxTextWidth >= 0 && maxTextWidthFont != nullptr)
    {
        TextInputHelper::gWidthLimit = maxTextWidth;
        TextInputHelper::gFont = maxTextWidthFont;
    }
    // Copied now because FindAnswer refreshes the text only after the fade in, while Draw shows it
    // during the fade.
    text = TextInputHelper::gText;
}

void PromptOverlay::Update(int msDelta)
{
    // While the fade out is started, even when it is over, no input is read, so one showing does
    // not answer twice.
    if (fadeOutEase.GetIsStarted())
    {
        if (!fadeOutEase.GetIsFinished())
        {
            fadeOutEase.Update(msDelta);
            opacity = fadeOutEase.GetCurrentValue();
            if (fadeOutEase.GetIsFinished())
            {
                isShown = false;
            }
        }
        return;
    }
    if (!fadeInEase.GetIsStarted())
    {
        return;
    }
    if (!fadeInEase.GetIsFinished())
    {
        fadeInEase.Update(msDelta);
        opacity = fadeInEase.GetCurrentValue();
        // The Update that ends the fade in goes on to the buttons in the same call. It passes here
        // once per showing, which is why text input is switched on here.
        if (!fadeInEase.GetIsFinished())
        {
            return;
        }
        if (requiresTextEntry)
        {
            TextInputHelper::StartTextInput();
        }
    }

    for (const auto& button : buttons)
    {
        button->Update();
    }
    std::string value;
    if (!FindAnswer(value))
    {
        return;
    }
    // The fade out begins and text input stops before the event is raised, so a listener that
    // begins or resets this prompt from inside the event is not overruled afterwards.
    fadeOutEase.Begin();
    if (requiresTextEntry)
    {
        TextInputHelper::StopTextInput();
    }
    EventProviders::PromptOverlayEventListeners.Raise(
        [this, &value](PromptOverlayEventListener& listener) { listener.OnPromptOverlayValueReturned(this, value); });
}

bool PromptOverlay::FindAnswer(std::string& value)
{
    if (requiresTextEntry)
    {
        text = TextInputHelper::gText;
        PromptButton* ok = buttons.size() > 0 ? buttons[0].get() : nullptr;
        PromptButton* cancel = buttons.size() > 1 ? buttons[1].get() : nullptr;
        if (ok != nullptr)
        {
            // The buttons have already been updated in this call, so OK may carry a click made
            // just as the text became empty. Reset drops it, and also clears the flags a disabled
            // button would keep.
            ok->isEnabled = !text.empty();
            if (!ok->isEnabled)
            {
                ok->Reset();
            }
        }
        if (TextInputHelper::gConfirmed || (ok != nullptr && ok->isClicked))
        {
            value = text;
            return true;
        }
        if (TextInputHelper::gCancelled || (cancel != nullptr && cancel->isClicked))
        {
            // Cancelling is an answer too, with an empty value.
            value.clear();
            return true;
        }
        return false;
    }
    bool answered = false;
    for (const auto& button : buttons)
    {
        if (button->isClicked)
        {
            // The loop does not stop at the first hit: if several buttons were clicked, the last
            // one gives the value.
            value = button->text;
            answered = true;
        }
    }
    return answered;
}

void PromptOverlay::Reset()
{
    for (const auto& button : buttons)
    {
        button->Reset();
    }
    opacity = 0;
    isShown = false;
    // Neither fade goes on: a reset prompt stays hidden, and takes no input, until it is begun again.
    fadeInEase.Reset();
    fadeOutEase.Reset();
}

void PromptOverlay::ResetFadeOut()
{
    // The fade in stays finished, so the next Update takes input again without a new fade in.
    // Opacity and isShown are left as they are.
    fadeOutEase.Reset();
}

Vector2 PromptOverlay::GetTextPosition() const
{
    // Centred on the current text, so the field's left edge moves as the player types.
    return Vector2((gScreenWidth - TextWidth(gTextFont, text)) / 2,
                   (gScreenHeight - LineHeight(gTextFont)) / 2 + headerOffset);
}

int PromptOverlay::GetHeaderTop() const
{
    const int lineHeight = LineHeight(gHeaderFont);
    const int count = static_cast<int>(headerLines.size());
    const int textFieldShare = requiresTextEntry ? (2 * LineHeight(gTextFont)) / 3 : 0;
    return static_cast<int>(gScreenHeight / 2.0 - lineHeight * (count + 1) - textFieldShare + headerOffset);
}

void PromptOverlay::Draw()
{
    if (gBackgroundImage != nullptr)
    {
        // At full opacity the background is still a quarter transparent, so the screen behind
        // shows through.
        gBackgroundImage->DrawTinted(Vector2(0, 0), Color(0.75 * opacity, 1, 1, 1));
    }
    const Color white(opacity, 1, 1, 1);
    if (requiresTextEntry && gTextFont != nullptr)
    {
        const Vector2 textPosition = GetTextPosition();
        gTextFont->DrawTinted(text, textPosition, white);
        if (TextInputHelper::gCaretVisible && gRenderer != nullptr)
        {
            // The text is the copy taken by Update while gCaret is the helper's live value, so the
            // caret is held to the length of the copy.
            const std::string beforeCaret = text.substr(0, std::min<size_t>(TextInputHelper::gCaret, text.size()));
            const SDL_Rect caret =
                ToWindowPixels(static_cast<int>(textPosition.x + gTextFont->GetWidth(beforeCaret)),
                               static_cast<int>(textPosition.y), 2, gTextFont->GetLineHeight());
            // SDL ignores the alpha of a filled rectangle unless blending is on, and the caret
            // would not fade with the prompt.
            SDL_SetRenderDrawBlendMode(gRenderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(gRenderer, 255, 255, 255, static_cast<uint8_t>(255 * opacity));
            SDL_RenderFillRect(gRenderer, &caret);
        }
    }
    if (gHeaderFont != nullptr)
    {
        const int lineHeight = gHeaderFont->GetLineHeight();
        const int top = GetHeaderTop();
        for (size_t i = 0; i < headerLines.size(); i++)
        {
            const int x = (gScreenWidth - gHeaderFont->GetWidth(headerLines[i])) / 2;
            gHeaderFont->DrawTinted(headerLines[i], Vector2(x, top + static_cast<int>(i) * lineHeight), white);
        }
    }
    for (const auto& button : buttons)
    {
        button->Draw(opacity);
    }
}

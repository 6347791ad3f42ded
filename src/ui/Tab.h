// A clickable text label on a tab-shaped picture at the top edge of the screen or in one of two rows near the
// bottom. Tabs slide 38 pixels off their edge when hidden, can pulse (a looping highlight with a sound) to draw
// attention and carry an icon left of their text; the owner reads isClicked after updating. No listener event.
// Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/Rectangle.h"

#include <string>

class Animation;
class Font;
class Image;
class Sprite;

enum class TabPosition : int
{
    Top = 0,
    UpperRow = 1,
    LowerRow = 2,
};

class Tab
{
public:
    // How far a hidden tab is slid off its edge, and the height of the tab pictures.
    static constexpr int SlideDistance = 38;

    // Called once at start-up, before any tab is built (the constructors read the tab size and the rows). Makes the
    // pulse frames in the shared sprite manager. Any picture or the font may be null; that part is then not drawn.
    static void Initialize(int upperRowY, int lowerRowY, Image* tabImage, Image* tabTopImage, Font* font);
    // At shut-down: forgets the pictures and the font (the pulse frames stay with the shared sprite manager, whose
    // owner frees them); tabs then draw nothing of them.
    static void Release();

    Tab();
    // A pulse tab adds one more animation ("PulseAnimation1", "PulseAnimation2", ...) to the shared animation
    // manager, which keeps it for the rest of the run.
    Tab(int x, bool isClickable, const std::string& text = "", bool isCancelButton = false,
        TabPosition position = TabPosition::UpperRow, bool hasPulse = false);
    Tab(const Tab&) = delete;
    Tab& operator=(const Tab&) = delete;

    void SetText(const std::string& newText) { text = newText; }
    // Only a change does anything; without animate the next UpdateAnimation puts the tab at its resting offset.
    void SetIsHidden(bool hidden, bool animate);
    // Only a change does anything; switching on restarts the pulse.
    void SetIsPulsing(bool pulsing);

    // The slide; owners call it every frame besides Update.
    void UpdateAnimation(int msDelta);
    // Mouse, click sound, pulse sound and frames, cursor. A negative msDelta leaves the pulse frames where they are.
    void Update(int msDelta);
    // Update without advancing the pulse frames.
    void UpdateState();
    void Draw(double xOffset, double yOffset);
    void Draw();
    // Clears hover, pressed and clicked.
    void Reset();

    // "ButtonClick4" for a cancel tab, else "ButtonClick3", unless owners set their own.
    std::string GetClickSoundId();
    int GetRowY() const;
    bool IsPulseVisible() const;
    // Sliding in or out; it takes no mouse meanwhile.
    bool IsSliding() const;
    Rectangle GetClickRect() const { return clickRect; }
    int GetSlideOffset() const { return slideOffset; }
    bool GetIsHidden() const { return isHidden; }
    bool GetIsPulsing() const { return isPulsing; }
    Animation* GetPulseAnimation() const { return pulseAnimation; }
    TabPosition GetPosition() const { return position; }

    // Owners read the flags and text and switch isEnabled, text and icon directly.
    std::string text;
    Sprite* icon = nullptr;  // not owned
    bool isEnabled = true;
    bool isClicked = false;
    bool isMouseOver = false;
    bool isMouseDown = false;
    std::string clickSoundId;

private:
    // Where the text is drawn (its top-left) and the part of the tab picture that shows, for the given offsets.
    struct Layout
    {
        double textX;
        double textY;
        double imageX;
        double imageY;
        Rectangle imageClip;
    };
    Layout ComputeLayout(double xOffset, double yOffset) const;
    Image* GetImage() const;

    int x;
    TabPosition position;
    Rectangle clickRect;
    bool isClickable;
    bool isCancelButton;
    bool isHidden = false;
    bool isPulsing = false;
    bool pulseSoundPlayed = false;
    int slideOffset = 0;
    QuadraticEase hideTopEase;
    QuadraticEase showTopEase;
    QuadraticEase hideRowEase;
    QuadraticEase showRowEase;
    EasingFunction* currentEase = nullptr;  // one of the four
    Animation* pulseAnimation = nullptr;    // owned by the shared animation manager
};

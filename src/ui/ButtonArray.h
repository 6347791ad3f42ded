// The list of text options from which the player picks a conversation topic, a multiple-choice answer or a
// confrontation topic: a fixed number of Buttons shown at a time in a panel, sliding in from the right one after
// another, scrolled with two arrows, marked with check marks, locks or icons, with the unlocking animation on options
// whose locks are being removed. Each Button raises its click on the ButtonEventListener list; the array, listening
// while shown, reports the chosen option's index on the ButtonArrayEventListener list. Main thread.
#pragma once

#include "foundation/EasingFunction.h"
#include "foundation/EventListeners.h"
#include "foundation/Rectangle.h"
#include "ui/Arrow.h"
#include "ui/Tab.h"

#include <memory>
#include <string>
#include <vector>

class Animation;
class Font;
class Image;
class Sprite;

// One option as the owner hands it to ButtonArray::Load.
struct ButtonArrayLoadParameters
{
    std::string text;
    // A disabled option shows none of the marks below, whatever they hold.
    bool isDisabled = false;
    bool isCheckMarked = false;
    int lockCount = 0;
    int unlockingCount = 0;
    std::string iconSpriteId;  // "" for none; looked up in the Case's sprites
};

class Button
{
public:
    // Called once at start-up with the font that measures the texts for the layout (may be null: width 0).
    static void Initialize(Font* font);

    Button(int id, const std::string& text);
    ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Hidden, slid out to the right, eases not started, no mouse state.
    void Reset();
    // Slides in (after the show ease's start delay), starting its lock animation when locks are removed.
    void Show();
    // In place at once; its lock animation, when locks are removed, plays once the Button is updated (shown).
    void ShowImmediately();
    void Hide();
    // Slid in, not sliding out, and any unlocking animation at its held frame: the Button takes the mouse.
    bool IsReady() const;
    // Resolves the icon in the Case's sprite manager; null for "" or an unknown id.
    void SetIconSprite(const std::string& spriteId);
    void Update(int msDelta);
    void Draw(double xOffset, double yOffset);
    void Draw();
    // Raises the click on every ButtonEventListener, then plays its sound.
    void Click();
    // The text's box in the button font, 29 pixels high.
    Rectangle GetClickRect() const;
    // The width of a text in the layout font.
    static int GetLayoutWidth(const std::string& text);

    LinearEase& GetShowEase() { return showEase; }
    LinearEase& GetHideEase() { return hideEase; }
    Sprite* GetIconSprite() const { return iconSprite; }
    // Null until a Button with unlocking locks is shown.
    Animation* GetLockAnimation() const { return lockAnimation.get(); }

    int id;
    std::string iconSpriteId;
    bool isMouseOver = false;
    bool isMouseDown = false;
    int slideOffset;
    int x = 0;
    int y = 0;
    bool isHidden = true;
    std::string text;
    bool isCheckMarked = false;
    int lockCount = 0;
    int unlockingCount = 0;
    bool isDisabled = false;
    // The text is cut to these edges (the panel of its array), so a label wider than the panel stays inside it.
    double clipLeft = 0;
    double clipRight = 0;

private:
    void BeginLockAnimation();

    Sprite* iconSprite = nullptr;  // owned by the Case's sprite manager
    // Each Button's own, so that options unlocked together each play their unlock and its sound.
    std::unique_ptr<Animation> lockAnimation;
    LinearEase showEase;
    LinearEase hideEase;
};

class ButtonArray : public ButtonEventListener
{
public:
    // Called once at start-up, after the shared case resources exist: the font of the Button texts and the check
    // mark (either may be null: it is then neither measured nor drawn). Builds the lock sprites and registers the lock
    // animation, which plays "Unlocking" on its sixth frame; each unlocking Button plays a copy of its own.
    static void Initialize(Font* font, Image* checkMarkImage);
    // At shut-down: forgets the font, the check mark and the lock sprite (the shared sprite manager's owner frees the
    // lock sheet); Buttons then draw no text, mark or lock.
    static void Release();

    ButtonArray(unsigned maxVisibleButtons, int x, int y, int width, int height, int margin);
    // The dialog-box panel (3, 370, 954, 167) with two places and a margin of 30.
    ButtonArray();
    virtual ~ButtonArray();
    ButtonArray(const ButtonArray&) = delete;
    ButtonArray& operator=(const ButtonArray&) = delete;

    // Replaces the Buttons without showing them; an empty list gives one grey "(no conversation options)".
    void Load(const std::vector<ButtonArrayLoadParameters>& options);
    // Starts a use: from the first option being unlocked (else the first fresh one), slides the shown Buttons in
    // 125 ms apart and listens for their clicks.
    void Show();
    void Update(int msDelta);
    void Draw(double xOffset, double yOffset);
    void Draw();
    // The chosen option leaves first, the others 125 ms apart in slot order, wrapping. Throws QuillmereException
    // when more than one Button is shown and none of them has the id.
    void OrderHideAnimations(int clickedId);
    // Stops listening and slides the shown Buttons out.
    void Close();
    bool IsClosed() const;
    bool AreButtonsReady() const;
    // Drops the Buttons and stops listening.
    void Reset();
    // Reports the cancel to every ButtonArrayEventListener (what a BACK-tab click does).
    void Cancel();

    // Reports the option to every ButtonArrayEventListener, but only for a Button this array shows.
    void OnButtonClicked(Button* sender, int id) override;

    const std::vector<std::unique_ptr<Button>>& GetButtons() const { return buttons; }
    unsigned GetFirstVisibleIndex() const { return firstVisibleIndex; }
    unsigned GetVisibleButtonCount() const { return visibleButtonCount; }
    Button* GetVisibleButton(unsigned slot) const { return slot < visibleButtons.size() ? visibleButtons[slot] : nullptr; }
    const Arrow& GetUpArrow() const { return upArrow; }
    const Arrow& GetDownArrow() const { return downArrow; }
    const Tab& GetBackTab() const { return backTab; }
    bool GetIsClosing() const { return isClosing; }

    // The BACK tab is drawn and cancels while set; the owners of the game leave it false.
    bool isCancelable = false;

private:
    void LayOutButtons();
    void DropButtons();

    Rectangle bounds;
    int margin;
    std::vector<std::unique_ptr<Button>> buttons;
    bool isClosing = false;
    unsigned firstVisibleIndex = 0;
    Tab backTab;
    std::vector<Button*> visibleButtons;  // maxVisibleButtons slots, null past visibleButtonCount
    unsigned maxVisibleButtons;
    unsigned visibleButtonCount = 0;
    Arrow upArrow;
    Arrow downArrow;
    // In the ButtonEventListener list, from Show until Close or Reset.
    bool isListening = false;
};

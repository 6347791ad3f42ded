// Option buttons and the array that lays them out, slides them, scrolls them and reports the choice.
#include "ui/ButtonArray.h"

#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Display.h"
#include "foundation/EventProviders.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "shell/MouseHelper.h"
#include "shell/PerUserFiles.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// The two fonts are set separately, this one by ButtonArray::Initialize and the layout font by
// Button::Initialize. A text is centred by its width in the layout font but drawn and clicked by
// its width in this one.
Font* gButtonFont = nullptr;  // draws the texts and measures their click rectangles
Font* gLayoutFont = nullptr;  // measures the texts for the layout
Image* gCheckMarkImage = nullptr;
Sprite* gLockSprite = nullptr;
// Set once the lock sprites exist; each unlocking Button then plays a lock animation of its own.
bool gHasLockArt = false;
StateColors gButtonColors;

const char* const LockSheetId = "__LockSpriteSheet";
// Frames are numbered from 1. The first nineteen take 42 ms each, so the last is reached after 19
// * 42 = 798 ms, and the sound's frame begins after 5 * 42 = 210 ms.
constexpr int LockFrameCount = 20;
constexpr int LockFrameMilliseconds = 42;
constexpr int UnlockingSoundFrame = 6;
constexpr int SlideMilliseconds = 300;
constexpr int StaggerMilliseconds = 125;
constexpr int ButtonHeight = 29;

// Cell 7 gives "__LockAnimationSprite07". Initialize registers the sprites and AddLockFrames
// refers to them through this one function, so the two sets of names always agree.
std::string LockSpriteId(int cell)
{
    char id[32];
    std::snprintf(id, sizeof id, "__LockAnimationSprite%02d", cell);
    return id;
}

// Drops the fraction toward zero, so -3.7 becomes -3.
int Truncated(double value)
{
    return static_cast<int>(value);
}

// The twenty lock frames, the last held for ever, "Unlocking" on the sixth.
void AddLockFrames(Animation& animation)
{
    for (int cell = 1; cell < LockFrameCount; cell++)
    {
        animation.AddFrame(LockFrameMilliseconds, LockSpriteId(cell));
        if (cell == UnlockingSoundFrame)
        {
            // The sound goes to the frame added last, so this has to come straight after that
            // frame's AddFrame.
            animation.SetLastFrameSound("Unlocking");
        }
    }
    animation.AddFrame(0, LockSpriteId(LockFrameCount));
}

}

void Button::Initialize(Font* font)
{
    gLayoutFont = font;
}

int Button::GetLayoutWidth(const std::string& text)
{
    return gLayoutFont != nullptr ? gLayoutFont->GetWidth(text) : 0;
}

// Begins one screen width to the right of its place. The show ease brings the offset down to 0 and
// the hide ease takes it on to minus one screen width, so a Button enters from the right and
// leaves to the left.
Button::Button(int id, const std::string& text)
    : id(id), slideOffset(gScreenWidth), text(text), showEase(gScreenWidth, 0, SlideMilliseconds),
      hideEase(0, -static_cast<double>(gScreenWidth), SlideMilliseconds)
{
}

void Button::Reset()
{
    isHidden = true;
    slideOffset = gScreenWidth;
    showEase.Reset();
    hideEase.Reset();
    isMouseOver = false;
    isMouseDown = false;
}

Button::~Button() = default;

// Does nothing for a Button without locks to remove, or before the lock sprites exist. The
// animation is built on first use and only restarted later, since adding the frames again would
// lengthen it.
void Button::BeginLockAnimation()
{
    if (unlockingCount <= 0 || !gHasLockArt)
    {
        return;
    }
    if (lockAnimation == nullptr)
    {
        lockAnimation = std::make_unique<Animation>(ManagerSource::CommonResources);
        AddLockFrames(*lockAnimation);
    }
    lockAnimation->Begin();
}

// Reset has to come first, as it hides the Button and rewinds both eases.
void Button::Show()
{
    Reset();
    isHidden = false;
    BeginLockAnimation();
    showEase.Begin();
}

void Button::ShowImmediately()
{
    Reset();
    isHidden = false;
    // Its own animation waits at its first frame: it plays once the option is scrolled into view.
    BeginLockAnimation();
    showEase.Finish();
    slideOffset = Truncated(showEase.GetCurrentValue());
}

void Button::Hide()
{
    // Only starts the ease. Update does the sliding and sets isHidden, so a Button being hidden
    // must still be updated.
    hideEase.Begin();
}

bool Button::IsReady() const
{
    // A missing lock animation counts as finished. Otherwise an option with locks to remove but no
    // lock pictures would keep its whole array waiting for ever.
    const bool unlocked = unlockingCount == 0 || lockAnimation == nullptr || lockAnimation->IsFinished();
    return showEase.GetIsFinished() && !hideEase.GetIsStarted() && unlocked;
}

void Button::SetIconSprite(const std::string& spriteId)
{
    iconSpriteId = spriteId;
    // An empty id never touches the Case, while any other id needs a Case to be present. The
    // sprite is looked up once, here, and the pointer is kept.
    iconSprite = spriteId.empty() ? nullptr : Case::GetInstance()->GetSpriteManager()->GetSpriteFromId(spriteId);
}

Rectangle Button::GetClickRect() const
{
    // Slide and drawing offsets are left out: this is the Button's resting place, and Update tests
    // the mouse against it only after the slide has ended.
    return Rectangle(x, y, gButtonFont != nullptr ? gButtonFont->GetWidth(text) : 0, ButtonHeight);
}

// Works through one phase at a time: sliding out, sliding in, unlocking, then the mouse. Each
// earlier phase returns, so a Button cannot be clicked while it moves or unlocks. The flags are
// cleared first so that no old hover survives those returns.
void Button::Update(int msDelta)
{
    isMouseOver = false;
    isMouseDown = false;
    if (hideEase.GetIsStarted())
    {
        if (hideEase.GetIsFinished())
        {
            // Reached one update after the ease finishes, since the finishing update still has to
            // set the last offset.
            isHidden = true;
            return;
        }
        hideEase.Update(msDelta);
        slideOffset = Truncated(hideEase.GetCurrentValue());
        return;
    }
    if (showEase.GetIsStarted() && !showEase.GetIsFinished())
    {
        showEase.Update(msDelta);
        slideOffset = Truncated(showEase.GetCurrentValue());
        return;
    }
    if (unlockingCount > 0 && lockAnimation != nullptr && !lockAnimation->IsFinished())
    {
        lockAnimation->Update(msDelta);
        if (AnimationSound* sound = lockAnimation->TakeCurrentFrameSound())
        {
            sound->Play(gSoundEffectsVolume);
        }
        return;
    }
    // A disabled Button slides in like the others but stops here, with both mouse flags false.
    if (isDisabled)
    {
        return;
    }
    const Rectangle clickRect = GetClickRect();
    if (MouseHelper::IsClicked(clickRect))
    {
        Click();
    }
    ReadPressOrHover(clickRect, isMouseOver, isMouseDown);
}

void Button::Click()
{
    // The sender goes along with the id because ids repeat between arrays; OnButtonClicked uses it
    // to recognise its own Buttons. Update still writes this Button's mouse flags afterwards, so
    // the Button has to outlive its own click.
    EventProviders::ButtonEventListeners.Raise(
        [this](ButtonEventListener& listener) { listener.OnButtonClicked(this, id); });
    AudioPlayer::PlaySound("ButtonClick3");
}

void Button::Draw()
{
    Draw(0, 0);
}

void Button::Draw(double xOffset, double yOffset)
{
    const Color color = gButtonColors.Pick(true, !isDisabled, isMouseDown, isMouseOver);
    // The slide moves the text but not the clip edges below, so a sliding text appears and
    // vanishes at the edges of the panel.
    const double tx = xOffset + (x + slideOffset);
    const double ty = yOffset + y;
    if (gButtonFont != nullptr)
    {
        DrawTextBetween(*gButtonFont, text, Vector2(tx, ty), color, xOffset + clipLeft, xOffset + clipRight, 0,
                        gScreenHeight);
    }
    // Only one kind of mark is drawn: an icon hides locks, and locks hide the check mark. The icon
    // ends 4 pixels before the text and is centred in a band 36 pixels high that starts 4 above
    // it, so a 20 pixel icon starts at ty + 4.
    if (iconSprite != nullptr)
    {
        iconSprite->Draw(Vector2(tx - iconSprite->GetWidth() - 4, ty - 4 + (36 - iconSprite->GetHeight()) * 0.5));
    }
    else if (lockCount > 0 || unlockingCount > 0)
    {
        // Right to left, beginning at the text: the locks, then the locks being removed.
        int distance = 0;
        // With 40 pixel sprites the first lock is drawn at tx - 42 and the second at tx - 84. The
        // running distance carries on into the next loop, so the locks being removed stand further
        // left.
        for (int i = 0; i < lockCount && gLockSprite != nullptr; i++)
        {
            distance = Truncated(distance + gLockSprite->GetWidth() + 2);
            gLockSprite->Draw(Vector2(tx - distance, ty - 9));
        }
        // One animation is drawn several times, so all the locks being removed from an option open
        // in step.
        for (int i = 0; i < unlockingCount && lockAnimation != nullptr; i++)
        {
            distance = Truncated(distance + lockAnimation->GetSize().x + 2);
            lockAnimation->Draw(Vector2(tx - distance, ty - 9));
        }
    }
    else if (isCheckMarked && gCheckMarkImage != nullptr)
    {
        gCheckMarkImage->Draw(Vector2(tx - gCheckMarkImage->GetWidth(), ty - 4));
    }
}

void ButtonArray::Initialize(Font* font, Image* checkMarkImage)
{
    gButtonFont = font;
    gCheckMarkImage = checkMarkImage;
    gButtonColors = StateColors();

    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    SpriteManager* sprites = shared->GetSpriteManager();
    // The order matters from here on: the sheet is registered before the sprites cut from it, and
    // the sprites before the animation and gLockSprite that refer to them by id.
    sprites->AddImage(LockSheetId, ResourceLoader::GetInstance()->LoadImage("image/LockSpriteSheet.png"));
    // Five 40 by 36 cells a row, four rows, numbered from 1.
    for (int cell = 1; cell <= LockFrameCount; cell++)
    {
        // Cell 7, for example, is the second of the second row, at (40, 36), and cell 20 the last
        // of the fourth, at (160, 108).
        sprites->AddSprite(LockSpriteId(cell), LockSheetId,
                           Rectangle(40 * ((cell - 1) % 5), 36 * ((cell - 1) / 5), 40, 36));
    }
    // The shared manager holds the lock animation under its name; the Buttons play copies of their own, so that
    // one option being unlocked never moves another's lock.
    AddLockFrames(*shared->GetAnimationManager()->CreateAnimation("__LockAnimation"));
    // Locks that stay use the first frame of the animation, so they match those about to open
    // until these start to move.
    gLockSprite = sprites->GetSpriteFromId(LockSpriteId(1));
    gHasLockArt = true;
}

void ButtonArray::Release()
{
    gButtonFont = nullptr;
    gCheckMarkImage = nullptr;
    gLockSprite = nullptr;
    gHasLockArt = false;
}

// The arrows are placed from bounds, which works because bounds is declared before them and so is
// initialized first. For the default panel both stand at x = 3 + 477 - 12 = 468, Up at y = 380 and
// Down at y = 370 + 167 - 30 = 507.
ButtonArray::ButtonArray(unsigned maxVisibleButtons, int x, int y, int width, int height, int margin)
    : bounds(x, y, width, height), margin(margin), backTab(gScreenWidth - 183, true, "BACK", true),
      visibleButtons(maxVisibleButtons, nullptr), maxVisibleButtons(maxVisibleButtons),
      upArrow(Truncated(bounds.x) + Truncated(bounds.width) / 2 - 12, Truncated(bounds.y) + 10, ArrowDirection::Up, 10,
              true),
      downArrow(Truncated(bounds.x) + Truncated(bounds.width) / 2 - 12,
                Truncated(bounds.y) + Truncated(bounds.height) - 30, ArrowDirection::Down, 10, true)
{
}

ButtonArray::ButtonArray() : ButtonArray(2, 3, 370, 954, 167, 30)
{
}

ButtonArray::~ButtonArray()
{
    // Arrays inside case content are destroyed on the case-unloading thread, where the lists are never touched; an
    // array still listening is destroyed on the main thread.
    if (isListening)
    {
        EventProviders::RemoveListener(EventProviders::ButtonEventListeners, this);
    }
}

void ButtonArray::DropButtons()
{
    backTab.Reset();
    // The slots point into buttons without owning anything, so they are emptied together with it,
    // and the count drops to 0 to keep the loops over the slots off them.
    std::fill(visibleButtons.begin(), visibleButtons.end(), nullptr);
    buttons.clear();
    isClosing = false;
    visibleButtonCount = 0;
}

void ButtonArray::Load(const std::vector<ButtonArrayLoadParameters>& options)
{
    DropButtons();
    if (options.empty())
    {
        auto button = std::make_unique<Button>(0, "(no conversation options)");
        // Being disabled, this line can be read but never clicked, so no listener is told of an
        // option 0 that the owner did not supply.
        button->isDisabled = true;
        buttons.push_back(std::move(button));
        return;
    }
    for (size_t j = 0; j < options.size(); j++)
    {
        const ButtonArrayLoadParameters& option = options[j];
        // The id is the option's index in the list, and it is what the listeners later receive as
        // the choice.
        auto button = std::make_unique<Button>(static_cast<int>(j), option.text);
        if (option.isDisabled)
        {
            button->isDisabled = true;
        }
        else
        {
            button->isCheckMarked = option.isCheckMarked;
            button->lockCount = option.lockCount;
            button->unlockingCount = option.unlockingCount;
            button->SetIconSprite(option.iconSpriteId);
        }
        buttons.push_back(std::move(button));
    }
}

// Maps a window of the options onto the slots and places them. Show and each scroll step call it,
// so everything that depends on firstVisibleIndex is brought up to date here.
void ButtonArray::LayOutButtons()
{
    const unsigned count = static_cast<unsigned>(buttons.size());
    if (count <= maxVisibleButtons)
    {
        firstVisibleIndex = 0;
    }
    else
    {
        // Keeps the window full: with 5 options and 2 places the first index is at most 3, even if
        // Show asked for option 4.
        firstVisibleIndex = std::min(firstVisibleIndex, count - maxVisibleButtons);
    }
    visibleButtonCount = std::min(count, maxVisibleButtons);
    for (unsigned slot = 0; slot < maxVisibleButtons; slot++)
    {
        visibleButtons[slot] = slot < visibleButtonCount ? buttons[firstVisibleIndex + slot].get() : nullptr;
    }

    const int left = Truncated(bounds.x + margin);
    const int top = Truncated(bounds.y + margin);
    const int innerWidth = Truncated(bounds.width - 2 * margin);
    const int innerHeight = Truncated(bounds.height - 2 * margin);
    const int centreX = left + innerWidth / 2;
    const int shown = static_cast<int>(visibleButtonCount);
    for (int i = 0; i < shown; i++)
    {
        Button* button = visibleButtons[i];
        button->x = centreX - Button::GetLayoutWidth(button->text) / 2;
        // Spaces the texts evenly, multiplying before dividing to lose less to rounding. In the
        // default panel top is 400 and innerHeight 107, so two Buttons get 35 + 400 - 14 = 421 and
        // 71 + 400 - 14 = 457.
        button->y = ((i + 1) * innerHeight) / (shown + 1) + top - 14;
        button->clipLeft = bounds.x;
        button->clipRight = bounds.x + bounds.width;
    }
    upArrow.isEnabled = firstVisibleIndex != 0;
    // The subtraction cannot wrap, as visibleButtonCount is never above count. With 5 options and
    // 2 places the down arrow goes off at index 3, which is what stops Update from scrolling
    // further.
    downArrow.isEnabled = count - visibleButtonCount > firstVisibleIndex;
}

void ButtonArray::Show()
{
    isClosing = false;
    // Returns the index of the first Button that meets the condition, or -1 if there is none.
    auto firstWith = [this](auto&& condition) {
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return condition(*b); });
        return found != buttons.end() ? static_cast<int>(found - buttons.begin()) : -1;
    };
    int first = firstWith([](const Button& b) { return b.unlockingCount > 0; });
    if (first < 0)
    {
        // With nothing to unlock, start at the first option without check mark or locks. Load
        // gives disabled options no marks, so they qualify too.
        first = firstWith([](const Button& b) { return !b.isCheckMarked && b.lockCount == 0; });
    }
    firstVisibleIndex = first < 0 ? 0 : static_cast<unsigned>(first);
    LayOutButtons();

    // Removing first keeps the array in the list once when Show is called twice without a Close
    // between; a second entry would report each click twice.
    EventProviders::RemoveListener(EventProviders::ButtonEventListeners, this);
    EventProviders::AddListener(EventProviders::ButtonEventListeners, this);
    isListening = true;

    for (unsigned i = 0; i < buttons.size(); i++)
    {
        Button& button = *buttons[i];
        if (i >= firstVisibleIndex && i < firstVisibleIndex + visibleButtonCount)
        {
            // The delay counts from the first shown slot: 0 ms, 125 ms, 250 ms and so on.
            const int delay = static_cast<int>(i - firstVisibleIndex) * StaggerMilliseconds;
            button.GetShowEase().SetStartDelay(delay);
            button.GetHideEase().SetStartDelay(delay);
            button.Show();
        }
        else
        {
            // Options outside the window are put in place at once, so that scrolling to them shows
            // them without a slide.
            button.ShowImmediately();
        }
    }
}

void ButtonArray::Update(int msDelta)
{
    // Runs before the readiness check because these updates are what finish the slides and
    // unlocks, including the slide out after Close.
    for (unsigned slot = 0; slot < visibleButtonCount; slot++)
    {
        visibleButtons[slot]->Update(msDelta);
    }
    // The BACK tab and the arrows wait until every shown Button has settled. Scrolling to an
    // option with locks to remove therefore pauses scrolling until its animation has played.
    if (visibleButtonCount > 0 && !AreButtonsReady())
    {
        return;
    }
    if (isCancelable && !isClosing)
    {
        backTab.UpdateState();
        if (backTab.isClicked)
        {
            Cancel();
        }
    }
    if (buttons.size() > visibleButtonCount && visibleButtonCount > 0)
    {
        upArrow.Update(msDelta);
        downArrow.Update(msDelta);
        if (upArrow.isClicked && firstVisibleIndex > 0)
        {
            firstVisibleIndex--;
            LayOutButtons();
        }
        else if (downArrow.isClicked)
        {
            // Needs no upper check, because LayOutButtons disables the arrow at the last window
            // and a disabled arrow reports no click.
            firstVisibleIndex++;
            LayOutButtons();
        }
    }
}

void ButtonArray::Draw()
{
    Draw(0, 0);
}

void ButtonArray::Draw(double xOffset, double yOffset)
{
    if (isCancelable)
    {
        backTab.Draw(xOffset, yOffset);
    }
    for (unsigned slot = 0; slot < visibleButtonCount; slot++)
    {
        visibleButtons[slot]->Draw(xOffset, yOffset);
    }
    // The same conditions as in Update, so the arrows are visible only while they can be used.
    if (visibleButtonCount > 0 && AreButtonsReady() && buttons.size() > visibleButtonCount)
    {
        upArrow.Draw(xOffset, yOffset);
        downArrow.Draw(xOffset, yOffset);
    }
}

// Sets delays only; Close starts the slides, so this belongs before it. A single shown Button is
// accepted whatever the id, but with none shown the search finds nothing and it throws.
void ButtonArray::OrderHideAnimations(int clickedId)
{
    if (visibleButtonCount == 1)
    {
        visibleButtons[0]->GetHideEase().SetStartDelay(0);
        return;
    }
    unsigned clickedSlot = visibleButtonCount;
    for (unsigned slot = 0; slot < visibleButtonCount; slot++)
    {
        if (visibleButtons[slot]->id == clickedId)
        {
            clickedSlot = slot;
            break;
        }
    }
    if (clickedSlot == visibleButtonCount)
    {
        throw QuillmereException("Something very bad has happened - a button not being shown has been clicked.");
    }
    for (unsigned j = 0; j < visibleButtonCount; j++)
    {
        // With three shown and slot 1 clicked, slot 1 waits 0 ms, slot 2 waits 125 ms and slot 0
        // waits 250 ms.
        visibleButtons[(clickedSlot + j) % visibleButtonCount]->GetHideEase().SetStartDelay(
            static_cast<int>(j) * StaggerMilliseconds);
    }
}

// Only begins the closing. The owner has to go on calling Update until IsClosed is true, or the
// Buttons never finish sliding out.
void ButtonArray::Close()
{
    EventProviders::RemoveListener(EventProviders::ButtonEventListeners, this);
    isListening = false;
    for (unsigned slot = 0; slot < visibleButtonCount; slot++)
    {
        visibleButtons[slot]->Hide();
    }
}

bool ButtonArray::IsClosed() const
{
    // Stops at visibleButtonCount because the slots past it are null. With no Buttons shown the
    // answer is true.
    return std::all_of(visibleButtons.begin(), visibleButtons.begin() + visibleButtonCount,
                       [](const Button* button) { return button->isHidden; });
}

bool ButtonArray::AreButtonsReady() const
{
    // Also true when nothing is shown, which is why Draw tests the count as well.
    return std::all_of(visibleButtons.begin(), visibleButtons.begin() + visibleButtonCount,
                       [](const Button* button) { return button->IsReady(); });
}

void ButtonArray::Reset()
{
    DropButtons();
    EventProviders::RemoveListener(EventProviders::ButtonEventListeners, this);
    isListening = false;
}

void ButtonArray::Cancel()
{
    EventProviders::ButtonArrayEventListeners.Raise(
        [this](ButtonArrayEventListener& listener) { listener.OnButtonArrayCanceled(this); });
    // Marks the choice as made, so Update no longer reads the BACK tab; the Buttons stay in place
    // until Close. Show and DropButtons clear the mark.
    isClosing = true;
}

void ButtonArray::OnButtonClicked(Button* sender, int id)
{
    // Every array listening hears every Button's click: only the Buttons this array shows are its own.
    const auto shown = visibleButtons.begin() + visibleButtonCount;
    // The order of the tests matters: sender is first compared only as a pointer, and its id is
    // read only once it is known to be one of the shown Buttons.
    if (std::find(visibleButtons.begin(), shown, sender) == shown || id != sender->id || id < 0 ||
        static_cast<size_t>(id) >= buttons.size())
    {
        return;
    }
    EventProviders::ButtonArrayEventListeners.Raise(
        [this, id](ButtonArrayEventListener& listener) { listener.OnButtonArrayButtonClicked(this, id); });
    isClosing = true;
}

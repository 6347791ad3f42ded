// The tab: its slide, its mouse state and sounds, its pulse and the drawing cut by the slide.
#include "ui/Tab.h"

#include "case/AnimationManager.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/Animation.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Sprite.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// Draws a tab that slides in and out of its place and takes clicks. SetIsHidden starts one of four
// eases, UpdateAnimation turns the running ease into slideOffset, and ComputeLayout turns that
// into the visible cut of the picture. Update ignores the mouse while an ease is set, so a tab
// becomes clickable after a slide only if UpdateAnimation is called too. Initialize has to run
// before tabs are made, because the constructor takes the click area from the shared rows and
// picture size.
int gUpperRowY = 0;
int gLowerRowY = 0;
Image* gTabImage = nullptr;
Image* gTabTopImage = nullptr;
int gTabWidth = 0;
int gTabHeight = 0;
Font* gTabFont = nullptr;
StateColors gTabColors;
int gPulseAnimationCount = 0;

const char* const PulseSheetId = "__TabPulseSpriteSheet";
constexpr int PulseFrameCount = 33;
// One pass through the 33 frames lasts 33 * 42 = 1386 milliseconds.
constexpr int PulseFrameMilliseconds = 42;
// The width of the tab pictures' visible part.
constexpr int TabClipWidth = 183;
constexpr int SlideMilliseconds = 300;

// Initialize registers the sprites under these ids and the constructor fills the animation with
// the same ids, so both have to build them here.
std::string PulseSpriteId(int frame)
{
    return "__TabPulseSprite" + std::to_string(frame);
}

}

void Tab::Initialize(int upperRowY, int lowerRowY, Image* tabImage, Image* tabTopImage, Font* font)
{
    gUpperRowY = upperRowY;
    gLowerRowY = lowerRowY;
    gTabImage = tabImage;
    gTabTopImage = tabTopImage;
    gTabWidth = tabImage != nullptr ? tabImage->GetWidth() : 0;
    gTabHeight = tabImage != nullptr ? tabImage->GetHeight() : 0;
    gTabFont = font;
    gTabColors = StateColors();

    SpriteManager* sprites = CommonCaseResources::GetInstance()->GetSpriteManager();
    sprites->AddImage(PulseSheetId, ResourceLoader::GetInstance()->LoadImage("image/TabPulseAnimationSpriteSheet.png"));
    // Five 217 by 72 frames a row.
    for (int i = 0; i < PulseFrameCount; i++)
    {
        // Frame 7 is in column 7 % 5 = 2 and row 7 / 5 = 1, so it is cut at (434, 72).
        sprites->AddSprite(PulseSpriteId(i), PulseSheetId, Rectangle(217 * (i % 5), 72 * (i / 5), 217, 72));
    }
}

Tab::Tab() : Tab(0, false)
{
}

Tab::Tab(int x, bool isClickable, const std::string& text, bool isCancelButton, TabPosition position, bool hasPulse)
    : text(text), x(x), position(position), isClickable(isClickable), isCancelButton(isCancelButton),
      hideTopEase(0, -SlideDistance, SlideMilliseconds), showTopEase(-SlideDistance, 0, SlideMilliseconds),
      hideRowEase(0, SlideDistance, SlideMilliseconds), showRowEase(SlideDistance, 0, SlideMilliseconds)
{
    clickRect = Rectangle(x, GetRowY(), gTabWidth, gTabHeight);
    if (hasPulse)
    {
        // Counted up and never down, so that each pulsing tab's animation gets a name of its own.
        gPulseAnimationCount++;
        pulseAnimation = CommonCaseResources::GetInstance()->GetAnimationManager()->CreateAnimation(
            "PulseAnimation" + std::to_string(gPulseAnimationCount));
        for (int i = 0; i < PulseFrameCount; i++)
        {
            pulseAnimation->AddFrame(PulseFrameMilliseconds, PulseSpriteId(i));
        }
    }
}

int Tab::GetRowY() const
{
    switch (position)
    {
    case TabPosition::UpperRow:
        return gUpperRowY;
    case TabPosition::LowerRow:
        return gLowerRowY;
    default:
        return 0;
    }
}

void Tab::Release()
{
    gTabImage = nullptr;
    gTabTopImage = nullptr;
    gTabFont = nullptr;
}

Image* Tab::GetImage() const
{
    return position == TabPosition::Top ? gTabTopImage : gTabImage;
}

bool Tab::IsSliding() const
{
    return currentEase != nullptr && !currentEase->GetIsFinished();
}

void Tab::SetIsHidden(bool hidden, bool animate)
{
    // Asking again for the present state ends here, so it does not restart a slide under way.
    if (isHidden == hidden)
    {
        return;
    }
    isHidden = hidden;
    if (!animate)
    {
        // With no ease set, the next UpdateAnimation puts slideOffset straight at its resting
        // value.
        currentEase = nullptr;
        return;
    }
    const bool top = position == TabPosition::Top;
    if (hidden)
    {
        currentEase = top ? &hideTopEase : &hideRowEase;
    }
    else
    {
        currentEase = top ? &showTopEase : &showRowEase;
    }
    currentEase->Begin();
    if (!hidden && pulseAnimation != nullptr)
    {
        pulseAnimation->Begin();
    }
}

void Tab::SetIsPulsing(bool pulsing)
{
    if (isPulsing == pulsing)
    {
        return;
    }
    isPulsing = pulsing;
    if (pulsing && pulseAnimation != nullptr)
    {
        pulseAnimation->Begin();
    }
}

void Tab::UpdateAnimation(int msDelta)
{
    if (currentEase != nullptr)
    {
        currentEase->Update(msDelta);
        // The end value is stored before the ease is dropped. From the next call on the resting
        // offset below applies: 0 when shown, and when hidden SlideDistance upwards for a top tab
        // or downwards for the others.
        slideOffset = static_cast<int>(currentEase->GetCurrentValue());
        if (currentEase->GetIsFinished())
        {
            currentEase = nullptr;
        }
        return;
    }
    if (!isHidden)
    {
        slideOffset = 0;
    }
    else
    {
        slideOffset = position == TabPosition::Top ? -SlideDistance : SlideDistance;
    }
}

std::string Tab::GetClickSoundId()
{
    // An id that is already set is kept; the default for the kind of tab is filled in on first
    // need.
    if (clickSoundId.empty())
    {
        clickSoundId = isCancelButton ? "ButtonClick4" : "ButtonClick3";
    }
    return clickSoundId;
}

bool Tab::IsPulseVisible() const
{
    return isPulsing && !isHidden && isEnabled && isClickable && pulseAnimation != nullptr && !IsSliding();
}

void Tab::Update(int msDelta)
{
    if (!isClickable || !isEnabled || currentEase != nullptr || isHidden)
    {
        Reset();
    }
    else
    {
        ReadMouseState(clickRect, isMouseOver, isMouseDown, isClicked);
        if (isClicked)
        {
            AudioPlayer::PlaySound(GetClickSoundId());
        }
    }

    if (IsPulseVisible())
    {
        // The sound plays once for each stretch in which the pulse is visible. The else branch
        // clears the flag, so it plays again when the pulse returns after the tab was hidden,
        // sliding or disabled.
        if (!pulseSoundPlayed)
        {
            AudioPlayer::PlaySound("TabPulse");
        }
        if (msDelta >= 0)
        {
            // A pulse switched on by construction alone was never begun.
            if (!pulseAnimation->HasCurrentFrame())
            {
                pulseAnimation->Begin();
            }
            pulseAnimation->Update(msDelta);
        }
        pulseSoundPlayed = true;
    }
    else
    {
        pulseSoundPlayed = false;
    }

    if (isMouseOver || isMouseDown || isClicked)
    {
        // A FieldAbility cursor is left as it is; any other becomes the normal one over the tab.
        if (MouseHelper::GetCursorType() != CursorType::FieldAbility)
        {
            MouseHelper::SetCursorType(CursorType::Normal);
        }
        gMouseOverText = "";
    }
}

void Tab::UpdateState()
{
    // A negative step refreshes the mouse state and plays sounds but leaves the pulse animation
    // where it is, since Update advances it only for steps from 0 up.
    Update(-1);
}

void Tab::Reset()
{
    isMouseOver = false;
    isMouseDown = false;
    isClicked = false;
}

Tab::Layout Tab::ComputeLayout(double xOffset, double yOffset) const
{
    Layout layout{};
    const int baseY = static_cast<int>(yOffset) + GetRowY();
    const double centreX = xOffset + x + 3 + (gTabWidth - 6) / 2;
    const int textWidth = gTabFont != nullptr ? gTabFont->GetWidth(text) : 0;
    layout.textX = centreX - textWidth / 2;
    layout.textY = baseY + 1 + std::max(0, slideOffset);
    if (icon != nullptr)
    {
        // Moves the text right by half the icon's width, making room for the icon, which Draw puts
        // 4 pixels to the left of the text.
        layout.textX += icon->GetWidth() / 2;
    }
    // With slideOffset -20 the picture loses its top 20 rows and stays at baseY, so the tab
    // vanishes upwards. With 20 no rows are skipped, but it starts 20 pixels lower and shows 20
    // rows fewer, so it sinks behind a fixed bottom edge.
    const int clipTop = slideOffset < 0 ? -slideOffset : 0;
    const int visibleHeight = SlideDistance - std::abs(slideOffset);
    layout.imageX = xOffset + x;
    layout.imageY = baseY + slideOffset + clipTop;
    layout.imageClip = Rectangle(0, clipTop, TabClipWidth, visibleHeight);
    return layout;
}

void Tab::Draw()
{
    Draw(0, 0);
}

void Tab::Draw(double xOffset, double yOffset)
{
    // A tab without text draws nothing at all, its icon and pulse included.
    if (text.empty())
    {
        return;
    }
    const Color color = gTabColors.Pick(isClickable, isEnabled, isMouseDown, isMouseOver);
    const Layout layout = ComputeLayout(xOffset, yOffset);
    const int baseY = static_cast<int>(yOffset) + GetRowY();
    Image* image = GetImage();
    const int imageWidth = image != nullptr ? image->GetWidth() : 0;
    const int imageHeight = image != nullptr ? image->GetHeight() : 0;
    if (image != nullptr)
    {
        image->DrawClipped(Vector2(layout.imageX, layout.imageY), layout.imageClip, false, false, 1, Color::White);
    }
    // The text is cut to the visible part of the tab: a label wider than the tab does not spill over either side.
    if (gTabFont != nullptr)
    {
        DrawTextBetween(*gTabFont, text, Vector2(layout.textX, layout.textY), color, layout.imageX,
                        layout.imageX + layout.imageClip.width, baseY + layout.imageClip.y - layout.textY,
                        layout.imageClip.height);
    }
    if (icon != nullptr)
    {
        const double iconWidth = icon->GetWidth();
        const double iconHeight = icon->GetHeight();
        // How far the icon's top lies below the tab's top. With a picture 60 high and an icon 30
        // high it is 27; at slideOffset -40 the icon reaches 13 rows above the tab's top edge, so
        // these are skipped and the remaining 17 are drawn from baseY down.
        const double d = imageHeight - 3 - iconHeight;
        const int iconSkip = slideOffset < -d ? static_cast<int>(-slideOffset - d) : 0;
        const int cut = slideOffset > 0 ? slideOffset : iconSkip;
        icon->DrawClipped(
            Vector2(layout.textX - iconWidth - 4, baseY + slideOffset + iconSkip + imageHeight - 3 - iconHeight),
            Rectangle(0, iconSkip, iconWidth, static_cast<int>(iconHeight - cut)));
    }
    if (IsPulseVisible())
    {
        const Vector2 size = pulseAnimation->GetSize();
        pulseAnimation->Draw(Vector2((imageWidth - size.x) * 0.5 + xOffset + x + 1,
                                     (imageHeight - size.y) * 0.5 + baseY + 1));
    }
}

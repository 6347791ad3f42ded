// The bouncing arrows: click rectangles by direction, the bounce, the mouse and the drawing.
#include "ui/Arrow.h"

#include "foundation/AudioPlayer.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

#include <algorithm>

namespace
{

// Every Arrow shares these two pictures, and nothing here frees them. The constructor measures
// them once for the size and the click rectangle, while Draw looks them up again, so Initialize
// has to run before the first Arrow is built.
Image* gHorizontalArrow = nullptr;
Image* gVerticalArrow = nullptr;
StateColors gArrowColors;

// The skip arrow's pictures follow the same rule: SkipArrow's constructor measures some of them,
// so they must be set before one is built.
Image* gDoubleArrow = nullptr;
Image* gDoubleArrowInverted = nullptr;
Image* gFastForwardOff = nullptr;
Image* gSkipOff = nullptr;
Image* gFastForwardOn = nullptr;
Image* gSkipOn = nullptr;
StateColors gSkipArrowColors;

constexpr int BounceMilliseconds = 300;
// How far the click rectangle reaches past the image on each side across the direction.
constexpr int ClickMargin = 5;
// Between the icon and the double arrow.
constexpr int SkipArrowGap = 2;

// A missing picture counts as 0 pixels, so the size sums in the constructors need no null checks
// of their own.
int WidthOf(const Image* image)
{
    return image != nullptr ? image->GetWidth() : 0;
}

int HeightOf(const Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

// Decides both which picture an arrow uses and which coordinate its bounce offset moves.
bool IsVertical(ArrowDirection direction)
{
    return direction == ArrowDirection::Up || direction == ArrowDirection::Down;
}

// Up and Left bounce toward negative coordinates.
int BounceSign(ArrowDirection direction)
{
    return direction == ArrowDirection::Up || direction == ArrowDirection::Left ? -1 : 1;
}

// The mouse step both arrows share: nothing for an arrow that cannot be clicked now; true on a click, which plays
// the arrows' click sound.
bool ReadArrowMouse(bool isActive, const Rectangle& clickRect, bool& isMouseOver, bool& isMouseDown, bool& isClicked)
{
    // The flags are left as they were on this path, so callers clear them with Reset first when
    // the arrow is inactive.
    if (!isActive)
    {
        return false;
    }
    ReadMouseState(clickRect, isMouseOver, isMouseDown, isClicked);
    if (isClicked)
    {
        AudioPlayer::PlaySound("ButtonClick2");
    }
    return isClicked;
}

void DrawImage(const Image* image, Vector2 position, bool flipHorizontally, bool flipVertically, Color color)
{
    if (image != nullptr)
    {
        image->DrawFlipped(position, flipHorizontally, flipVertically, color);
    }
}

}

void Arrow::Initialize(Image* horizontalImage, Image* verticalImage)
{
    gHorizontalArrow = horizontalImage;
    gVerticalArrow = verticalImage;
    gArrowColors = StateColors();
}

// The click rectangle covers the whole path of the bounce, so the arrow can be hit at any moment
// of it. For a 24 by 20 picture at (100, 50) with a bounce of 10, Up gives (95, 40, 34, 30) and
// Down (95, 50, 34, 30): the same size, but Up starts higher because it moves toward smaller y.
Arrow::Arrow(int x, int y, ArrowDirection direction, int bounceDistance, bool isClickable)
    : x(x), y(y), direction(direction), bounceDistance(bounceDistance), isClickable(isClickable),
      bounceEase(0, BounceSign(direction) * bounceDistance, BounceMilliseconds)
{
    width = WidthOf(GetImage());
    height = HeightOf(GetImage());
    const int b = bounceDistance;
    switch (direction)
    {
    case ArrowDirection::Up:
        clickRect = Rectangle(x - ClickMargin, y - b, width + 2 * ClickMargin, height + b);
        break;
    case ArrowDirection::Down:
        clickRect = Rectangle(x - ClickMargin, y, width + 2 * ClickMargin, height + b);
        break;
    case ArrowDirection::Left:
        clickRect = Rectangle(x - b, y - ClickMargin, width + b, height + 2 * ClickMargin);
        break;
    case ArrowDirection::Right:
        clickRect = Rectangle(x, y - ClickMargin, width + b, height + 2 * ClickMargin);
        break;
    }
}

Image* Arrow::GetImage() const
{
    return IsVertical(direction) ? gVerticalArrow : gHorizontalArrow;
}

void Arrow::Update(int msDelta)
{
    bounceOffset = AdvanceBounce(bounceEase, msDelta);
    UpdateState();
}

void Arrow::UpdateState()
{
    if (!isClickable || !isEnabled)
    {
        // Clears the last hover or click, which would otherwise stay set for as long as the arrow
        // is inactive.
        Reset();
    }
    ReadArrowMouse(isClickable && isEnabled, clickRect, isMouseOver, isMouseDown, isClicked);
}

Vector2 Arrow::GetDrawPosition(double xOffset, double yOffset) const
{
    // The offsets move the picture only; the click rectangle stays where the constructor put it.
    Vector2 position(xOffset + x, yOffset + y);
    // A disabled arrow rests, though its bounce keeps time.
    if (isEnabled)
    {
        (IsVertical(direction) ? position.y : position.x) += bounceOffset;
    }
    return position;
}

void Arrow::Draw(double xOffset, double yOffset)
{
    const Color color = gArrowColors.Pick(isClickable, isEnabled, isMouseDown, isMouseOver);
    // The vertical picture points down and the horizontal one right; the others are mirrored.
    DrawImage(GetImage(), GetDrawPosition(xOffset, yOffset), direction == ArrowDirection::Left,
              direction == ArrowDirection::Up, color);
}

void Arrow::Draw(double xOffset)
{
    Draw(xOffset, 0);
}

void Arrow::Draw()
{
    Draw(0, 0);
}

// Leaves the bounce and isEnabled alone, so an arrow reset on every frame while disabled does not
// lose its place in the bounce.
void Arrow::Reset()
{
    isMouseOver = false;
    isMouseDown = false;
    isClicked = false;
}

void SkipArrow::Initialize(Image* doubleArrow, Image* doubleArrowInverted, Image* fastForwardOff, Image* skipOff,
                           Image* fastForwardOn, Image* skipOn)
{
    gDoubleArrow = doubleArrow;
    gDoubleArrowInverted = doubleArrowInverted;
    gFastForwardOff = fastForwardOff;
    gSkipOff = skipOff;
    gFastForwardOn = fastForwardOn;
    gSkipOn = skipOn;
    gSkipArrowColors = StateColors();
}

SkipArrow::SkipArrow(int x, int y, int bounceDistance, bool isClickable, bool isFastForward)
    : x(x), y(y), bounceDistance(bounceDistance), isClickable(isClickable), isFastForward(isFastForward),
      bounceEase(0, bounceDistance, BounceMilliseconds)
{
    // The size comes from the off icon alone, whatever icon is shown later. With a 30 pixel icon,
    // a 20 pixel double arrow and a bounce of 8, width is 30 + 20 + 2 = 52 and the click rectangle
    // is 60 wide.
    const Image* offIcon = isFastForward ? gFastForwardOff : gSkipOff;
    width = WidthOf(gDoubleArrow) + WidthOf(offIcon) + SkipArrowGap;
    height = std::max(HeightOf(gDoubleArrow), HeightOf(offIcon));
    clickRect = Rectangle(x, y, width + bounceDistance, height);
}

void SkipArrow::Update(int msDelta)
{
    bounceOffset = AdvanceBounce(bounceEase, msDelta);
    if (!isClickable || !isEnabled)
    {
        // This also clears isOn, so disabling the arrow switches skipping off, and enabling it
        // again does not bring it back.
        Reset();
    }
    // The click is consumed, so that nothing updated after this arrow sees it.
    if (ReadArrowMouse(isClickable && isEnabled, clickRect, isMouseOver, isMouseDown, isClicked))
    {
        isOn = !isOn;
        // isClicked already holds the click, so the owner can still read it after this.
        MouseHelper::ClearClick();
    }
}

Image* SkipArrow::GetIcon() const
{
    if (isFastForward)
    {
        return isOn ? gFastForwardOn : gFastForwardOff;
    }
    return isOn ? gSkipOn : gSkipOff;
}

void SkipArrow::Draw()
{
    const Color color = gSkipArrowColors.Pick(isClickable, isEnabled, isMouseDown, isMouseOver);
    const Image* icon = GetIcon();
    const Image* arrow = isOn ? gDoubleArrowInverted : gDoubleArrow;
    // The rectangle is as high as the taller picture, so both are centred on one line. With
    // heights of 36 and 21 the middle is 18, and the smaller picture starts 18 - 10 = 8 pixels
    // down, its half height being rounded down.
    const double middle = clickRect.height * 0.5;
    DrawImage(icon, Vector2(x, y + middle - HeightOf(icon) / 2), false, false, color);
    // Only the double arrow bounces; the icon beside it stays still. The width of the icon now
    // shown sets the start, so on and off icons of different widths shift the arrow.
    const double arrowX = x + WidthOf(icon) + SkipArrowGap + (isEnabled ? bounceOffset : 0);
    DrawImage(arrow, Vector2(arrowX, y + middle - HeightOf(arrow) / 2), false, false, color);
}

void SkipArrow::Reset()
{
    isMouseOver = false;
    isMouseDown = false;
    isClicked = false;
    isOn = false;
}

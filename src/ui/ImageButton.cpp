// The image button: its mouse state, its event and its three pictures.
#include "ui/ImageButton.h"

#include "foundation/AudioPlayer.h"
#include "foundation/Color.h"
#include "foundation/EventProviders.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

// Handles a button drawn from up to three owned pictures. Update reads the mouse into isMouseOver
// and isMouseDown and raises the click; the Draw overloads all end in the last one, which picks a
// picture from those flags. The normal picture alone sets the clickable size, whichever is shown.
ImageButton::ImageButton(std::unique_ptr<Image> normalImage, std::unique_ptr<Image> mouseOverImage,
                         std::unique_ptr<Image> mouseDownImage, int x, int y)
    : normalImage(std::move(normalImage)), mouseOverImage(std::move(mouseOverImage)),
      mouseDownImage(std::move(mouseDownImage)), x(x), y(y)
{
}

// The unique_ptr members need Image to be a complete type where they are destroyed, as it is here.
ImageButton::~ImageButton() = default;

Rectangle ImageButton::GetClickRect() const
{
    if (!normalImage)
    {
        return Rectangle(x, y, 0, 0);
    }
    return Rectangle(x, y, normalImage->GetWidth(), normalImage->GetHeight());
}

void ImageButton::Update(int)
{
    // Cleared before the enabled test, so a disabled button falls back to its normal picture.
    isMouseOver = false;
    isMouseDown = false;
    if (!isEnabled)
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

// Does not test isEnabled. Members are still used after the listeners return, so a listener must
// not destroy the button.
void ImageButton::Click()
{
    EventProviders::ImageButtonEventListeners.Raise(
        [this](ImageButtonEventListener& listener) { listener.OnImageButtonClicked(this); });
    AudioPlayer::PlaySound(clickSoundId);
}

Image* ImageButton::GetCurrentImage() const
{
    if (isMouseDown)
    {
        return mouseDownImage.get();
    }
    return isMouseOver ? mouseOverImage.get() : normalImage.get();
}

void ImageButton::Draw()
{
    Draw(Vector2(0, 0), 1);
}

void ImageButton::Draw(Vector2 offset)
{
    Draw(offset, 1);
}

void ImageButton::Draw(double opacity)
{
    Draw(Vector2(0, 0), opacity);
}

void ImageButton::Draw(Vector2 offset, double opacity)
{
    if (Image* image = GetCurrentImage())
    {
        // Disabling halves the colour, not the opacity.
        const double shade = isEnabled ? 1 : 0.5;
        image->DrawTinted(Vector2(x, y) + offset, Color(opacity, shade, shade, shade));
    }
}

bool ImageButton::IsReady() const
{
    for (const Image* image : {normalImage.get(), mouseOverImage.get(), mouseDownImage.get()})
    {
        // A null picture counts as ready, so it never holds the button back.
        if (image != nullptr && !image->IsReady())
        {
            return false;
        }
    }
    return true;
}

void ImageButton::Reset()
{
    isMouseOver = false;
    isMouseDown = false;
}

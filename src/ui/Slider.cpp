// The slider: dragging the thumb along the track, and drawing label, track and thumb at an opacity.
#include "ui/Slider.h"

#include "foundation/Color.h"
#include "foundation/Font.h"
#include "foundation/Image.h"
#include "shell/MouseHelper.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <cmath>

namespace
{

// Turns a mouse drag into a value from 0 to 1. Update sets thumbOffset and value from the mouse,
// SetValue sets both from a number, and Draw places the thumb by thumbOffset alone, so the two
// have to change together. The font and pictures are shared by all sliders.
Font* gSliderFont = nullptr;
Image* gTrackImage = nullptr;
Image* gThumbImage = nullptr;

// Where the track's left end and the thumb's top lie from the slider's position.
constexpr int TrackOffsetX = 17;
constexpr int TrackOffsetY = 38;

}

void Slider::Initialize(Font* font, Image* trackImage, Image* thumbImage)
{
    gSliderFont = font;
    gTrackImage = trackImage;
    gThumbImage = thumbImage;
}

Slider::Slider(const std::string& label, int x, int y) : label(label), x(x), y(y)
{
}

int Slider::TrackWidth()
{
    return gTrackImage != nullptr ? gTrackImage->GetWidth() : 0;
}

int Slider::ThumbHeight()
{
    return gThumbImage != nullptr ? gThumbImage->GetHeight() : 0;
}

int Slider::GetTrackX() const
{
    return x + TrackOffsetX;
}

int Slider::GetTrackY() const
{
    return y + TrackOffsetY;
}

void Slider::SetValue(double newValue)
{
    value = std::clamp(newValue, 0.0, 1.0);
    // Cut to whole pixels while value stays exact: 0.5 on a track 201 wide gives 100. Without a
    // track picture the offset is 0, so Initialize has to come first.
    thumbOffset = static_cast<int>(value * TrackWidth());
}

void Slider::Update(int)
{
    const Rectangle dragArea(GetTrackX(), GetTrackY(), TrackWidth(), ThumbHeight());
    const bool held = IsMouseButtonHeld();
    if (isDragging && !held)
    {
        isDragging = false;
        return;
    }
    // The area matters only for starting a drag. After that the mouse may leave it, and the clamp
    // below holds the thumb at the track's end.
    if (!isDragging)
    {
        if (!(held && MouseHelper::IsMouseDown(dragArea)))
        {
            return;
        }
        isDragging = true;
    }
    const int width = TrackWidth();
    thumbOffset = std::clamp(static_cast<int>(std::trunc(MouseHelper::GetMousePosition().x - GetTrackX())), 0, width);
    // A track without width has nowhere to move the value to.
    value = width > 0 ? static_cast<double>(thumbOffset) / width : value;
}

void Slider::Draw()
{
    Draw(1);
}

void Slider::Draw(double opacity)
{
    if (gSliderFont != nullptr)
    {
        gSliderFont->DrawTinted(label, Vector2(x, y), Color(opacity, 0, 0, 0));
    }
    const Color tint(opacity, 1, 1, 1);
    if (gTrackImage != nullptr)
    {
        // Centres the track on the thumb's height: a thumb 20 high and a track 8 high put it 10 -
        // 4 = 6 pixels lower.
        gTrackImage->DrawTinted(Vector2(GetTrackX(), GetTrackY() + ThumbHeight() / 2 - gTrackImage->GetHeight() / 2),
                                tint);
    }
    if (gThumbImage != nullptr)
    {
        gThumbImage->DrawTinted(Vector2(GetTrackX() + thumbOffset - gThumbImage->GetWidth() / 2, GetTrackY()), tint);
    }
}

void Slider::Reset()
{
    isDragging = false;
}

// The slider: only a held press drags, the thumb follows the mouse within the track, the value is clamped, and
// label, track and thumb are drawn where the layout puts them.
#include "ui/Slider.h"

#include "WidgetTestFixture.h"

namespace
{

// A track 200 pixels wide and 8 high, a thumb 20 by 32.
class SliderTest : public WidgetTest
{
protected:
    SliderTest() : track(SolidImage(200, 8, 0, 255, 0)), thumb(SolidImage(20, 32, 255, 0, 0)), slider("Music", 100, 50)
    {
        // The slider member is already built when this runs, so its constructor cannot rely on the
        // font or the pictures.
        Slider::Initialize(display.GetFont("HandwritingMediumFont"), track.get(), thumb.get());
    }
    // This body runs before the members are destroyed, so the shared pointers are cleared before
    // the two images behind them are freed.
    ~SliderTest() override { Slider::Initialize(nullptr, nullptr, nullptr); }

    std::unique_ptr<Image> track;
    std::unique_ptr<Image> thumb;
    Slider slider;
};

TEST_F(SliderTest, QuickClickOnTheTrackChangesNothing)
{
    // The click lands 217 - 117 = 100 pixels into the track, which would read as 0.5; starting
    // from 0.25 makes a wrongly taken click visible.
    slider.SetValue(0.25);
    mouse.Click(Vector2(217, 100));
    slider.Update(16);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_DOUBLE_EQ(slider.GetValue(), 0.25);
    mouse.Press(Vector2(217, 100));
    slider.Update(16);
    EXPECT_FALSE(slider.IsDragging()) << "a press is not a drag before the click limit";
    EXPECT_DOUBLE_EQ(slider.GetValue(), 0.25);
}

TEST_F(SliderTest, HeldPressDragsTheThumbToTheMouseAndClampsAtTheEnds)
{
    EXPECT_EQ(slider.GetTrackX(), 117);
    EXPECT_EQ(slider.GetTrackY(), 88);
    mouse.PressAndHold(Vector2(167, 100));
    slider.Update(16);
    ASSERT_TRUE(slider.IsDragging());
    EXPECT_EQ(slider.GetThumbOffset(), 50);
    EXPECT_DOUBLE_EQ(slider.GetValue(), 0.25);

    struct DragCase
    {
        double mouseX;
        int thumbOffset;
        double value;
    };
    // The offset is mouse x minus track x 117, held to 0 to 200: 20 gives -97 and so 0, 267 gives
    // 150 and 150 / 200 = 0.75, 900 gives 783 and so 200. The last case leaves the value at 1,
    // which the check after the release relies on.
    for (const DragCase& c : {DragCase{20, 0, 0}, DragCase{267, 150, 0.75}, DragCase{900, 200, 1}})
    {
        SCOPED_TRACE(c.mouseX);
        mouse.MoveTo(Vector2(c.mouseX, 300));  // the mouse may leave the track while dragging
        slider.Update(16);
        EXPECT_EQ(slider.GetThumbOffset(), c.thumbOffset);
        EXPECT_DOUBLE_EQ(slider.GetValue(), c.value);
    }
    mouse.Release();
    slider.Update(16);
    EXPECT_FALSE(slider.IsDragging());
    // At the track's left end a drag still going on would set the value to 0.
    mouse.MoveTo(Vector2(117, 100));
    slider.Update(16);
    EXPECT_DOUBLE_EQ(slider.GetValue(), 1);
}

TEST_F(SliderTest, SetValueIsClampedAndPlacesTheThumb)
{
    struct ValueCase
    {
        double given;
        double value;
        int thumbOffset;
    };
    // The thumb offset is cut to whole pixels, 0.333 * 200 = 66.6 to 66, but the value keeps its
    // full 0.333 and is not read back from the offset as 0.33.
    for (const ValueCase& c : {ValueCase{1.5, 1, 200}, ValueCase{-0.2, 0, 0}, ValueCase{0.333, 0.333, 66}})
    {
        SCOPED_TRACE(c.given);
        slider.SetValue(c.given);
        EXPECT_DOUBLE_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(slider.GetThumbOffset(), c.thumbOffset);
    }
}

TEST_F(SliderTest, DrawsTheTrackCentredOnTheThumbAndTheThumbCentredOnItsOffset)
{
    slider.SetValue(0.5);
    slider.Draw();
    // Track: from x 117, y 88 + 16 - 4 = 100, 8 rows. Thumb: x 117 + 100 - 10 = 207 to 226, y 88 to 119.
    EXPECT_EQ(display.PixelAt(117, 100), Rgb(0, 255, 0));
    EXPECT_EQ(display.PixelAt(316, 107), Rgb(0, 255, 0));
    EXPECT_EQ(display.PixelAt(117, 99), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(207, 88), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(226, 119), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(206, 88), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(227, 100), Rgb(0, 255, 0));
}

TEST_F(SliderTest, WithoutItsPicturesItDrawsNothingAndNeverDrags)
{
    Slider::Initialize(nullptr, nullptr, nullptr);
    mouse.PressAndHold(Vector2(117, 88));
    slider.Update(16);
    slider.Draw();
    EXPECT_DOUBLE_EQ(slider.GetValue(), 0);
    EXPECT_EQ(display.PixelAt(117, 88), Rgb(0, 0, 0));
}

}

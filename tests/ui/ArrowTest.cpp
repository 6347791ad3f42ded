// Arrows and skip arrows: click rectangles over the whole bounce, the bounce itself, disabled arrows grey and still,
// held presses, the click sound, and of two skip arrows under one click only the first toggles.
#include "ui/Arrow.h"

#include "WidgetTestFixture.h"

#include <string>
#include <vector>

namespace
{

// The horizontal picture (pointing right) 16 by 24 white, the vertical one (pointing down) 24 by 16 white.
class ArrowTest : public WidgetTest
{
protected:
    // Initialize takes bare pointers, so the fixture keeps the pictures alive for the whole test.
    // The call is static and an Arrow gets no picture of its own, so it has to run before the
    // tests draw or measure one.
    ArrowTest() : horizontal(SolidImage(16, 24, 255, 255, 255)), vertical(SolidImage(24, 16, 255, 255, 255))
    {
        Arrow::Initialize(horizontal.get(), vertical.get());
    }

    std::unique_ptr<Image> horizontal;
    std::unique_ptr<Image> vertical;
};

// The rectangle is the picture grown by the bounce along the direction and by 5 pixels on both
// sides across it. Right from (82, 99): x 82, width 16 + 10 = 26, y 99 - 5 = 94, height 24 + 10 =
// 34.
TEST_F(ArrowTest, ClickRectangleCoversTheBounceAndFivePixelsAcross)
{
    struct RectCase
    {
        ArrowDirection direction;
        Rectangle expected;
    };
    // Up and Left bounce towards smaller coordinates, so their rectangles start 10 earlier: y 99 -
    // 10 = 89 and x 82 - 10 = 72.
    const RectCase cases[] = {
        {ArrowDirection::Up, Rectangle(77, 89, 34, 26)},
        {ArrowDirection::Down, Rectangle(77, 99, 34, 26)},
        {ArrowDirection::Left, Rectangle(72, 94, 26, 34)},
        {ArrowDirection::Right, Rectangle(82, 94, 26, 34)},
    };
    for (const RectCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const Arrow arrow(82, 99, c.direction, 10, true);
        EXPECT_EQ(arrow.GetClickRect(), c.expected);
    }
}

// The way out speeds up: half its time gives a quarter of the distance, 10 x 0.5 x 0.5 = 2.5. The
// steps add up to 75, 150, 300 and 375 ms, and the last offset equals the first.
TEST_F(ArrowTest, BouncesAlongItsDirectionWithoutPause)
{
    Arrow down(100, 100, ArrowDirection::Down, 10, true);
    Arrow up(100, 100, ArrowDirection::Up, 10, true);
    struct BounceCase
    {
        int msDelta;
        double offset;  // of the down arrow; the up arrow's is its negative
    };
    // Full distance at 150 ms, back at 300 ms, and the next bounce starts at once.
    for (const BounceCase& c : {BounceCase{75, 2.5}, BounceCase{75, 10}, BounceCase{150, 0}, BounceCase{75, 2.5}})
    {
        down.Update(c.msDelta);
        up.Update(c.msDelta);
        EXPECT_DOUBLE_EQ(down.GetBounceOffset(), c.offset);
        EXPECT_DOUBLE_EQ(up.GetBounceOffset(), -c.offset);
    }
}

TEST_F(ArrowTest, DisabledArrowIsGreyStillAndDeafThoughItsBounceKeepsTime)
{
    Arrow arrow(100, 100, ArrowDirection::Down, 10, true);
    // At 150 ms the offset is the full 10, so the 16-pixel-high picture covers y 110 to 125
    // instead of 100 to 115.
    arrow.Update(150);
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(105, 110), Rgb(255, 255, 255));
    EXPECT_EQ(display.PixelAt(105, 105), Rgb(0, 0, 0)) << "drawn at the bottom of its bounce";

    display.Clear();
    arrow.isEnabled = false;
    mouse.Click(Vector2(105, 105));
    // A bounce restarted by disabling would stand near 0 here; the tolerance of 0.2 allows for the
    // one millisecond of the way back.
    arrow.Update(1);
    EXPECT_FALSE(arrow.isClicked || arrow.isMouseOver || arrow.isMouseDown);
    EXPECT_TRUE(sounds.Played().empty());
    EXPECT_NEAR(arrow.GetBounceOffset(), 10, 0.2) << "the bounce went on";
    arrow.Draw();
    // The picture is drawn at rest, y 100 to 115, although the offset is still about 10. White is
    // halved from 255 to 127.
    EXPECT_EQ(display.PixelAt(105, 100), Rgb(127, 127, 127));
    EXPECT_EQ(display.PixelAt(105, 116), Rgb(0, 0, 0));
}

TEST_F(ArrowTest, ArrowsThatCannotBeClickedNeverReact)
{
    // The last argument decides whether the arrow takes the mouse at all. It is separate from
    // isEnabled, which stays untouched here, so the picture keeps its full white.
    Arrow arrow(100, 100, ArrowDirection::Right, 10, false);
    mouse.Click(Vector2(105, 105));
    arrow.Update(16);
    EXPECT_FALSE(arrow.isClicked || arrow.isMouseOver || arrow.isMouseDown);
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(100, 100), Rgb(255, 255, 255)) << "not grey: it is not a disabled control";
}

TEST_F(ArrowTest, HoverPressAndClickByTheClickRules)
{
    Arrow arrow(100, 100, ArrowDirection::Left, 10, true);
    // The click rectangle is (90, 95, 26, 34), so this point counts although it lies outside the
    // picture at rest, which starts at (100, 100).
    mouse.MoveTo(Vector2(91, 96));
    arrow.Update(16);
    EXPECT_TRUE(arrow.isMouseOver);
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(101, 101), Rgb(255, 255, 0));

    // A button that is held down gives neither hover nor press, and letting it go over the arrow
    // afterwards is no click.
    mouse.PressAndHold(Vector2(91, 96));
    arrow.Update(16);
    EXPECT_FALSE(arrow.isMouseOver || arrow.isMouseDown);
    mouse.Release();
    arrow.Update(16);
    EXPECT_FALSE(arrow.isClicked);

    mouse.Click(Vector2(91, 96));
    arrow.Update(16);
    EXPECT_TRUE(arrow.isClicked);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick2"});
    EXPECT_TRUE(MouseHelper::IsClickedAnywhere()) << "an arrow leaves the click to others";
}

// Skip arrows: the icons 40 by 24 (fast-forward red off, green on; skip blue off, yellow on), the double arrows 28
// by 24 (white plain, grey-blue inverted).
class SkipArrowTest : public WidgetTest
{
protected:
    SkipArrowTest()
        : doubleArrow(SolidImage(28, 24, 255, 255, 255)), inverted(SolidImage(28, 24, 0, 0, 128)),
          fastForwardOff(SolidImage(40, 24, 255, 0, 0)), skipOff(SolidImage(40, 24, 0, 0, 255)),
          fastForwardOn(SolidImage(40, 24, 0, 255, 0)), skipOn(SolidImage(40, 24, 255, 255, 0))
    {
        // The six pictures have the same type, so the compiler cannot catch a swapped pair; the
        // distinct colours make one show up in the pixel checks.
        SkipArrow::Initialize(doubleArrow.get(), inverted.get(), fastForwardOff.get(), skipOff.get(),
                              fastForwardOn.get(), skipOn.get());
    }

    std::unique_ptr<Image> doubleArrow;
    std::unique_ptr<Image> inverted;
    std::unique_ptr<Image> fastForwardOff;
    std::unique_ptr<Image> skipOff;
    std::unique_ptr<Image> fastForwardOn;
    std::unique_ptr<Image> skipOn;
};

TEST_F(SkipArrowTest, OfTwoSkipArrowsUnderOneClickOnlyTheFirstToggles)
{
    SkipArrow first(100, 100, 8, true, false);
    SkipArrow second(100, 100, 8, true, false);
    // The width is icon 40 + gap 2 + double arrow 28 + bounce 8 = 78. Unlike Arrow, there is no
    // margin across the bounce.
    EXPECT_EQ(first.GetClickRect(), Rectangle(100, 100, 78, 24));
    mouse.Click(Vector2(110, 110));
    // The order of the Update calls decides who gets the click: the first arrow uses it up, so the
    // second and IsClickedAnywhere find none.
    first.Update(16);
    second.Update(16);
    EXPECT_TRUE(first.isOn);
    EXPECT_FALSE(second.isOn);
    EXPECT_FALSE(second.isClicked);
    EXPECT_FALSE(MouseHelper::IsClickedAnywhere());
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick2"});
    mouse.EndFrame();

    mouse.Click(Vector2(110, 110));
    first.Update(16);
    EXPECT_FALSE(first.isOn) << "the next click switches it off again";
}

TEST_F(SkipArrowTest, FastForwardArrowShowsItsOffPicturesUntilClicked)
{
    SkipArrow arrow(100, 100, 8, true, true);
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(105, 110), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(145, 110), Rgb(255, 255, 255));
    mouse.Click(Vector2(110, 110));
    // Zero milliseconds handle the click without moving the bounce, so column 145 still lies in
    // the double arrow that starts at 142.
    arrow.Update(0);
    display.Clear();
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(105, 110), Rgb(0, 255, 0));
    EXPECT_EQ(display.PixelAt(145, 110), Rgb(0, 0, 128));
}

TEST_F(SkipArrowTest, SkipArrowThatIsOffLimitsFallsBackToOff)
{
    SkipArrow arrow(100, 100, 8, true, false);
    mouse.Click(Vector2(110, 110));
    arrow.Update(16);
    ASSERT_TRUE(arrow.isOn);
    mouse.EndFrame();
    arrow.isEnabled = false;
    // The fall back to off happens in Update. The frame with the click has ended, so this is not a
    // second toggle.
    arrow.Update(16);
    EXPECT_FALSE(arrow.isOn);
    arrow.Draw();
    EXPECT_EQ(display.PixelAt(105, 110), Rgb(0, 0, 127)) << "the skip icon, grey-tinted";

    SkipArrow shown(300, 100, 8, false, true);
    mouse.Click(Vector2(310, 110));
    shown.Update(16);
    EXPECT_FALSE(shown.isOn || shown.isClicked);
}

TEST_F(SkipArrowTest, TheDoubleArrowBouncesRightOfTheIcon)
{
    SkipArrow arrow(100, 100, 8, false, true);
    arrow.Update(150);
    arrow.Draw();
    // Icon 100 to 139, gap 2, double arrow from 142 moved 8 to the right.
    EXPECT_EQ(display.PixelAt(149, 110), Rgb(0, 0, 0));
    // Columns 150 and 177 are the first and last of the 28-pixel picture; 149 is the last one the
    // bounce has left empty.
    EXPECT_EQ(display.PixelAt(150, 110), Rgb(255, 255, 255));
    EXPECT_EQ(display.PixelAt(177, 110), Rgb(255, 255, 255));
}

}

namespace
{

TEST_F(WidgetTest, ArrowsWithoutTheirPicturesDrawNothingAndStillBounce)
{
    // The pictures are shared static state, so the nulls also replace whatever was set before this
    // test.
    Arrow::Initialize(nullptr, nullptr);
    SkipArrow::Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Arrow arrow(100, 100, ArrowDirection::Up, 10, true);
    SkipArrow skip(200, 100, 8, true, true);
    // Only the margins remain: 5 + 0 + 5 across and 0 + 10 along the bounce, and for the skip
    // arrow 0 + 2 + 0 + 8 = 10 wide and 0 high.
    EXPECT_EQ(arrow.GetClickRect(), Rectangle(95, 90, 10, 10));
    EXPECT_EQ(skip.GetClickRect(), Rectangle(200, 100, 10, 0));
    arrow.Update(150);
    skip.Update(150);
    arrow.Draw();
    skip.Draw();
    EXPECT_DOUBLE_EQ(arrow.GetBounceOffset(), -10);
    EXPECT_EQ(display.PixelAt(100, 95), Rgb(0, 0, 0));
}

}

// The image button: event before sound, hover and press by the click rules, the three pictures, grey when disabled.
#include "ui/ImageButton.h"

#include "WidgetTestFixture.h"

#include <vector>

namespace
{

// Counts the sounds already played at the moment the event arrives. A count of 0 proves that the
// event came first, which the two lists alone could not show afterwards.
class ClickRecorder : public ImageButtonEventListener
{
public:
    void OnImageButtonClicked(ImageButton* sender) override
    {
        senders.push_back(sender);
        soundsAtEvent.push_back(sounds->Played().size());
    }
    // Not owned, and read without a check on every click, so the fixture sets it before it
    // registers the recorder.
    const testsupport::SoundLog* sounds = nullptr;
    std::vector<ImageButton*> senders;
    std::vector<size_t> soundsAtEvent;
};

class ImageButtonTest : public WidgetTest
{
protected:
    // The button covers x 200 to 299 and y 100 to 139. Its pictures are red when idle, green under
    // the mouse and blue when pressed.
    ImageButtonTest()
        : button(SolidImage(100, 40, 255, 0, 0), SolidImage(100, 40, 0, 255, 0), SolidImage(100, 40, 0, 0, 255), 200,
                 100)
    {
        recorder.sounds = &sounds;
        EventProviders::AddListener(EventProviders::ImageButtonEventListeners, &recorder);
    }

    ImageButton button;
    ClickRecorder recorder;
};

TEST_F(ImageButtonTest, ClickRaisesTheEventBeforeItsSound)
{
    struct SoundCase
    {
        const char* soundId;  // null: the default
        const char* expected;
    };
    // The default sound has to come first: the second case sets clickSoundId on the shared button,
    // and nothing sets it back.
    for (const SoundCase& c : {SoundCase{nullptr, "ButtonClick1"}, SoundCase{"ButtonClick4", "ButtonClick4"}})
    {
        SCOPED_TRACE(c.expected);
        if (c.soundId != nullptr)
        {
            button.clickSoundId = c.soundId;
        }
        recorder.senders.clear();
        recorder.soundsAtEvent.clear();
        sounds.Clear();
        // The last pixel inside the button, 200 + 99 and 100 + 39, so the click also checks the
        // far edges.
        mouse.Click(Vector2(299, 139));
        button.Update(16);
        ASSERT_EQ(recorder.senders, std::vector<ImageButton*>{&button});
        EXPECT_EQ(recorder.soundsAtEvent, std::vector<size_t>{0}) << "no sound before the event";
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{c.expected});
        // Ends the frame of this click, so the next case is triggered by its own.
        mouse.EndFrame();
    }
}

TEST_F(ImageButtonTest, DisabledOrMissedButtonRaisesNothing)
{
    // The button's last column is 299, so this click misses it on the right while its height is
    // right.
    mouse.Click(Vector2(301, 120));
    button.Update(16);
    mouse.EndFrame();
    button.isEnabled = false;
    // This point is inside the button, so only the disabled state can hold the event back.
    mouse.Click(Vector2(250, 120));
    button.Update(16);
    EXPECT_TRUE(recorder.senders.empty());
    EXPECT_TRUE(sounds.Played().empty());
    EXPECT_FALSE(button.IsMouseOver());
}

TEST_F(ImageButtonTest, PicturesFollowHoverAndPressButNotAHeldPress)
{
    mouse.MoveTo(Vector2(250, 120));
    button.Update(16);
    EXPECT_TRUE(button.IsMouseOver());
    button.Draw();
    EXPECT_EQ(display.PixelAt(250, 120), Rgb(0, 255, 0));

    mouse.Press(Vector2(250, 120));
    button.Update(16);
    EXPECT_TRUE(button.IsMouseDown());
    button.Draw();
    EXPECT_EQ(display.PixelAt(250, 120), Rgb(0, 0, 255));

    // One millisecond past the limit for a click, with the mouse still down on the button. Both
    // states are dropped, so the idle picture returns although the mouse has not moved.
    mouse.Advance(MouseHelper::ClickTimeLimitMilliseconds + 1);
    button.Update(16);
    EXPECT_FALSE(button.IsMouseDown());
    EXPECT_FALSE(button.IsMouseOver());
    button.Draw();
    EXPECT_EQ(display.PixelAt(250, 120), Rgb(255, 0, 0));
    mouse.Release();
    button.Update(16);
    EXPECT_TRUE(recorder.senders.empty()) << "a held press ends without a click";
}

TEST_F(ImageButtonTest, DrawsAtItsPlaceOffsetGreyWhenDisabledAndAtItsOpacity)
{
    // Shifted by (10, 5) the button covers x 210 to 309 and y 105 to 144. The four probes take its
    // first and last pixels and those just outside.
    button.Draw(Vector2(10, 5));
    EXPECT_EQ(display.PixelAt(209, 104), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(210, 105), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(309, 144), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(310, 145), Rgb(0, 0, 0));

    display.Clear();
    button.isEnabled = false;
    button.Draw();
    // Grey halves the red channel: 255 / 2 rounds down to 127.
    EXPECT_EQ(display.PixelAt(200, 100), Rgb(127, 0, 0));

    display.Clear();
    button.isEnabled = true;
    button.Draw(0.5);
    const uint32_t half = display.PixelAt(200, 100);
    // The top eight bits hold the opacity. Half of 255 is 127.5, so a small tolerance allows for
    // rounding either way.
    EXPECT_NEAR(static_cast<int>(half >> 24), 127, 2);
}

TEST_F(ImageButtonTest, MissingPicturesDrawNothingAndDoNotHoldTheScreenBack)
{
    // Only the pressed picture is given, which would cover (0, 0) to (9, 9) if the button could
    // ever be pressed.
    ImageButton empty(nullptr, nullptr, SolidImage(10, 10, 255, 255, 255), 0, 0);
    // Without a normal picture the button has no area to take the mouse.
    mouse.Press(Vector2(5, 5));
    empty.Update(16);
    EXPECT_FALSE(empty.IsMouseDown());
    // A missing picture must not count as one still being loaded, or a screen waiting for this
    // button would never start.
    EXPECT_TRUE(empty.IsReady());
    EXPECT_EQ(empty.GetCurrentImage(), nullptr);
    empty.Draw();
    EXPECT_EQ(display.PixelAt(0, 0), Rgb(0, 0, 0));
}

}

// Tabs: the slide and its clip, no input while sliding or hidden, the two click sounds, the pulse sound once per
// visible stretch, the pulse frames, the cursor, and the label cut to the tab.
#include "ui/Tab.h"

#include "case/AnimationManager.h"
#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "foundation/Font.h"
#include "foundation/Animation.h"

#include "WidgetTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Row tabs red, top tabs blue, both 183 by 38 like the real pictures.
class TabTest : public WidgetTest
{
protected:
    TabTest() : rowImage(SolidImage(183, 38, 255, 0, 0)), topImage(SolidImage(183, 38, 0, 0, 255))
    {
        // 325 and 502 are the y of the upper and lower row; top tabs lie at y 0. A tab takes its
        // size from the pictures, so 183 by 38 is also the click area.
        Tab::Initialize(325, 502, rowImage.get(), topImage.get(), display.GetFont("TabFont"));
        display.FinishTextures();
    }

    // The slide advances first, so Update decides about input with this frame's slide state.
    // EndFrame comes last because Update must still see the click of this frame.
    void Frame(Tab& tab, int msDelta)
    {
        tab.UpdateAnimation(msDelta);
        tab.Update(msDelta);
        mouse.EndFrame();
    }

    // Tab::Initialize gets only the plain pointers; the fixture owns the images, and the tabs are
    // locals of the tests, gone before these are freed.
    std::unique_ptr<Image> rowImage;
    std::unique_ptr<Image> topImage;
};

TEST_F(TabTest, SlidesOffTheNearestEdgeAndBack)
{
    struct SlideCase
    {
        TabPosition position;
        int halfway;
        int hidden;
        int halfwayBack;  // truncated toward zero, so not the mirror of halfway
    };
    // QuadraticEase over 300 ms: at 150 ms 75 % of the way, 38 * 0.75 = 28.5.
    for (const SlideCase& c : {SlideCase{TabPosition::Top, -28, -38, -9},
                               SlideCase{TabPosition::UpperRow, 28, 38, 9}, SlideCase{TabPosition::LowerRow, 28, 38, 9}})
    {
        SCOPED_TRACE(static_cast<int>(c.position));
        Tab tab(100, true, "EVIDENCE", false, c.position);
        tab.SetIsHidden(true, true);
        tab.UpdateAnimation(150);
        EXPECT_EQ(tab.GetSlideOffset(), c.halfway);
        tab.SetIsHidden(true, true);  // no change: the slide goes on
        // A restarted slide would stand halfway again here; the full 38 pixels show that the 300
        // ms ran on from the first call.
        tab.UpdateAnimation(150);
        EXPECT_EQ(tab.GetSlideOffset(), c.hidden);
        tab.UpdateAnimation(16);
        EXPECT_EQ(tab.GetSlideOffset(), c.hidden);
        // On the way back 38 - 28.5 = 9.5 pixels are left after 150 ms, cut to 9, or to -9 at the
        // top edge.
        tab.SetIsHidden(false, true);
        tab.UpdateAnimation(150);
        EXPECT_EQ(tab.GetSlideOffset(), c.halfwayBack);
        tab.UpdateAnimation(150);
        EXPECT_EQ(tab.GetSlideOffset(), 0);

        tab.SetIsHidden(true, false);
        tab.UpdateAnimation(0);
        EXPECT_EQ(tab.GetSlideOffset(), c.hidden) << "without animation the tab is out at once";
    }
}

TEST_F(TabTest, TheRowsGiveTheClickRectangleWhichNeverMoves)
{
    struct RowCase
    {
        TabPosition position;
        int rowY;
    };
    // A position outside the three rows, here 7, falls back to y 0 like a top tab.
    for (const RowCase& c : {RowCase{TabPosition::Top, 0}, RowCase{TabPosition::UpperRow, 325},
                             RowCase{TabPosition::LowerRow, 502}, RowCase{static_cast<TabPosition>(7), 0}})
    {
        Tab tab(777, true, "BACK", true, c.position);
        EXPECT_EQ(tab.GetRowY(), c.rowY);
        EXPECT_EQ(tab.GetClickRect(), Rectangle(777, c.rowY, 183, 38));
        // The rectangle stays put even when the tab is out, so a hit on it alone does not make a
        // click; the tab has to check its slide and hidden state as well.
        tab.SetIsHidden(true, false);
        tab.UpdateAnimation(0);
        EXPECT_EQ(tab.GetClickRect(), Rectangle(777, c.rowY, 183, 38));
    }
}

TEST_F(TabTest, SlidingOrHiddenTabsTakeNoInput)
{
    Tab tab(100, true, "PARTNER");
    tab.SetIsHidden(true, true);
    mouse.MoveTo(Vector2(150, 340));
    // The slide takes 300 ms: the first two frames reach 100 and then 200, and the 200 ms frame
    // below passes the end, so the second click meets a tab that is fully out.
    Frame(tab, 100);
    EXPECT_FALSE(tab.isMouseOver) << "sliding";
    mouse.Click(Vector2(150, 340));
    Frame(tab, 100);
    EXPECT_FALSE(tab.isClicked);
    Frame(tab, 200);
    mouse.Click(Vector2(150, 340));
    Frame(tab, 16);
    EXPECT_FALSE(tab.isClicked) << "hidden";

    tab.SetIsHidden(false, true);
    Frame(tab, 150);
    mouse.Click(Vector2(150, 340));
    Frame(tab, 16);
    EXPECT_FALSE(tab.isClicked) << "sliding back in";
    // 150 + 16 + 200 = 366 ms is past the 300 of the slide, so the next click is the first one
    // taken.
    Frame(tab, 200);
    mouse.Click(Vector2(150, 340));
    tab.Update(16);
    EXPECT_TRUE(tab.isClicked);
    // The list covers the whole test, so a single entry also shows that the three refused clicks
    // made no sound.
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"ButtonClick3"});
}

TEST_F(TabTest, CancelTabsAndOtherTabsClickWithTheirOwnSounds)
{
    struct SoundCase
    {
        bool isCancel;
        const char* ownSound;
        const char* expected;
    };
    // A sound set on the tab wins over the default; without one the cancel flag picks ButtonClick4
    // instead of ButtonClick3.
    for (const SoundCase& c : {SoundCase{false, "", "ButtonClick3"}, SoundCase{true, "", "ButtonClick4"},
                               SoundCase{true, "ButtonClick1", "ButtonClick1"}})
    {
        SCOPED_TRACE(c.expected);
        sounds.Clear();
        Tab tab(0, true, "CANCEL", c.isCancel, TabPosition::LowerRow);
        tab.clickSoundId = c.ownSound;
        mouse.Click(Vector2(10, 510));
        tab.Update(16);
        mouse.EndFrame();
        EXPECT_TRUE(tab.isClicked);
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{c.expected});
        EXPECT_EQ(tab.GetClickSoundId(), c.expected);
    }
}

TEST_F(TabTest, DisabledOrPlainTabsAndHeldPressesShowNothing)
{
    Tab label(100, false, "EVIDENCE");
    Tab tab(100, true, "EVIDENCE");
    tab.isEnabled = false;
    mouse.Click(Vector2(150, 340));
    label.Update(16);
    tab.Update(16);
    EXPECT_FALSE(label.isClicked || label.isMouseOver || label.isMouseDown);
    EXPECT_FALSE(tab.isClicked || tab.isMouseOver || tab.isMouseDown);
    // The click must be over before the tab is enabled again, or the checks below would see its
    // effect.
    mouse.EndFrame();

    tab.isEnabled = true;
    mouse.PressAndHold(Vector2(150, 340));
    tab.Update(16);
    EXPECT_FALSE(tab.isMouseDown);
    EXPECT_FALSE(tab.isMouseOver);
    mouse.Release();
    tab.Update(16);
    EXPECT_FALSE(tab.isClicked) << "a held press ends without a click";
    EXPECT_TRUE(sounds.Played().empty());
}

TEST_F(TabTest, HoverSetsTheNormalCursorUnlessThePartnerCursorIsAskedFor)
{
    Tab tab(100, true, "SAVE");
    // Update overwrites both cursor and text, so each round sets them anew. Talk is replaced by
    // Normal, FieldAbility is kept, and the text is cleared in both cases.
    for (CursorType requested : {CursorType::Talk, CursorType::FieldAbility})
    {
        MouseHelper::SetCursorType(requested);
        gMouseOverText = "Door";
        mouse.MoveTo(Vector2(150, 340));
        tab.Update(16);
        EXPECT_TRUE(tab.isMouseOver);
        EXPECT_EQ(MouseHelper::GetCursorType(),
                  requested == CursorType::FieldAbility ? CursorType::FieldAbility : CursorType::Normal);
        EXPECT_EQ(gMouseOverText, "");
    }
}

TEST_F(TabTest, AnEmptyTabDrawsNothingButStillTakesClicks)
{
    Tab tab(100, true);
    tab.Draw();
    EXPECT_EQ(display.PixelAt(150, 340), Rgb(0, 0, 0));
    mouse.Click(Vector2(150, 340));
    tab.Update(16);
    EXPECT_TRUE(tab.isClicked);
}

TEST_F(TabTest, TheSlideCutsThePictureAtTheScreenEdgeItLeavesBy)
{
    Tab top(100, true, "QUIT", false, TabPosition::Top);
    Tab row(400, true, "LOAD", false, TabPosition::UpperRow);
    // After 150 ms the offset is 28.5 cut to 28, which leaves 38 - 28 = 10 rows of each tab: y 0
    // to 9 at the top, y 353 to 362 in the row.
    for (Tab* tab : {&top, &row})
    {
        tab->SetIsHidden(true, true);
        tab->UpdateAnimation(150);
        tab->Draw();
    }
    // The top tab keeps its top edge at 0 and shows its last 10 rows; the row tab keeps its place, moved down 28.
    EXPECT_EQ(display.PixelAt(102, 0), Rgb(0, 0, 255));
    EXPECT_EQ(display.PixelAt(102, 9), Rgb(0, 0, 255));
    EXPECT_EQ(display.PixelAt(102, 10), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(402, 352), Rgb(0, 0, 0));
    EXPECT_EQ(display.PixelAt(402, 353), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(402, 362), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(402, 363), Rgb(0, 0, 0));
}

TEST_F(TabTest, ALabelWiderThanTheTabIsCutToIt)
{
    Tab tab(300, true, "A LABEL FAR TOO LONG FOR ANY ONE TAB OF THIS GAME", false, TabPosition::UpperRow);
    tab.Draw();
    bool textOutside = false;
    bool textInside = false;
    const std::vector<uint8_t> pixels = display.ReadPixels();
    // Outside the tab the screen is black, so any colour there is spilled text. Inside, only green
    // or blue counts, since the picture is pure red. textInside keeps the test from passing when
    // no label is drawn at all.
    for (int x = 0; x < 960; x++)
    {
        for (int y = 325; y < 363; y++)
        {
            const uint8_t* p = &pixels[(y * 960 + x) * 4];
            const bool inside = x >= 300 && x < 483;
            textOutside |= !inside && (p[0] | p[1] | p[2]) != 0;
            textInside |= inside && (p[1] != 0 || p[2] != 0);  // white text on the red picture
        }
    }
    EXPECT_TRUE(textInside);
    EXPECT_FALSE(textOutside);
}

TEST_F(TabTest, TheLongestLabelsFitTheirTabWithAMarginOnBothSides)
{
    // The game's longest tab texts and the sample case's longest speaker, as the tab font of common.dat draws them.
    const char* const labels[] = {"INSPECTOR MARLOW", "PRESENT EVIDENCE", "END INTERROGATION", "THE LAMPLIGHTER",
                                  "PRESS FOR INFO", "BACK TO TOPICS"};
    constexpr int Margin = 10;
    for (const char* label : labels)
    {
        SCOPED_TRACE(label);
        // Inside the tab picture's 3-pixel frame, 177 pixels are left for the text.
        EXPECT_LE(display.GetFont("TabFont")->GetWidth(label) + 2 * Margin, 177);

        // The labels are drawn at the same place; pixels left from a wider one would falsify the
        // edges of the next.
        display.Clear();
        Tab tab(300, true, label, false, TabPosition::UpperRow);
        tab.Draw();
        const std::vector<uint8_t> pixels = display.ReadPixels();
        int leftmost = 960;
        int rightmost = -1;
        for (int y = 325; y < 363; y++)
        {
            for (int x = 300; x < 483; x++)
            {
                const uint8_t* p = &pixels[(y * 960 + x) * 4];
                if (p[1] != 0 || p[2] != 0)  // white text on the red picture
                {
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                }
            }
        }
        // With no white pixel found the edges would stay at 960 and -1 and pass both checks below,
        // so this has to stop the test first.
        ASSERT_GE(rightmost, 0) << "the label is drawn";
        EXPECT_GE(leftmost, 300 + 3 + Margin);
        EXPECT_LE(rightmost, 300 + 183 - 3 - Margin);
    }
}

TEST_F(TabTest, AnIconStandsLeftOfTheTextItsBottom3PixelsAboveTheTabs)
{
    SpriteManager* shared = CommonCaseResources::GetInstance()->GetSpriteManager();
    shared->AddImage("TestTabIcon", SolidImage(20, 20, 255, 255, 0));
    shared->AddSprite("TestTabIconSprite", "TestTabIcon", Rectangle(0, 0, 20, 20));
    Tab tab(100, true, "SAVE");
    tab.icon = shared->GetSpriteFromId("TestTabIconSprite");
    tab.Draw();
    // The text moves right by half the icon; the icon ends 4 pixels before it.
    const int textX = 100 + 3 + 177 / 2 - display.GetFont("TabFont")->GetWidth("SAVE") / 2 + 10;
    const uint32_t yellow = Rgb(255, 255, 0);
    // The icon covers 20 columns, textX - 24 to textX - 5, and rows 15 to 34 of the tab's 38, so
    // rows 35 to 37 stay free below it.
    EXPECT_EQ(display.PixelAt(textX - 24, 325 + 15), yellow);
    EXPECT_EQ(display.PixelAt(textX - 5, 325 + 34), yellow);
    EXPECT_EQ(display.PixelAt(textX - 24, 325 + 35), Rgb(255, 0, 0));
    EXPECT_EQ(display.PixelAt(textX - 25, 325 + 20), Rgb(255, 0, 0));

    // 30 ms into the slide the tab is 7 pixels down: the icon moves with it and loses as many rows at its bottom.
    display.Clear();
    tab.SetIsHidden(true, true);
    // 38 * (1 - 0.9 * 0.9) = 7.22, cut to 7. The icon would now cover rows 22 to 41 but ends at 34
    // as before, so 13 of its 20 rows remain.
    tab.UpdateAnimation(30);
    ASSERT_EQ(tab.GetSlideOffset(), 7);
    tab.Draw();
    EXPECT_EQ(display.PixelAt(textX - 24, 325 + 7 + 15), yellow);
    EXPECT_EQ(display.PixelAt(textX - 24, 325 + 34), yellow);
    EXPECT_NE(display.PixelAt(textX - 24, 325 + 35), yellow);
}

TEST_F(TabTest, PulseSoundPlaysOncePerVisibleStretch)
{
    Tab tab(100, true, "PARTNER", false, TabPosition::UpperRow, true);
    Frame(tab, 16);
    EXPECT_EQ(sounds.Count("TabPulse"), 0) << "not pulsing";
    tab.SetIsPulsing(true);
    // 100 frames of 16 ms make 1600 ms, past the loop of 33 frames of 42 ms, so a sound tied to
    // the loop start would be counted twice.
    for (int i = 0; i < 100; i++)
    {
        Frame(tab, 16);  // longer than one 1386 ms loop
    }
    EXPECT_EQ(sounds.Count("TabPulse"), 1);

    tab.SetIsHidden(true, false);
    // This frame runs while the tab is hidden, which ends the visible stretch and lets the sound
    // play again later.
    Frame(tab, 16);
    tab.SetIsHidden(false, true);
    Frame(tab, 100);
    EXPECT_EQ(sounds.Count("TabPulse"), 1) << "not while sliding in";
    Frame(tab, 200);
    Frame(tab, 16);
    EXPECT_EQ(sounds.Count("TabPulse"), 2);

    tab.isEnabled = false;
    Frame(tab, 16);
    tab.isEnabled = true;
    tab.UpdateState();
    EXPECT_EQ(sounds.Count("TabPulse"), 3) << "UpdateState plays it too";
    tab.UpdateState();
    EXPECT_EQ(sounds.Count("TabPulse"), 3);
}

TEST_F(TabTest, PulseFramesAdvanceOnlyWithUpdateAndRestartWhenSwitchedOn)
{
    Tab tab(100, true, "PARTNER", false, TabPosition::UpperRow, true);
    Animation* pulse = tab.GetPulseAnimation();
    ASSERT_NE(pulse, nullptr);
    ASSERT_EQ(pulse->GetFrames().size(), 33u);
    EXPECT_EQ(pulse->GetFrames()[32]->GetSpriteId(), "__TabPulseSprite32");
    EXPECT_EQ(pulse->GetFrames()[0]->GetDuration(), 42);

    tab.SetIsPulsing(true);
    EXPECT_EQ(pulse->GetFrameIndex(), 0);
    // UpdateState takes no time span and leaves the frame alone; Update moves it, here one frame
    // for each 42 ms.
    for (int i = 0; i < 5; i++)
    {
        tab.UpdateState();
    }
    EXPECT_EQ(pulse->GetFrameIndex(), 0);
    tab.Update(42);
    tab.Update(42);
    EXPECT_EQ(pulse->GetFrameIndex(), 2);
    tab.SetIsPulsing(true);
    EXPECT_EQ(pulse->GetFrameIndex(), 2) << "no change, no restart";
    // The restart needs a real change from off to on; setting true twice, as above, keeps frame 2.
    tab.SetIsPulsing(false);
    tab.SetIsPulsing(true);
    EXPECT_EQ(pulse->GetFrameIndex(), 0);
    EXPECT_TRUE(tab.IsPulseVisible());
    tab.isEnabled = false;
    EXPECT_FALSE(tab.IsPulseVisible());
}

TEST_F(TabTest, PulseAnimationsAreNumberedOverTheRun)
{
    AnimationManager* animations = CommonCaseResources::GetInstance()->GetAnimationManager();
    Tab first(0, true, "A", false, TabPosition::Top, true);
    Tab second(200, true, "B", false, TabPosition::Top, true);
    int firstNumber = 0;
    // Tabs built by earlier tests may have used up numbers, so the first tab's own is searched by
    // comparing pointers, and the second must hold the next one. 0 means not found.
    for (int n = 1; n < 1000 && firstNumber == 0; n++)
    {
        if (animations->GetAnimationFromId("PulseAnimation" + std::to_string(n)) == first.GetPulseAnimation())
        {
            firstNumber = n;
        }
    }
    ASSERT_GT(firstNumber, 0);
    EXPECT_EQ(animations->GetAnimationFromId("PulseAnimation" + std::to_string(firstNumber + 1)),
              second.GetPulseAnimation());
}

// After the release at shut-down a tab still built or drawn shows nothing of the freed pictures or font.
TEST_F(TabTest, AfterTheReleaseATabDrawsNothing)
{
    Tab shown(100, true, "EVIDENCE");
    shown.Draw();
    ASSERT_EQ(display.PixelAt(101, 330), Rgb(255, 0, 0));

    Tab::Release();
    display.Clear();
    shown.Draw();
    // One tab from before the release and one built after it are both drawn; the points at y 2 and
    // 20 lie in the top tab, those at 330 and 350 in the row tab.
    Tab madeAfter(100, true, "EVIDENCE", false, TabPosition::Top);
    madeAfter.Draw();
    for (int x = 100; x < 283; x += 4)
    {
        for (int y : {2, 20, 330, 350})
        {
            ASSERT_EQ(display.PixelAt(x, y), Rgb(0, 0, 0)) << x << ", " << y;
        }
    }
}

TEST_F(TabTest, WithoutPicturesOrFontATabDrawsNothingAndStillWorks)
{
    Tab::Initialize(325, 502, nullptr, nullptr, nullptr);
    Tab tab(100, true, "EVIDENCE", false, TabPosition::UpperRow, true);
    tab.SetIsPulsing(true);
    tab.Update(16);
    tab.Draw();
    // The position is kept, but without a picture width and height are 0.
    EXPECT_EQ(tab.GetClickRect(), Rectangle(100, 325, 0, 0));
    EXPECT_EQ(display.PixelAt(101, 326), Rgb(0, 0, 0));
}

}

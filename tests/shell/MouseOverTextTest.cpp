// A mouse-over text's fades and slides, and its placement beside the cursor near the screen's edges.
#include "shell/MouseOverText.h"

#include "foundation/Display.h"

#include <gtest/gtest.h>

namespace
{

TEST(MouseOverTextTest, DropsInAndFadesInOver250Milliseconds)
{
    MouseOverText text("Lighthouse");
    EXPECT_EQ(text.GetOpacity(), 0.0);
    EXPECT_EQ(text.GetSlideOffset(), -25.0);
    // Opacity grows linearly with time, 100 / 250 = 0.4, while the slide eases out, so only 9 of
    // its 25 pixels are left by now.
    text.Update(100);
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 0.4);
    // Quadratic: 1 - (1 - 0.4)^2 of the way.
    EXPECT_DOUBLE_EQ(text.GetSlideOffset(), -25.0 + 25.0 * 0.64);
    // The updates now add up to 300 milliseconds, past the 250 of the fade, so both values have to
    // stop at their ends instead of overshooting.
    text.Update(200);
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(text.GetSlideOffset(), 0.0);
    text.Update(1000);
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 1.0);
    EXPECT_FALSE(text.IsFinished());
}

// A fade-out lasts opacity times 250 milliseconds: begun at 0.4 it takes 100, which the two
// updates of 50 use up exactly.
TEST(MouseOverTextTest, FadesOutInAsLongAsItHadFadedIn)
{
    MouseOverText text("Lighthouse");
    text.Update(100);
    text.BeginFadeOut();
    EXPECT_TRUE(text.IsFadingOut());
    // The values stay where they were when the fade-out began.
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(text.GetSlideOffset(), -9.0);
    text.Update(50);
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 0.2);
    EXPECT_FALSE(text.IsFinished());
    text.Update(50);
    EXPECT_TRUE(text.IsFinished());
    EXPECT_DOUBLE_EQ(text.GetOpacity(), 0.0);
    // It sank by opacity times 25 pixels.
    EXPECT_DOUBLE_EQ(text.GetSlideOffset(), -9.0 + 0.4 * 25.0);
}

TEST(MouseOverTextTest, FullyShownTextTakes250MillisecondsToGo)
{
    MouseOverText text("Lighthouse");
    // The 150 milliseconds beyond the fade-in must not be saved up and lengthen the fade-out.
    text.Update(400);
    text.BeginFadeOut();
    text.Update(249);
    EXPECT_FALSE(text.IsFinished());
    text.Update(1);
    EXPECT_TRUE(text.IsFinished());
    EXPECT_DOUBLE_EQ(text.GetSlideOffset(), 25.0);
}

// A fade-out from opacity 0 has no time to run, yet BeginFadeOut does not finish the text itself:
// the next Update does, even one of 0 milliseconds.
TEST(MouseOverTextTest, TextThatNeverFadedInGoesAtTheNextUpdate)
{
    MouseOverText text("Lighthouse");
    text.BeginFadeOut();
    EXPECT_FALSE(text.IsFinished());
    text.Update(0);
    EXPECT_TRUE(text.IsFinished());
    EXPECT_EQ(text.GetOpacity(), 0.0);
}

struct PlacementCase
{
    const char* name;
    Vector2 cursor;
    Vector2 cursorSize;
    int width;
    int height;
    Vector2 expected;
};

// Worked for a 960 by 540 screen. A text 20 high under a cursor at y 470 would end at 500 + 20 =
// 520, past 497, so it goes above, to 470 - 20 = 450. With the cursor at 530 even that ends at
// 530, so it is set to 497 - 20 = 477. The odd width 101 is halved to 50.
const PlacementCase placementCases[] = {
    {"centred under the cursor", {400, 100}, {30, 30}, 101, 20, {400 + 15 - 50, 130}},
    {"ends 5 pixels before the right edge", {950, 100}, {30, 30}, 100, 20, {855, 130}},
    {"starts at x 5 near the left edge", {0, 100}, {30, 30}, 100, 20, {5, 130}},
    {"above the cursor when it would pass y 497", {400, 470}, {30, 30}, 100, 20, {365, 450}},
    {"exactly at y 497 stays below", {400, 447}, {30, 30}, 100, 20, {365, 477}},
    {"at the bottom when above is still too low", {400, 530}, {30, 30}, 100, 20, {365, 477}},
    {"door cursor is 40 wide", {400, 100}, {40, 40}, 100, 20, {370, 140}},
    {"no cursor size", {400, 100}, {0, 0}, 100, 20, {350, 100}},
};

TEST(MouseOverTextTest, PlacementKeepsTheTextOnTheScreen)
{
    gScreenWidth = 960;
    gScreenHeight = 540;
    for (const PlacementCase& c : placementCases)
    {
        SCOPED_TRACE(c.name);
        MouseOverText text("x");
        // The whole fade-in brings the slide offset to 0, so the expected places hold no offset.
        text.Update(250);
        EXPECT_EQ(text.Place(c.cursor, c.cursorSize, c.width, c.height), c.expected);
    }
}

TEST(MouseOverTextTest, FadingTextKeepsItsHeightAndFollowsTheCursorAcross)
{
    gScreenWidth = 960;
    gScreenHeight = 540;
    MouseOverText text("x");
    text.Update(250);
    EXPECT_EQ(text.Place({400, 100}, {30, 30}, 100, 20), Vector2(365, 130));
    text.BeginFadeOut();
    text.Update(125);
    const double slide = text.GetSlideOffset();
    EXPECT_GT(slide, 0.0);
    // Across, the text is centred anew: 200 + 15 - 50 = 165. Its height stays at the 130 of the
    // earlier Place call, not the 330 this cursor would give, and only the slide is added.
    EXPECT_EQ(text.Place({200, 300}, {30, 30}, 100, 20), Vector2(165, 130 + slide));
}

TEST(MouseOverTextTest, SlideOffsetMovesTheTextWhileItDropsIn)
{
    gScreenWidth = 960;
    gScreenHeight = 540;
    MouseOverText text("x");
    // Without an Update the offset is still -25, so the text is at 130 - 25 = 105.
    EXPECT_EQ(text.Place({400, 100}, {30, 30}, 100, 20), Vector2(365, 105));
}

}

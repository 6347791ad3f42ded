// Mouse scripts through the click, double-click and hold rules; the rectangle and polygon tests; the fullscreen mapping.
#include "shell/MouseHelper.h"

#include "foundation/Clock.h"
#include "foundation/Display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Play turns these into calls to UpdateState. They differ in the button state and the window flag
// they pass on.
enum class Event
{
    Move,
    Press,
    Release,
    Leave,
    Enter,
    // A frame without an event: only the per-frame expiry runs.
    Frame,
};

// One frame: at the given time an event arrives (as the main loop passes it on), the frame's update runs, the
// state is checked, and the frame's click and double click are forgotten.
struct Step
{
    // Counted from the start of the script, not from the previous step, and it must not decrease
    // within a script.
    uint64_t atMilliseconds;
    Event event;
    // The position in window pixels. A Frame step passes no position on, so its coordinates only
    // tell the reader where the mouse already is.
    int x;
    int y;
    // "C" clicked, "D" double-clicked, "H" held, "A" held after a double click, "-" none of them.
    const char* expected;
};

// The steps of one script build on each other's state; nothing carries over to the next script.
struct MouseScript
{
    const char* name;
    std::vector<Step> steps;
};

// The limits belong to the allowed side: 3 and 4 pixels apart is a distance of exactly 5 and still
// a click, and releases at 100 and 350 ms are exactly 250 apart and still a double click. A double
// click also closes its window, so a third quick click counts as a plain one again.
const MouseScript mouseScripts[] = {
    {"press and release 200 ms and exactly 5.0 pixels apart is a click",
     {{0, Event::Move, 100, 100, "-"}, {0, Event::Press, 100, 100, "-"}, {200, Event::Release, 103, 104, "C"}}},
    {"a release 251 ms after the press is no click; held from the first frame after 250 ms",
     {{0, Event::Press, 100, 100, "-"},
      {250, Event::Frame, 100, 100, "-"},
      {251, Event::Frame, 100, 100, "H"},
      {251, Event::Release, 100, 100, "-"}}},
    {"moving 6 pixels away and back ends the candidate",
     {{0, Event::Press, 100, 100, "-"},
      {50, Event::Move, 106, 100, "H"},
      {60, Event::Move, 100, 100, "H"},
      {100, Event::Release, 100, 100, "-"}}},
    {"a second click released within 250 ms of the first release is a double click, not a click",
     {{0, Event::Press, 10, 10, "-"},
      {100, Event::Release, 10, 10, "C"},
      {200, Event::Press, 10, 10, "-"},
      {350, Event::Release, 10, 10, "D"},
      {400, Event::Press, 10, 10, "-"},
      {450, Event::Release, 10, 10, "C"}}},
    {"two clicks whose releases are 300 ms apart are two clicks",
     {{0, Event::Press, 10, 10, "-"},
      {50, Event::Release, 10, 10, "C"},
      {340, Event::Press, 10, 10, "-"},
      {350, Event::Release, 10, 10, "C"}}},
    {"a hold that begins in the double-click window is held after a double click",
     {{0, Event::Press, 10, 10, "-"},
      {50, Event::Release, 10, 10, "C"},
      {100, Event::Press, 10, 10, "-"},
      {350, Event::Frame, 10, 10, "-"},
      {351, Event::Frame, 10, 10, "A"},
      {2000, Event::Frame, 10, 10, "A"},
      {2100, Event::Release, 10, 10, "-"},
      // The window closed with that release: the next click is a plain click.
      {2150, Event::Press, 10, 10, "-"},
      {2200, Event::Release, 10, 10, "C"}}},
    {"a hold after the double-click window closed is a plain hold",
     {{0, Event::Press, 10, 10, "-"},
      {50, Event::Release, 10, 10, "C"},
      {301, Event::Press, 10, 10, "-"},
      {552, Event::Frame, 10, 10, "H"}}},
    {"leaving the window during a candidate completes the click at the last position",
     {{0, Event::Move, 200, 200, "-"},
      {0, Event::Press, 200, 200, "-"},
      {20, Event::Move, 202, 200, "-"},
      {50, Event::Leave, 202, 200, "C"}}},
    {"a hold that leaves the screen is no longer held",
     {{0, Event::Press, 950, 10, "-"},
      {300, Event::Frame, 950, 10, "H"},
      {310, Event::Move, 970, 10, "-"},
      {320, Event::Move, 940, 10, "H"}}},
};

class MouseHelperTest : public ::testing::Test
{
protected:
    // The mouse state and the letterbox values are global, so they are set to a plain unscaled
    // window before each test and put back afterwards for whatever runs next.
    void SetUp() override
    {
        gIsFullscreen = false;
        gScreenScale = 1.0;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
        MouseHelper::Init();
    }
    void TearDown() override
    {
        gIsFullscreen = false;
        gScreenScale = 1.0;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
        MouseHelper::Init();
    }

    // Plays an event as the main loop does: window events and motions pass on the stored button state.
    void Play(const Step& step)
    {
        switch (step.event)
        {
        case Event::Move:
            MouseHelper::UpdateState(buttonDown, step.x, step.y, true);
            break;
        case Event::Press:
            // Remembered because a later Move must report the button as still down; otherwise
            // moving the mouse would look like a release.
            buttonDown = true;
            MouseHelper::UpdateState(true, step.x, step.y, true);
            break;
        case Event::Release:
            buttonDown = false;
            MouseHelper::UpdateState(false, step.x, step.y, true);
            break;
        case Event::Leave:
            // Leaving reports the button as up, so a press that is still a click candidate is
            // completed, and a later Enter does not bring the button back.
            buttonDown = false;
            MouseHelper::UpdateState(false, step.x, step.y, false);
            break;
        case Event::Enter:
            MouseHelper::UpdateState(buttonDown, step.x, step.y, true);
            break;
        case Event::Frame:
            break;
        }
    }

    // The letters are joined, so two states at once give a text such as "CD". That matches no
    // expected value and a wrong overlap fails the step.
    static std::string State()
    {
        std::string state;
        if (MouseHelper::IsClickedAnywhere())
        {
            state += "C";
        }
        if (MouseHelper::IsDoubleClickedAnywhere())
        {
            state += "D";
        }
        if (MouseHelper::IsMouseHeld())
        {
            state += "H";
        }
        if (MouseHelper::IsMouseHeldAfterDoubleClick())
        {
            state += "A";
        }
        return state.empty() ? "-" : state;
    }

    // Moves to the point with the button up before pressing, so the press starts there. The clock
    // does not advance, and the click stays set until ClearClick; a second call without advancing
    // the clock therefore gives a double click.
    void Click(int x, int y)
    {
        MouseHelper::UpdateState(false, x, y, true);
        MouseHelper::UpdateState(true, x, y, true);
        MouseHelper::UpdateState(false, x, y, true);
    }

    // Time stands still unless a test sets or advances it, which makes limits of a single
    // millisecond testable.
    Clock::ScopedFakeClock clock{10000};
    bool buttonDown = false;
};

TEST_F(MouseHelperTest, ScriptsFollowTheClickDoubleClickAndHoldRules)
{
    for (const MouseScript& script : mouseScripts)
    {
        SCOPED_TRACE(script.name);
        // A button still held or a double-click window still open from the previous script would
        // change the first steps of this one, and the clock goes back to the same start.
        MouseHelper::Init();
        buttonDown = false;
        clock.Set(10000);
        for (size_t i = 0; i < script.steps.size(); ++i)
        {
            const Step& step = script.steps[i];
            clock.Set(10000 + step.atMilliseconds);
            Play(step);
            // Runs after the event, so the expiry rules see the state that the event has just
            // produced.
            MouseHelper::Update();
            EXPECT_EQ(State(), step.expected) << "step " << i << " at " << step.atMilliseconds << " ms";
            // A click lasts for one frame and is forgotten here. A hold is not cleared, so its
            // letter has to appear in each step for as long as it lasts.
            MouseHelper::ClearClick();
            MouseHelper::ClearDoubleClick();
        }
    }
}

TEST_F(MouseHelperTest, LeavingTheWindowIsRemembered)
{
    MouseHelper::UpdateState(false, 10, 10, true);
    EXPECT_TRUE(MouseHelper::IsMouseInWindow());
    // Same position and button as before; only the window flag differs.
    MouseHelper::UpdateState(false, 10, 10, false);
    EXPECT_FALSE(MouseHelper::IsMouseInWindow());
}

TEST_F(MouseHelperTest, RectangleTestsIncludeTheEdges)
{
    // The point is the bottom right corner of the rectangle below, so both far edges are tested at
    // once. The variants with halves lie just short of it or just past it, and the rectangle
    // without a size still contains its own corner.
    Click(100, 20);
    const Rectangle rectangle(0, 0, 100, 20);
    EXPECT_TRUE(MouseHelper::IsClicked(rectangle));
    EXPECT_TRUE(MouseHelper::IsMouseInRect(rectangle));
    EXPECT_FALSE(MouseHelper::IsClicked(Rectangle(0, 0, 99.5, 20)));
    EXPECT_FALSE(MouseHelper::IsClicked(Rectangle(0, 0, 100, 19.5)));
    EXPECT_TRUE(MouseHelper::IsClicked(Rectangle(100, 20, 0, 0)));
    EXPECT_FALSE(MouseHelper::IsClicked(Rectangle(100.5, 0, 10, 30)));
    // In the frame of a click nothing is "over", also not the rectangle under the mouse.
    EXPECT_FALSE(MouseHelper::IsMouseOver(rectangle));
    // The button is already up again after the click, so this is false for a different reason than
    // the line above.
    EXPECT_FALSE(MouseHelper::IsMouseDown(rectangle));

    MouseHelper::ClearClick();
    EXPECT_FALSE(MouseHelper::IsClicked(rectangle));
    EXPECT_TRUE(MouseHelper::IsMouseOver(rectangle));

    // With the button held the rectangle is "down" and no longer "over"; the two exclude each
    // other.
    MouseHelper::UpdateState(true, 50, 10, true);
    EXPECT_TRUE(MouseHelper::IsMouseDown(rectangle));
    EXPECT_FALSE(MouseHelper::IsMouseOver(rectangle));
}

TEST_F(MouseHelperTest, DoubleClickQueriesNeedTheDoubleClickInside)
{
    Click(30, 30);
    // Forgets the first click but leaves the double-click window open, so the second one at the
    // same clock time becomes a double click.
    MouseHelper::ClearClick();
    Click(30, 30);
    EXPECT_TRUE(MouseHelper::IsDoubleClicked(Rectangle(20, 20, 20, 20)));
    EXPECT_FALSE(MouseHelper::IsDoubleClicked(Rectangle(40.5, 20, 20, 20)));
    // The second click is reported as a double click only, not as a click as well.
    EXPECT_FALSE(MouseHelper::IsClicked(Rectangle(20, 20, 20, 20)));
    MouseHelper::ClearDoubleClick();
    EXPECT_FALSE(MouseHelper::IsDoubleClickedAnywhere());
}

struct PolygonCase
{
    int x;
    int y;
    bool inside;
};

// The square (0, 0) to (10, 10): a left or top edge is outside, a right or bottom edge inside.
const PolygonCase polygonCases[] = {
    {5, 5, true}, {10, 5, true}, {0, 5, false}, {15, 5, false}, {5, 15, false}, {5, 0, false}, {5, 10, true},
};

TEST_F(MouseHelperTest, PolygonTestsFollowTheEdgeRules)
{
    // With these rules a point on an edge shared by two squares side by side belongs to one of
    // them: (10, 5) is in this square, but would be outside one that starts at x = 10. The
    // rectangle tests, in contrast, include all edges.
    const Polygon square({Vector2(0, 0), Vector2(10, 0), Vector2(10, 10), Vector2(0, 10)});
    for (const PolygonCase& c : polygonCases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        MouseHelper::Init();
        MouseHelper::UpdateState(false, c.x, c.y, true);
        EXPECT_EQ(MouseHelper::IsMouseInPolygon(square), c.inside);
        EXPECT_EQ(MouseHelper::IsMouseOverPolygon(square), c.inside);
        EXPECT_FALSE(MouseHelper::IsMouseDownOnPolygon(square));

        MouseHelper::UpdateState(true, c.x, c.y, true);
        EXPECT_EQ(MouseHelper::IsMouseDownOnPolygon(square), c.inside);
        EXPECT_FALSE(MouseHelper::IsMouseOverPolygon(square));
        // Releasing at the same point and time completes a click, and in the frame of a click
        // nothing counts as "over", even for a point inside.
        MouseHelper::UpdateState(false, c.x, c.y, true);
        EXPECT_EQ(MouseHelper::IsPolygonClicked(square), c.inside);
        EXPECT_FALSE(MouseHelper::IsMouseOverPolygon(square));
        MouseHelper::ClearClick();
        // The clock has not moved since the first click, so this one completes a double click.
        Click(c.x, c.y);
        EXPECT_EQ(MouseHelper::IsPolygonDoubleClicked(square), c.inside);
    }
}

struct MappingCase
{
    int windowX;
    int windowY;
    double virtualX;
    double virtualY;
    bool inScreen;
};

TEST_F(MouseHelperTest, FullscreenMapsWindowPointsThroughTheLetterbox)
{
    // A 1920 by 1200 desktop: scale 2 and 60 pixels above and below.
    gIsFullscreen = true;
    // A window point loses the margin and is then divided by the scale, with the fraction cut off:
    // (1919, 1139) gives 1919 / 2 = 959 and (1139 - 60) / 2 = 539, the last pixel of the 960 by
    // 540 picture.
    gScreenScale = 2.0;
    gVerticalOffset = 60;
    const MappingCase cases[] = {
        {960, 600, 480, 270, true},
        {0, 30, 0, -15, false},
        {1919, 1139, 959, 539, true},
        {1919, 1199, 959, 569, false},
        {3, 61, 1, 0, true},
        {0, 59, 0, 0, true},  // -0.5 truncates toward zero
    };
    for (const MappingCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.windowX) + "," + std::to_string(c.windowY));
        Click(c.windowX, c.windowY);
        EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(c.virtualX, c.virtualY));
        EXPECT_EQ(MouseHelper::IsMouseInScreen(), c.inScreen);
        // A click in the black bars changes the position but does not count as a click.
        EXPECT_EQ(MouseHelper::IsClickedAnywhere(), c.inScreen);
        MouseHelper::ClearClick();
        MouseHelper::ClearDoubleClick();
        // Far beyond the 250 ms window, so the click of the next case cannot turn into a double
        // click.
        clock.Advance(1000);
    }

    // Back in a window of the virtual screen's size, the letterbox maps window pixels as they are.
    gIsFullscreen = false;
    gScreenScale = 1.0;
    gVerticalOffset = 0;
    MouseHelper::UpdateState(false, 960, 600, true);
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(960, 600));
    EXPECT_FALSE(MouseHelper::IsMouseInScreen());
}

TEST_F(MouseHelperTest, AWindowResizedByTheDesktopMapsThroughItsLetterboxInWindowedModeToo)
{
    // The window mode is not what counts: a 1000 by 700 window letterboxes at 1000 / 960 with 69 pixels above.
    gIsFullscreen = false;
    // The picture is 540 * 1000 / 960 = 562.5 high, which leaves about 69 pixels above it. The
    // point (501, 350) maps to 501 / 1.0417 = 480 and (350 - 69) / 1.0417 = 269, fractions cut
    // off.
    gScreenScale = 1000.0 / 960.0;
    gVerticalOffset = 69;
    MouseHelper::UpdateState(false, 501, 350, true);
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(480, 269));
    EXPECT_TRUE(MouseHelper::IsMouseInScreen());
    MouseHelper::UpdateState(false, 500, 20, true);
    EXPECT_FALSE(MouseHelper::IsMouseInScreen()) << "the margin above the picture";
}

TEST_F(MouseHelperTest, WiderDesktopMapsThroughTheSideMargins)
{
    // 2560 by 1080: scale 2 and 320 pixels left and right.
    gIsFullscreen = true;
    gScreenScale = 2.0;
    gHorizontalOffset = 320;
    // Left of the picture the result is negative: (100 - 320) / 2 = -110. The picture spans the
    // window columns 320 to 2239, so the second point below is its last column.
    MouseHelper::UpdateState(false, 100, 540, true);
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(-110, 270));
    EXPECT_FALSE(MouseHelper::IsMouseInScreen());
    MouseHelper::UpdateState(false, 2239, 540, true);
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(959, 270));
    EXPECT_TRUE(MouseHelper::IsMouseInScreen());
}

TEST_F(MouseHelperTest, RequestedCursorTypeIsKeptUntilChanged)
{
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
    MouseHelper::SetCursorType(CursorType::ExitDoor);
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::ExitDoor);
    // A value outside the known kinds is stored as it is, neither rejected nor replaced; Init
    // brings back the normal cursor.
    MouseHelper::SetCursorType(static_cast<CursorType>(42));
    EXPECT_EQ(static_cast<int>(MouseHelper::GetCursorType()), 42);
    MouseHelper::Init();
    EXPECT_EQ(MouseHelper::GetCursorType(), CursorType::Normal);
}

}

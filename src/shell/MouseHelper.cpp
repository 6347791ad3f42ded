// The mouse state: the click, double-click and hold rules, the letterbox mapping and the queries.
#include "shell/MouseHelper.h"

#include "foundation/Clock.h"
#include "foundation/Display.h"

#include <cmath>
#include <cstdint>

// Turns raw mouse events into one shared state that the queries read. UpdateState maps the event's
// point, lets Update expire what is out of time or range, then compares the button with its
// previous value to recognise presses and releases. Update also has to run without events, since
// the click and double-click limits pass while the mouse is still. Clicks and double clicks are
// latched at the release and stay set until ClearClick, ClearDoubleClick or a later release
// changes them.
std::string gMouseOverText;

namespace MouseHelper
{

namespace
{

struct MouseState
{
    Vector2 position;
    bool leftButtonDown = false;
    bool mouseInsideWindow = false;
    // True from the press until the release, the time limit or too long a move ends it; coming
    // back to the press point does not restore it.
    bool clickCandidate = false;
    uint64_t pressTime = 0;
    Vector2 pressPosition;
    bool clicked = false;
    bool doubleClickWindowOpen = false;
    uint64_t doubleClickWindowStart = 0;
    bool doubleClicked = false;
    // Taken at the press and kept after it, so that a plain hold can be told from one that began
    // as the second press of a double click.
    bool pressStartedInWindow = false;
    CursorType requestedCursorType = CursorType::Normal;
};

MouseState gMouse;

// Through the same letterbox as drawing, in either window mode.
Vector2 ToVirtualScreen(int x, int y)
{
    // Signed arithmetic: a point in the letterbox lies left of or above the virtual screen.
    const double virtualX = std::trunc((static_cast<double>(x) - gHorizontalOffset) / gScreenScale);
    // With gVerticalOffset 60 and gScreenScale 1.5, window y 210 becomes 150 / 1.5 = 100, and y 30
    // in the margin becomes -20.
    const double virtualY = std::trunc((static_cast<double>(y) - gVerticalOffset) / gScreenScale);
    return Vector2(virtualX, virtualY);
}

}

void Init()
{
    gMouse = MouseState();
    ForgetCursors();
}

void UpdateState(bool leftButtonDown, int x, int y, bool mouseInsideWindow)
{
    gMouse.position = ToVirtualScreen(x, y);
    // Runs on the new position but the old button state, so a release that comes too late or too
    // far away finds its candidate already gone.
    Update();

    if (leftButtonDown && !gMouse.leftButtonDown)
    {
        gMouse.pressTime = Clock::GetTicks();
        gMouse.pressPosition = gMouse.position;
        gMouse.clickCandidate = true;
        gMouse.pressStartedInWindow = gMouse.doubleClickWindowOpen;
    }
    else if (!leftButtonDown && gMouse.leftButtonDown)
    {
        // After a first release at 1000 ms, a second press at 1200 released at 1240 is a double
        // click; released at 1300 it finds the window closed and counts as a new single click.
        if (gMouse.clickCandidate && !gMouse.doubleClickWindowOpen)
        {
            gMouse.clicked = true;
            gMouse.doubleClicked = false;
            gMouse.doubleClickWindowOpen = true;
            gMouse.doubleClickWindowStart = Clock::GetTicks();
        }
        else if (gMouse.clickCandidate)
        {
            // The second click of a double click is not also a click.
            gMouse.doubleClicked = true;
            gMouse.clicked = false;
            gMouse.doubleClickWindowOpen = false;
        }
        else
        {
            gMouse.clicked = false;
            gMouse.doubleClicked = false;
            gMouse.doubleClickWindowOpen = false;
        }
        gMouse.clickCandidate = false;
    }

    // Stored last, because the comparisons above need the button's previous value.
    gMouse.leftButtonDown = leftButtonDown;
    gMouse.mouseInsideWindow = mouseInsideWindow;
}

void Update()
{
    const uint64_t now = Clock::GetTicks();
    if (gMouse.clickCandidate)
    {
        if (now - gMouse.pressTime > ClickTimeLimitMilliseconds)
        {
            gMouse.clickCandidate = false;
        }
        else
        {
            // Measured in virtual-screen pixels: a move of 3 across and 4 down is exactly 5 and
            // still counts, 4 and 4 (about 5.7) does not.
            gMouse.clickCandidate = (gMouse.position - gMouse.pressPosition).Length() <= ClickDistanceLimit;
        }
    }
    if (gMouse.doubleClickWindowOpen && now - gMouse.doubleClickWindowStart > DoubleClickWindowMilliseconds)
    {
        gMouse.doubleClickWindowOpen = false;
    }
}

void ClearClick()
{
    gMouse.clicked = false;
}

void ClearDoubleClick()
{
    gMouse.doubleClicked = false;
}

void SetCursorType(CursorType type)
{
    gMouse.requestedCursorType = type;
}

CursorType GetCursorType()
{
    return gMouse.requestedCursorType;
}

Vector2 GetMousePosition()
{
    return gMouse.position;
}

bool IsMouseInWindow()
{
    return gMouse.mouseInsideWindow;
}

bool IsMouseInRect(const Rectangle& rectangle)
{
    const Vector2& p = gMouse.position;
    return rectangle.x <= p.x && p.x <= rectangle.x + rectangle.width && rectangle.y <= p.y &&
           p.y <= rectangle.y + rectangle.height;
}

bool IsMouseOver(const Rectangle& rectangle)
{
    return !gMouse.clicked && !gMouse.leftButtonDown && IsMouseInRect(rectangle);
}

bool IsMouseDown(const Rectangle& rectangle)
{
    return gMouse.leftButtonDown && IsMouseInRect(rectangle);
}

bool IsClicked(const Rectangle& rectangle)
{
    return gMouse.clicked && IsMouseInRect(rectangle);
}

bool IsDoubleClicked(const Rectangle& rectangle)
{
    return gMouse.doubleClicked && IsMouseInRect(rectangle);
}

bool IsMouseInScreen()
{
    return IsMouseInRect(Rectangle(0, 0, gScreenWidth, gScreenHeight));
}

bool IsClickedAnywhere()
{
    return gMouse.clicked && IsMouseInScreen();
}

bool IsDoubleClickedAnywhere()
{
    return gMouse.doubleClicked && IsMouseInScreen();
}

bool IsMouseHeld()
{
    // A press becomes a hold only once it can no longer be a click, by time or by distance.
    return gMouse.leftButtonDown && !gMouse.clickCandidate && !gMouse.pressStartedInWindow && IsMouseInScreen();
}

bool IsMouseHeldAfterDoubleClick()
{
    return gMouse.leftButtonDown && !gMouse.clickCandidate && gMouse.pressStartedInWindow && IsMouseInScreen();
}

bool IsMouseInPolygon(const Polygon& polygon)
{
    return polygon.Contains(gMouse.position);
}

bool IsMouseOverPolygon(const Polygon& polygon)
{
    return !gMouse.clicked && !gMouse.leftButtonDown && IsMouseInPolygon(polygon);
}

bool IsMouseDownOnPolygon(const Polygon& polygon)
{
    return gMouse.leftButtonDown && IsMouseInPolygon(polygon);
}

bool IsPolygonClicked(const Polygon& polygon)
{
    return gMouse.clicked && IsMouseInPolygon(polygon);
}

bool IsPolygonDoubleClicked(const Polygon& polygon)
{
    return gMouse.doubleClicked && IsMouseInPolygon(polygon);
}

}

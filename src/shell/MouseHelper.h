// The one mouse of the game: events from the main loop become a per-frame state of position, button, click, double
// click and hold, which widgets, screens and field objects query. The cursor and the mouse-over texts share the module.
#pragma once

#include "foundation/Polygon.h"
#include "foundation/Rectangle.h"
#include "foundation/Vector2.h"
#include "shell/MouseOverText.h"

#include <list>
#include <memory>
#include <string>

// The cursor kind requested for this frame. Values outside 0 to 13 may be requested; they have no cursor.
enum class CursorType : int
{
    Normal = 0,
    Look = 1,
    Talk = 2,
    ExitNorth = 3,
    ExitNorthEast = 4,
    ExitEast = 5,
    ExitSouthEast = 6,
    ExitSouth = 7,
    ExitSouthWest = 8,
    ExitWest = 9,
    ExitNorthWest = 10,
    ExitDoor = 11,
    NoExit = 12,
    FieldAbility = 13,
};

// The name of what is under the mouse, requested this frame; the main loop empties it before the screens update.
extern std::string gMouseOverText;

// Main thread only; the state has no lock. Times come from Clock::GetTicks.
namespace MouseHelper
{

// A click is a press and release within 250 ms and 5 pixels; a second click completed within 250 ms of the first
// one's release is a double click. All three limits are inclusive.
inline constexpr unsigned ClickTimeLimitMilliseconds = 250;
inline constexpr double ClickDistanceLimit = 5.0;
inline constexpr unsigned DoubleClickWindowMilliseconds = 250;

// Every flag false, the position (0, 0), the requested cursor Normal; no cursor until LoadCursors and no
// mouse-over text.
void Init();
// One mouse or window event, with the window coordinates in window pixels. In fullscreen the point is mapped back
// through the letterbox, so a point in a margin maps outside the virtual screen (possibly to negative coordinates).
void UpdateState(bool leftButtonDown, int x, int y, bool mouseInsideWindow);
// Ends the click candidate and closes the double-click window when their time is up.
void Update();
void ClearClick();
void ClearDoubleClick();
void SetCursorType(CursorType type);
CursorType GetCursorType();

// The mouse in virtual-screen pixels (whole numbers).
Vector2 GetMousePosition();
// Whether the mouse is over the window at all (the cursor is drawn only then).
bool IsMouseInWindow();

// Rectangle tests include all four edges.
bool IsMouseInRect(const Rectangle& rectangle);
bool IsMouseOver(const Rectangle& rectangle);
bool IsMouseDown(const Rectangle& rectangle);
bool IsClicked(const Rectangle& rectangle);
bool IsDoubleClicked(const Rectangle& rectangle);

// Inside the virtual screen, 0 to gScreenWidth by 0 to gScreenHeight.
bool IsMouseInScreen();
bool IsClickedAnywhere();
bool IsDoubleClickedAnywhere();
bool IsMouseHeld();
bool IsMouseHeldAfterDoubleClick();

bool IsMouseInPolygon(const Polygon& polygon);
bool IsMouseOverPolygon(const Polygon& polygon);
bool IsMouseDownOnPolygon(const Polygon& polygon);
bool IsPolygonClicked(const Polygon& polygon);
bool IsPolygonDoubleClicked(const Polygon& polygon);

// The cursor and the mouse-over texts. All cursor sprites and animations are built once at start-up; switching
// kinds swaps a pointer and restarts an animation.

// Builds the cursor sheet's sprites and the animations of the kinds Normal to NoExit in the shared managers, and
// shows the Normal cursor.
void LoadCursors();
// No cursor and no mouse-over text, as before LoadCursors: shut-down calls it before the shared sprites go.
void ForgetCursors();
// After the screens' update: switches to the requested kind, restarting its animation from its first frame; the
// animation of a kind that stays keeps running.
void UpdateCursor();
// Advances the cursor and the mouse-over texts: the requested text is shown, any other one fades out and goes.
void UpdateMouseOverTexts(int elapsedMilliseconds);
// Draws the cursor with its top-left corner at the mouse (the partner's click point under the mouse for
// FieldAbility) and the mouse-over texts beside it; nothing while the mouse is outside the window or for a kind
// without a cursor.
void DrawCursor();
// The size of the cursor shown; (0, 0) for a kind without one.
Vector2 GetCursorSize();
// The mouse-over texts being shown, oldest first (the order they are drawn in).
const std::list<std::unique_ptr<MouseOverText>>& GetMouseOverTexts();

}

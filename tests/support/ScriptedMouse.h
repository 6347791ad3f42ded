// A mouse driven by a test: presses, releases, clicks, holds and hovers go through the mouse helper as the main
// loop's events would, and time passes on a fake clock that the mouse owns, so the click limits hold without sleeping.
#pragma once

#include "foundation/Clock.h"
#include "foundation/Vector2.h"

#include <cstdint>

namespace testsupport
{

class ScriptedMouse
{
public:
    // Resets the mouse state (button up, at (0, 0), no click) and installs the fake clock at startTicks.
    explicit ScriptedMouse(uint64_t startTicks = 10000);

    // The mouse moves there with the button as it is.
    void MoveTo(Vector2 position);
    void Press(Vector2 position);
    void Release();
    // A press and a release at the position: a plain click this frame (the double-click window of an earlier click
    // is waited out first; a double click is Press and Release twice).
    void Click(Vector2 position);
    // A press at the position held past the click time limit: the mouse is then held, and its release is no click.
    void PressAndHold(Vector2 position);
    // Time passes, and the mouse helper notices it (ends a click candidate, closes the double-click window).
    void Advance(uint64_t milliseconds);
    // What the main loop does at the end of a frame: the frame's click and double click are forgotten.
    void EndFrame();
    // Advance past the double-click window, so that the next click is a plain click again.
    void WaitOutDoubleClick();

    Vector2 Position() const { return position; }
    Clock::ScopedFakeClock& GetClock() { return clock; }

private:
    void Send();

    Clock::ScopedFakeClock clock;
    Vector2 position;
    bool buttonDown = false;
};

}

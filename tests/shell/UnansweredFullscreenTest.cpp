// The grace time of a fullscreen request: a window manager that grants it late, one that never does, no window
// system to ask, and windowed mode.
#include "shell/UnansweredFullscreen.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

using platform::WindowPixelSize;

// Checks, case by case, how long a fullscreen request may stay without effect. The frames of a
// case go in order to one new watch, which gets the recorded mode, the desktop size, the actual
// size and the time, and must answer with the frame's last value. The frames depend on one
// another, since the watch carries its waiting time from call to call.
struct Frame
{
    uint64_t now;
    bool isRecordedFullscreen;
    std::optional<WindowPixelSize> actual;
    bool leaves;
};

struct WatchCase
{
    const char* name;
    std::vector<Frame> frames;
};

const WindowPixelSize Desktop{1920, 1080};
const WindowPixelSize Window{960, 540};

// The limit sits at 500 ms: 499 stays, 500 leaves and 501 no longer does, so leaving is reported
// once. After the loss seen at 600, 1099 is 499 ms later and 1100 is 500.
const WatchCase gWatchCases[] = {
    {"granted at once", {{0, true, Desktop, false}, {1000, true, Desktop, false}}},
    {"granted after 400 ms", {{0, true, Window, false}, {400, true, Desktop, false}, {2000, true, Desktop, false}}},
    {"never answered",
     {{0, true, Window, false}, {499, true, Window, false}, {500, true, Window, true}, {501, true, Window, false}}},
    {"answered, then lost again: the grace time starts over",
     {{0, true, Window, false}, {300, true, Desktop, false}, {600, true, Window, false}, {1099, true, Window, false},
      {1100, true, Window, true}}},
    {"no window system to ask", {{0, true, std::nullopt, false}, {5000, true, std::nullopt, false}}},
    {"windowed mode never leaves", {{0, false, Desktop, false}, {5000, false, Desktop, false}}},
};

TEST(UnansweredFullscreenTest, AFullscreenTheWindowSystemDoesNotGrantWithinTheGraceTimeIsLeft)
{
    for (const WatchCase& c : gWatchCases)
    {
        SCOPED_TRACE(c.name);
        UnansweredFullscreen watch;
        for (const Frame& frame : c.frames)
        {
            SCOPED_TRACE(frame.now);
            EXPECT_EQ(watch.Observe(frame.isRecordedFullscreen, Desktop, frame.actual, frame.now), frame.leaves);
        }
    }
}

}

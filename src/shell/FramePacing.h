// The frame pacing of the main loop as pure functions: elapsed time between frame starts and the wait after a frame.
#pragma once

#include <cstdint>

namespace FramePacing
{

// Whole milliseconds from the previous frame start to this one, truncated; 0 when there was no previous frame
// (a negative previous start).
int ElapsedMilliseconds(double previousFrameStart, double frameStart);

struct FrameWait
{
    // Milliseconds to wait after presenting.
    uint32_t waitMilliseconds;
    // Fractional milliseconds not yet waited, always below 1.
    double carriedFraction;
};

// The wait that keeps frames at the target rate on average: each wait drops the fraction of the remaining time,
// and the dropped fractions are carried and paid back as whole milliseconds. A frame that used its whole budget
// (or a rate that is not positive) still waits 1 ms so that the processor is yielded.
FrameWait ComputeFrameWait(double framerate, double timeSpentMilliseconds, double carriedFraction);

}

// Frame pacing: 1000 / rate milliseconds per frame, with the fractional milliseconds carried between frames.
#include "shell/FramePacing.h"

#include <cmath>

namespace FramePacing
{

// Turns frame times into whole milliseconds; the caller hands the returned fraction back in at the
// next frame.
int ElapsedMilliseconds(double previousFrameStart, double frameStart)
{
    if (previousFrameStart < 0.0)
    {
        return 0;
    }
    return static_cast<int>(std::trunc(frameStart - previousFrameStart));
}

FrameWait ComputeFrameWait(double framerate, double timeSpentMilliseconds, double carriedFraction)
{
    // The negated test also catches a NaN rate.
    if (!(framerate > 0.0))
    {
        return {1, carriedFraction};
    }
    const double frameTime = 1000.0 / framerate;
    if (!(frameTime > timeSpentMilliseconds))
    {
        return {1, carriedFraction};
    }
    double remaining = frameTime - timeSpentMilliseconds;
    // At 60 frames per second with 10 ms spent, 6.67 remain: wait 6, carry 0.67. Next time the
    // carry reaches 1.33, so wait 7, carry 0.33.
    carriedFraction += std::fmod(remaining, 1.0);
    if (carriedFraction >= 1.0)
    {
        const double whole = std::trunc(carriedFraction);
        remaining += whole;
        carriedFraction -= whole;
    }
    return {static_cast<uint32_t>(std::trunc(remaining)), carriedFraction};
}

}

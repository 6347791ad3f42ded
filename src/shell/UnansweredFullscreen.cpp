// The grace time of a fullscreen request before it counts as refused.
#include "shell/UnansweredFullscreen.h"

bool UnansweredFullscreen::Observe(bool isRecordedFullscreen, platform::WindowPixelSize recorded,
                                   std::optional<platform::WindowPixelSize> actual, uint64_t now)
{
    if (!isRecordedFullscreen || !actual.has_value() || *actual == recorded)
    {
        differingSince.reset();
        return false;
    }
    if (!differingSince.has_value())
    {
        differingSince = now;
    }
    if (now - *differingSince < GraceMilliseconds)
    {
        return false;
    }
    differingSince.reset();
    return true;
}

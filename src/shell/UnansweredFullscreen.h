// Tells when a fullscreen request went unanswered. SDL records the window at the desktop's size as soon as it asks
// for fullscreen; when the window system still gives the window another size after a grace time, the desktop
// refused (or there is no window manager to grant it), and the game must leave fullscreen for SDL's record and the
// picture to match the window the player has.
#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>
#include <optional>

class UnansweredFullscreen
{
public:
    // Long enough for a window manager that grants the request a few frames late.
    static constexpr uint64_t GraceMilliseconds = 500;

    // Once a frame: whether SDL records the window as fullscreen, the size it records, what the window system says
    // (nullopt when it cannot be asked) and the time in milliseconds. True once the two sizes have differed for the
    // whole grace time while fullscreen; the watch then starts over.
    bool Observe(bool isRecordedFullscreen, platform::WindowPixelSize recorded,
                 std::optional<platform::WindowPixelSize> actual, uint64_t now);

private:
    std::optional<uint64_t> differingSince;
};

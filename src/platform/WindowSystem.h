// What the window system itself says of the game's window, where SDL's own record can be wrong: SDL takes a
// fullscreen request as granted at once, and an X server without a window manager never answers it.
#pragma once

#include <SDL.h>

#include <optional>

namespace platform
{

struct WindowPixelSize
{
    int width = 0;
    int height = 0;
    bool operator==(const WindowPixelSize&) const = default;
};

// The size the window system gives the window now; nullopt when it cannot be asked (a video driver other than X11,
// such as the tests' dummy driver). Main thread.
std::optional<WindowPixelSize> GetWindowSystemSize(SDL_Window* window);

}

// The X11 side of the window's size, asked through the handles SDL hands out.
#include "platform/WindowSystem.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform
{

std::optional<WindowPixelSize> GetWindowSystemSize(SDL_Window* window)
{
    if (window == nullptr)
    {
        return std::nullopt;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    {
        return std::nullopt;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0)
    {
        return std::nullopt;
    }
    return WindowPixelSize{attributes.width, attributes.height};
}

}

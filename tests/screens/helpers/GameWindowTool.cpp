// A small X11 client for the tests of the real game window under Xvfb: waits for the window by its title, clicks in
// it, takes a picture of it and asks it to close, as a window manager and a player would.
//
//   GameWindowTool wait TITLE SECONDS        exit 0 once a window of that title is shown
//   GameWindowTool click TITLE X Y           a left click at window pixel (X, Y)
//   GameWindowTool clickvirtual TITLE X Y    a left click where point (X, Y) of the 960 by 540 picture is shown when
//                                            it is fitted into the window's size, centred (as a player sees it)
//   GameWindowTool screenshot TITLE FILE     the window's pixels as a PNG file
//   GameWindowTool waitcolour TITLE X Y RRGGBB SECONDS
//                                            exit 0 once pixel (X, Y) is near that colour (checked at least once)
//   GameWindowTool close TITLE               the window manager's close request (WM_DELETE_WINDOW)
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// Windows come and go while the game starts (SDL makes and drops helper windows): a request about one that has just
// gone fails, and the search goes on instead of ending the tool.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

Window FindWindow(Display* display, Window parent, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, parent, &name) != 0 && name != nullptr)
    {
        const bool matches = title == name;
        XFree(name);
        if (matches)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, parent, &attributes) != 0 && attributes.map_state == IsViewable)
            {
                return parent;
            }
        }
    }
    Window root = 0;
    Window ignored = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &ignored, &children, &count) == 0)
    {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        found = FindWindow(display, children[i], title);
    }
    if (children != nullptr)
    {
        XFree(children);
    }
    return found;
}

Window FindGameWindow(Display* display, const std::string& title)
{
    return FindWindow(display, DefaultRootWindow(display), title);
}

// 0 once the condition holds, checked every tenth of a second and at least once; 1 when the seconds have passed.
template <typename Condition>
int Poll(int seconds, const Condition& condition)
{
    for (int tenth = 0;; ++tenth)
    {
        if (condition())
        {
            return 0;
        }
        if (tenth >= seconds * 10)
        {
            return 1;
        }
        usleep(100000);
    }
}

int Wait(Display* display, const std::string& title, int seconds)
{
    return Poll(seconds, [&] { return FindGameWindow(display, title) != 0; });
}

void SendButton(Display* display, Window window, int type, int x, int y)
{
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
}

int Click(Display* display, Window window, int x, int y)
{
    XEvent motion;
    std::memset(&motion, 0, sizeof(motion));
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = window;
    motion.xmotion.root = DefaultRootWindow(display);
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    motion.xmotion.same_screen = True;
    XSendEvent(display, window, True, PointerMotionMask, &motion);
    XFlush(display);
    // A few frames apart, as a hand would: the game reads one state per frame.
    usleep(100000);
    SendButton(display, window, ButtonPress, x, y);
    XFlush(display);
    usleep(50000);
    SendButton(display, window, ButtonRelease, x, y);
    XFlush(display);
    return 0;
}

// The window pixel that shows the picture's point when the picture is scaled to fit the window and centred. Worked
// out here on its own, from what the window manager made of the window, so that the game's own sums are checked.
int ClickVirtual(Display* display, Window window, int x, int y)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
    {
        return 1;
    }
    const double scale = std::min(attributes.width / 960.0, attributes.height / 540.0);
    const double left = (attributes.width - 960 * scale) / 2;
    const double top = (attributes.height - 540 * scale) / 2;
    return Click(display, window, static_cast<int>(left + (x + 0.5) * scale),
                 static_cast<int>(top + (y + 0.5) * scale));
}

struct Rgb
{
    Uint8 red;
    Uint8 green;
    Uint8 blue;
};

Rgb RgbAt(XImage* image, int x, int y)
{
    const unsigned long pixel = XGetPixel(image, x, y);
    return {static_cast<Uint8>((pixel & image->red_mask) >> 16), static_cast<Uint8>((pixel & image->green_mask) >> 8),
            static_cast<Uint8>(pixel & image->blue_mask)};
}

int Screenshot(Display* display, Window window, const char* path)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
    {
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 24, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr)
    {
        XDestroyImage(image);
        return 1;
    }
    for (int y = 0; y < image->height; ++y)
    {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < image->width; ++x)
        {
            const Rgb rgb = RgbAt(image, x, y);
            row[x * 3 + 0] = rgb.red;
            row[x * 3 + 1] = rgb.green;
            row[x * 3 + 2] = rgb.blue;
        }
    }
    XDestroyImage(image);
    const int saved = IMG_SavePNG(surface, path);
    SDL_FreeSurface(surface);
    return saved == 0 ? 0 : 1;
}

// Whether the window's pixel is within 8 of the colour in each channel: the pictures waited for are drawn untinted,
// and other pictures of near colours stay outside.
bool IsNearColour(Display* display, Window window, int x, int y, unsigned long colour)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
    {
        return false;
    }
    const Rgb shown = RgbAt(image, 0, 0);
    XDestroyImage(image);
    const auto near = [](int a, unsigned long b) { return std::abs(a - static_cast<int>(b & 0xff)) <= 8; };
    return near(shown.red, colour >> 16) && near(shown.green, colour >> 8) && near(shown.blue, colour);
}

int WaitColour(Display* display, Window window, int x, int y, unsigned long colour, int seconds)
{
    return Poll(seconds, [&] { return IsNearColour(display, window, x, y, colour); });
}

int Close(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

}

int main(int argc, char* argv[])
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: GameWindowTool wait|click|clickvirtual|screenshot|waitcolour|close TITLE ...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const std::string command = argv[1];
    const std::string title = argv[2];
    int result = 2;
    if (command == "wait" && argc == 4)
    {
        result = Wait(display, title, std::atoi(argv[3]));
    }
    else if (Window window = FindGameWindow(display, title); window == 0)
    {
        std::fprintf(stderr, "no window \"%s\"\n", title.c_str());
        result = 1;
    }
    else if (command == "click" && argc == 5)
    {
        result = Click(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    else if (command == "clickvirtual" && argc == 5)
    {
        result = ClickVirtual(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
    }
    else if (command == "screenshot" && argc == 4)
    {
        result = Screenshot(display, window, argv[3]);
    }
    else if (command == "waitcolour" && argc == 7)
    {
        result = WaitColour(display, window, std::atoi(argv[3]), std::atoi(argv[4]), std::strtoul(argv[5], nullptr, 16),
                            std::atoi(argv[6]));
    }
    else if (command == "close")
    {
        result = Close(display, window);
    }
    XCloseDisplay(display);
    return result;
}

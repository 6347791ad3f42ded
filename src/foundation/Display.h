// The program-wide display values: the virtual screen, the letterbox, the window, the renderer and the main thread.
// Game initialisation sets them at start-up, before any other thread starts; the frame loop fits the letterbox again
// whenever the window's drawable size changes. The foundation's drawing and the mouse read them, on the main thread.
#pragma once

#include <SDL.h>

#include <cstdint>

// The virtual screen in which everything is positioned and drawn: 960 by 540.
extern uint16_t gScreenWidth;
extern uint16_t gScreenHeight;

// The window mode the player asked for. The desktop may refuse or delay it, so drawing never relies on it.
extern bool gIsFullscreen;
// The mapping from virtual-screen pixels to the window's drawable pixels, in either window mode: the scale and the
// letterbox margins. A 960 by 540 window maps one to one.
extern double gScreenScale;
extern uint16_t gHorizontalOffset;
extern uint16_t gVerticalOffset;

// How the virtual screen is fitted into a drawable area: the scale from virtual to drawable pixels and the margins
// on the one axis where the aspect ratios differ.
struct Letterbox
{
    double scale = 1.0;
    uint16_t horizontalOffset = 0;
    uint16_t verticalOffset = 0;
};

// An area wider than the virtual screen's 16:9 gets margins left and right; any other gets them top and bottom.
Letterbox ComputeLetterbox(int drawableWidth, int drawableHeight);
// Fits the letterbox to what the renderer draws into now (SDL_GetRendererOutputSize). Returns whether the mapping
// changed. Without a renderer, or when the size cannot be read, the mapping stays. Main thread.
bool FitLetterboxToRenderer();

// Set only while a save-game screenshot is drawn: everything is shrunk to the thumbnail size.
extern bool gIsThumbnailMode;
extern uint16_t gThumbnailWidth;
extern uint16_t gThumbnailHeight;

extern SDL_Window* gWindow;
extern SDL_Renderer* gRenderer;

// The thread that runs start-up and the main loop; textures are created, drawn and destroyed only on it.
extern SDL_threadID gMainThreadId;

// Whether the calling thread is the main thread.
bool IsMainThread();

// Destroys the renderer, then the window, and clears both values; what is already gone is skipped. Main thread.
void DestroyRendererAndWindow();

// The program-wide display values: the virtual screen, the letterbox, the window, the renderer and the main thread.
// Game initialisation sets them once at start-up, before any other thread starts; the foundation's drawing reads them.
#pragma once

#include <SDL.h>

#include <cstdint>

// The virtual screen in which everything is positioned and drawn: 960 by 540.
extern uint16_t gScreenWidth;
extern uint16_t gScreenHeight;

// Fullscreen mapping from virtual-screen pixels to window pixels: the scale and the letterbox margins.
extern bool gIsFullscreen;
extern double gScreenScale;
extern uint16_t gHorizontalOffset;
extern uint16_t gVerticalOffset;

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

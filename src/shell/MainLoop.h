// The game's one frame loop: events, the main-thread work of the loader, the updates, drawing and the frame pacing;
// and the shut-down sequence that follows it.
//
// Main thread only. Other threads never call into the loop; they hand work to it through the resource loader's
// queues, of which the loop does at most one texture or one step per frame.
#pragma once

#include "shell/UnansweredFullscreen.h"

#include <SDL.h>

#include <cstdint>
#include <functional>

// Ends the loop at the top of the next frame; set by the window's close request, by the screen manager's quit and by
// the field's quit prompt. Never cleared once set.
extern bool gQuitRequested;
// Set by the options screen; the loop switches the window mode at the start of the next frame and clears it.
extern bool gToggleFullscreenRequested;
// Target frames per second.
extern double gFramerate;

class MainLoop
{
public:
    // The wait after each frame; tests pass one that moves the fake clock instead of sleeping.
    using DelayFunction = std::function<void(uint32_t milliseconds)>;

    explicit MainLoop(DelayFunction delay = SDL_Delay);

    // Runs frames until gQuitRequested is set.
    void Run();
    // One frame, from reading the timer to the wait after presenting.
    void RunFrame();

private:
    void ToggleFullscreenIfRequested();
    // Fits the letterbox to the window's drawable size when that has changed (fullscreen entered, left or refused,
    // or the window resized by the desktop).
    void FollowDrawableSize();
    // Leaves SDL's fullscreen when the desktop has not given the window its size: the window stays as it is, and the
    // player's choice (gIsFullscreen) too.
    void LeaveUnansweredFullscreen();
    void HandleEvent(const SDL_Event& event);
    void PassMouseState();
    void Draw();

    DelayFunction delay;
    // Window coordinates from the last motion event; -1 before the first.
    int mouseX = -1;
    int mouseY = -1;
    bool leftButtonDown = false;
    bool mouseInsideWindow = false;
    // Milliseconds; negative before the first frame.
    double previousFrameStart = -1.0;
    double carriedFraction = 0.0;
    UnansweredFullscreen unansweredFullscreen;
};

// After the loop: waits for the background threads, empties the class-wide values start-up filled, deletes the
// shared case resources, runs ShutdownGame, and deletes the resource loader (closing the archives).
void ShutDown();
// Nothing without a screen manager; else deletes the Case (under its lock), closes the audio layer, deletes the
// screens and their manager, shuts the font renderer down and destroys the renderer and the window.
void ShutdownGame();

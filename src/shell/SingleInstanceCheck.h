// The game's single-instance check, keyed on the window title: a second start hands over to the running game.
#pragma once

// True when a game with the same window title already runs; it has then been asked to restore and raise its window.
// Otherwise this process now holds the title (when the platform allows it) and false is returned.
bool IsAnotherInstanceRunning();
// Once per frame on the main thread: restores and raises the window when another start asked for it.
void RaiseWindowOnRequest();
// Gives the title up; at shut-down.
void ReleaseInstance();

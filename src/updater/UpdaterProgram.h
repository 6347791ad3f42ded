// QuillmereUpdater: its window, its 60 frames per second loop around the updater screen, and the game started when
// the screen finishes.
#pragma once

#include "shell/ScreenManager.h"

#include <string>

// The game's shell has globals and start-up functions of the same names; the updater's live in this namespace so
// that the two never meet in one link.
namespace QuillmereUpdater
{

// The first command-line argument: the path of the versions list that the launcher verified and saved, or empty.
extern std::string gVersionsListPath;
// "Quillmere Updater v" followed by the installed version.
extern std::string gWindowTitle;
// Set by the frame loop when the window is closing; the updater screen turns it into a cancel and clears it.
// Main thread only.
extern bool gQuitRequested;

// The whole program; returns the exit code: 1 after a start-up failure (the game is not started), else 0 after
// starting the game (or saying why it could not be started), whatever became of the update.
int Run(int argc, char** argv);

// SDL with video, timer and events only (no sound or haptics are needed), the transfers, the window, a renderer
// (accelerated, else software), the font library and the screen manager with its one screen. False on failure.
bool InitializeGame();
// Registers "CheckForUpdatesScreen" with the status font and makes it current (which starts its check).
void LoadGameResources(ScreenManager& screenManager);
// Releases whatever InitializeGame set up.
void ShutdownGame();

}

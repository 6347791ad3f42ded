// Game initialisation: the settings, SDL, the letterboxed window and its renderer, the audio layer with the menu
// music and common sounds, the input state, and the resources shared by the whole user interface, ending with the
// logo screen current. Runs once on the main thread before the frame loop.
#pragma once

#include <array>
#include <cstdint>

class ScreenManager;

// Music and sound effects read into the audio layer at start-up, so that no menu loads them again.
extern const std::array<const char*, 2> gCommonBgmIds;
extern const std::array<const char*, 13> gCommonSfxIds;

// How long the parts of the last start-up took, in milliseconds (the start-up benchmark reads them).
struct StartupTimings
{
    double settings = 0;
    double sdlAndWindow = 0;
    double audioAndPreload = 0;
    // The fonts are made on their own thread beside the window and the audio: the time they took there, and the
    // part of it that the main thread still waited for.
    double fonts = 0;
    double fontsWait = 0;
    double images = 0;
    double screens = 0;
};
const StartupTimings& GetLastStartupTimings();

// True when the game is ready for the frame loop; false when SDL, the window or the renderer could not be started
// (what was set up stays for the process's exit). A second call, once the screen manager exists, does nothing.
bool InitializeGame();

// Fills the new, empty screen manager: the shared fonts, the start-up pictures handed to the classes that share
// them, the cursors and the screens, with the logo screen current.
void LoadGameResources(ScreenManager& manager);

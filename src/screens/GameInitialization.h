// Game initialisation: the settings, SDL, the letterboxed window and its renderer, the audio layer with the menu
// music, the input state and the logo screen current, ready for the first frame; then, behind the logo, the common
// sounds and the resources shared by the whole user interface. Runs on the main thread: start-up before the frame
// loop, the rest inside its first frames.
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
    // The logo screen, before the first frame.
    double logo = 0;
    // Behind the logo, frame by frame: the fonts, the start-up pictures and the other screens.
    double fonts = 0;
    double images = 0;
    double screens = 0;
};
const StartupTimings& GetLastStartupTimings();

// True when the game is ready for the frame loop; false when SDL, the window or the renderer could not be started
// (what was set up stays for the process's exit). A second call, once the screen manager exists, does nothing.
bool InitializeGame();

// Fills the new, empty screen manager, the first frame first: the logo screen is made, loaded and current, its
// pictures ready, when this returns. The rest follows behind it in the fixed order, one part a frame: the common
// sounds, the shared fonts, the start-up pictures handed to the classes that share them, the cursors, and
// the other screens with the menus' resources. The manager finishes it at once when a screen is looked up or
// switched to before it is done (the logo's end), so no screen is reached half-made.
void LoadGameResources(ScreenManager& manager);

// A run of the real game under a virtual X server for the window tests: its own per-user and runtime folders, the
// window tool that waits for, clicks and shoots its window, and the opening of the shell script that drives it.
#pragma once

#include "platform/Platform.h"

#include "TestSupport.h"

#include <filesystem>
#include <string>

namespace screenstest
{

class GameWindowRun
{
public:
    GameWindowRun()
    {
        for (const char* folder : {"user", "run"})
        {
            std::filesystem::create_directories(root.Path() / folder);
        }
        std::filesystem::permissions(root.Path() / "run", std::filesystem::perms::owner_all);
    }

    // The script's opening, up to the title screen: the game starts in the background as $pid over the built
    // content, every later line of the script and of the game goes to the log (so that a failure says where the run
    // stopped), and clicks skip the disclaimer and the logo video. Under a real X server SDL loads the D-Bus and
    // Mesa libraries, which keep allocations of their own to the end and are unloaded before the leak check can
    // name them: in a sanitizer build the leak check is off for the programs of this script alone (the game's own
    // code is leak-checked by the headless tests). On a loaded machine the disclaimer may take a while, so there
    // are several clicks, a second apart; on the title they land beside the buttons.
    std::string StartToTitle() const
    {
        return "unset SDL_VIDEODRIVER SDL_RENDER_DRIVER; "
               "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; "
               "export SDL_AUDIODRIVER=dummy QUILLMERE_MACHINE_DIR='" +
               std::string(QUILLMERE_TEST_MACHINE_DIR) + "' XDG_DATA_HOME='" + root.PathWithSlash() +
               "user' XDG_RUNTIME_DIR='" + root.PathWithSlash() + "run'; exec >>'" + log + "' 2>&1; '" + game +
               "' & pid=$!; echo started; " + tool + " wait " + title + " 30 || exit 1; echo window; sleep 2; " +
               "for i in 1 2 3 4 5 6; do " + tool + " click " + title + " 60 60; sleep 1; done; sleep 3; ";
    }

    // Runs the script under a virtual X server of that size (1280 by 720 unless given), stopped after the seconds;
    // whether it ended with zero.
    static bool Run(const std::string& script, int seconds, const std::string& screenSize = "1280x720")
    {
        return platform::GetProcessStarter().Start("/usr/bin/timeout",
                                                   {std::to_string(seconds), "/usr/bin/xvfb-run", "-a", "-s",
                                                    "-screen 0 " + screenSize + "x24", "/bin/sh", "-c", script},
                                                   true, false);
    }

    // The opening of a script whose X server has a window manager (Debian's openbox, from scripts/install-deps),
    // which honours or delays fullscreen as a desktop does; its own output goes to the log too.
    std::string StartWindowManager() const
    {
        return "/usr/bin/openbox >>'" + log + "' 2>&1 & sleep 2; ";
    }

    std::string Steps() const { return testsupport::ReadWholeFile(log); }

    testsupport::TemporaryFolder root;
    const std::string log = root.PathWithSlash() + "steps.log";
    const std::string game = QUILLMERE_GAME_PROGRAM;
    const std::string tool = std::string("'") + QUILLMERE_GAME_WINDOW_TOOL + "'";
    const std::string title = "'Quillmere v1.0.0'";
};

}

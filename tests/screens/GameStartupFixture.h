// The game as start-up leaves it, in this test process: the per-user folder of the test, the built per-machine
// folder with "common.dat", InitializeGame over the dummy drivers, and frames run by the real main loop on the
// scripted mouse's fake clock. Tear-down runs the game's shut-down.
#pragma once

#include "foundation/AudioPlayer.h"
#include "foundation/Rectangle.h"
#include "foundation/ResourceLoader.h"
#include "screens/GameInitialization.h"
#include "shell/FileFunctions.h"
#include "shell/MainLoop.h"
#include "shell/PerUserFiles.h"
#include "screens/LogoScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/TitleScreen.h"
#include "shell/ScreenManager.h"
#include "ui/ImageButton.h"
#include "ui/Slider.h"

#include "FakePlatform.h"
#include "ScriptedMouse.h"
#include "TestSupport.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace screenstest
{

class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folders = std::make_unique<testsupport::FakeFolders>(
            user.PathWithSlash(), std::string(QUILLMERE_TEST_MACHINE_DIR),
            (testsupport::BuildDir()).string() + "/", user.PathWithSlash());
        FileFunctions::SetUpFilePaths();
        FileFunctions::CreateUserFolders();
        FileFunctions::SetConfiguration(gDefaultConfiguration);
        ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath()))
            << "the build makes common.dat";
    }

    void TearDown() override { StopGame(); }

    // Shut-down as the program does it, and SDL closed, so that the next start begins afresh.
    void StopGame()
    {
        ShutDown();
        SDL_Quit();
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
        gQuitRequested = false;
        gToggleFullscreenRequested = false;
        // A start without an audio device leaves the layer off for the rest of the process.
        AudioPlayer::SetEnabled(true);
    }

    // Shut down, forget the settings in memory and start again from the same folders.
    bool RestartGame()
    {
        StopGame();
        FileFunctions::SetConfiguration(Configuration{false, false, true, true, 0.0, 0.0, 0.0});
        if (!ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath()))
        {
            return false;
        }
        return InitializeGame();
    }

    void RunFrame() { loop.RunFrame(); }

    // Frames until the condition holds; false when it did not within the frames given.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 3000)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (condition())
            {
                return true;
            }
            RunFrame();
        }
        return condition();
    }

    void RunFor(uint64_t milliseconds)
    {
        const uint64_t end = mouse.GetClock().Now() + milliseconds;
        while (mouse.GetClock().Now() < end)
        {
            RunFrame();
        }
    }

    template <typename ScreenType>
    ScreenType* Current() const
    {
        return gScreenManager == nullptr ? nullptr : dynamic_cast<ScreenType*>(gScreenManager->GetCurrentScreen());
    }

    // A click in the middle of the button, then the frame that sees it.
    void ClickOn(const ImageButton* button)
    {
        const Rectangle rectangle = button->GetClickRect();
        mouse.Click(Vector2(rectangle.x + rectangle.width / 2, rectangle.y + rectangle.height / 2));
        RunFrame();
    }

    // A click anywhere, then the frame that sees it.
    void ClickAnywhere()
    {
        mouse.Click(Vector2(480, 270));
        RunFrame();
    }

    // From the logo screen current: the first click skips the disclaimer once it shows, the second the video. The
    // title screen then current, or null.
    TitleScreen* SkipLogo()
    {
        LogoScreen* logo = Current<LogoScreen>();
        if (logo == nullptr || !RunUntil([logo] { return logo->GetOpacity() > 0; }))
        {
            return nullptr;
        }
        ClickAnywhere();
        ClickAnywhere();
        return Current<TitleScreen>();
    }

    // Start-up, the logo skipped, and the title once it has faded in; null when any of it fails.
    TitleScreen* StartAtTheTitle()
    {
        if (!InitializeGame())
        {
            return nullptr;
        }
        TitleScreen* title = SkipLogo();
        return title != nullptr && RunUntil([title] { return title->GetFadeOpacity() == 0.0; }) ? title : nullptr;
    }

    // The title's Options, and the options screen once it has faded in; null when it does not come.
    OptionsScreen* OpenOptions(TitleScreen* title)
    {
        ClickOn(title->GetOptionsButton());
        if (!RunUntil([this] { return Current<OptionsScreen>() != nullptr; }))
        {
            return nullptr;
        }
        OptionsScreen* options = Current<OptionsScreen>();
        return RunUntil([options] { return options->GetFadeOpacity() == 0.0; }) ? options : nullptr;
    }

    // A held press on the slider's track at that many pixels from its left end, and its release.
    void DragSlider(Slider* slider, int offset)
    {
        mouse.PressAndHold(Vector2(slider->GetTrackX() + offset, slider->GetTrackY() + 10));
        RunFrame();
        mouse.Release();
        RunFrame();
    }

    std::filesystem::path ConfigPath() const { return user.Path() / "Config.xml"; }

    testsupport::TemporaryFolder user;
    std::unique_ptr<testsupport::FakeFolders> folders;
    testsupport::ScriptedMouse mouse;
    // The frame wait moves the fake clock instead of sleeping.
    MainLoop loop{[this](uint32_t milliseconds) { mouse.GetClock().Advance(milliseconds); }};
};

}

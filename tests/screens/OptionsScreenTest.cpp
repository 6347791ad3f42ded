// The options screen: the switches, the live volumes while a slider is dragged, Defaults, and "Config.xml" written
// on leaving, or kept as it was when the write fails.
#include "screens/OptionsScreen.h"

#include "foundation/Display.h"
#include "screens/LogoScreen.h"
#include "screens/TitleScreen.h"
#include "ui/PromptOverlay.h"
#include "ui/Slider.h"

#include "GameStartupFixture.h"

namespace
{

class OptionsScreenTest : public screenstest::GameStartupTest
{
protected:
    void SetUp() override
    {
        GameStartupTest::SetUp();
        TitleScreen* title = StartAtTheTitle();
        ASSERT_NE(title, nullptr);
        options = OpenOptions(title);
        ASSERT_NE(options, nullptr);
    }

    void ShowAudioPage()
    {
        ClickOn(options->GetAudioTab());
        EXPECT_EQ(options->GetPage(), OptionsScreen::Page::Audio);
        // The page controls wait for the 300 ms slide.
        RunFor(320);
    }

    // Back, then the frames of the fade-out until the title is current again.
    void Leave()
    {
        ClickOn(options->GetBackButton());
        ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }, 40));
    }

    OptionsScreen* options = nullptr;
};

TEST_F(OptionsScreenTest, DraggingTheMusicSliderChangesTheLevelBeforeBack)
{
    ShowAudioPage();
    Slider* music = options->GetSlider(0);
    EXPECT_DOUBLE_EQ(music->GetValue(), 0.2);
    const double trackX = music->GetTrackX();
    const double trackY = music->GetTrackY();
    mouse.PressAndHold(Vector2(trackX + 150, trackY + 10));
    RunFrame();
    ASSERT_TRUE(music->IsDragging());
    EXPECT_DOUBLE_EQ(gBackgroundMusicVolume, 0.5);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.5);

    mouse.MoveTo(Vector2(trackX + 240, trackY + 10));
    RunFrame();
    EXPECT_DOUBLE_EQ(gBackgroundMusicVolume, 0.8);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.8);
    // The other levels are left alone.
    EXPECT_DOUBLE_EQ(gSoundEffectsVolume, 0.67);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetVoiceVolume(), 0.5);
    mouse.Release();
    RunFrame();
    EXPECT_EQ(Current<OptionsScreen>(), options);
}

TEST_F(OptionsScreenTest, ACheckBoxTurnsItsSettingOverAndFullscreenAsksForTheSwitch)
{
    ImageButton* hintsOn = options->GetVisibleCheckBox(1);
    ClickOn(hintsOn);
    EXPECT_FALSE(gEnableHints);
    EXPECT_NE(options->GetVisibleCheckBox(1), hintsOn);
    EXPECT_FALSE(gToggleFullscreenRequested);

    ClickOn(options->GetVisibleCheckBox(2));
    EXPECT_TRUE(gEnableFullscreen);
    // The loop switches the window at the start of the next frame.
    EXPECT_TRUE(gToggleFullscreenRequested);
    RunFrame();
    EXPECT_FALSE(gToggleFullscreenRequested);
    EXPECT_TRUE(gIsFullscreen);
}

TEST_F(OptionsScreenTest, DefaultsRestoreEverySettingAndSwitchTheWindowBackWhenItDiffers)
{
    ShowAudioPage();
    DragSlider(options->GetSlider(1), 30);
    ASSERT_DOUBLE_EQ(gSoundEffectsVolume, 0.1);
    ClickOn(options->GetGameplayTab());
    RunFor(320);
    ClickOn(options->GetVisibleCheckBox(0));
    ASSERT_FALSE(gEnableTutorials);
    // Fullscreen as read from the file: the window mode already matches it, so nothing is asked of the loop yet.
    gEnableFullscreen = true;

    ClickOn(options->GetDefaultsButton());
    EXPECT_TRUE(gEnableTutorials);
    EXPECT_FALSE(gEnableFullscreen);
    EXPECT_DOUBLE_EQ(gSoundEffectsVolume, 0.67);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetSoundVolume(), 0.67);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.67);
    EXPECT_DOUBLE_EQ(options->GetSlider(1)->GetValue(), 0.67);
    EXPECT_TRUE(gToggleFullscreenRequested);

    // A second Defaults changes nothing, so it asks for no switch.
    gToggleFullscreenRequested = false;
    ClickOn(options->GetDefaultsButton());
    EXPECT_FALSE(gToggleFullscreenRequested);
}

TEST_F(OptionsScreenTest, LeavingWritesConfigXmlEvenUnchanged)
{
    ASSERT_FALSE(std::filesystem::exists(ConfigPath()));
    Leave();
    EXPECT_TRUE(options->DidLastSaveSucceed());
    ASSERT_TRUE(std::filesystem::exists(ConfigPath()));
    EXPECT_NE(testsupport::ReadWholeFile(ConfigPath()).find("0.67"), std::string::npos);
}

TEST_F(OptionsScreenTest, AFailedWriteIsSaidAndTheOldFileKept)
{
    testsupport::WriteWholeFile(ConfigPath(), "the file before");
    ClickOn(options->GetVisibleCheckBox(1));
    {
        // A full disk: no write gets past a few bytes.
        testsupport::ScopedFileSizeLimit full(4);
        ClickOn(options->GetBackButton());
        ASSERT_TRUE(RunUntil([this] { return options->GetSaveFailedPrompt()->isShown; }, 40));
    }
    EXPECT_FALSE(options->DidLastSaveSucceed());
    EXPECT_EQ(testsupport::ReadWholeFile(ConfigPath()), "the file before");
    // The change holds for this run.
    EXPECT_FALSE(gEnableHints);

    // The screen stays until the player has closed the prompt.
    RunFor(1000);
    EXPECT_EQ(Current<OptionsScreen>(), options);
    const Rectangle ok = options->GetSaveFailedPrompt()->GetButtons().at(0)->GetClickRect();
    mouse.Click(Vector2(ok.x + ok.width / 2, ok.y + ok.height / 2));
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }, 60));
}

}

// A whole run of the menus as a player makes it, headless: the logo skipped to its video and the video skipped, the
// title, the options with a changed volume, back to the title and Exit; and the changed volume at the next start.
#include "screens/LogoScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/TitleScreen.h"
#include "ui/Slider.h"

#include "GameStartupFixture.h"

namespace
{

using GameFlowTest = screenstest::GameStartupTest;

TEST_F(GameFlowTest, LogoTitleOptionsTitleQuitThenTheVolumeIsReadBackAtTheNextStart)
{
    ASSERT_TRUE(InitializeGame());
    LogoScreen* logo = Current<LogoScreen>();
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(RunUntil([logo] { return logo->GetOpacity() > 0; }));
    ClickAnywhere();
    ASSERT_TRUE(logo->IsInVideoPhase()) << "a click skips the disclaimer to the video";
    RunFor(1000);
    ClickAnywhere();

    TitleScreen* title = Current<TitleScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(RunUntil([title] { return title->GetFadeOpacity() == 0.0; }));
    OptionsScreen* options = OpenOptions(title);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(gPreviousScreenId, "TitleScreen");
    ClickOn(options->GetAudioTab());
    RunFor(320);
    DragSlider(options->GetSlider(2), 270);
    ASSERT_DOUBLE_EQ(gVoiceVolume, 0.9);

    ClickOn(options->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }));
    EXPECT_TRUE(std::filesystem::exists(ConfigPath()));
    ASSERT_TRUE(RunUntil([title] { return title->GetFadeOpacity() == 0.0; }));
    ClickOn(title->GetExitButton());
    ASSERT_TRUE(RunUntil([] { return gQuitRequested; }, 40));

    ASSERT_TRUE(RestartGame());
    EXPECT_DOUBLE_EQ(gVoiceVolume, 0.9);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetVoiceVolume(), 0.9);
    EXPECT_DOUBLE_EQ(gBackgroundMusicVolume, 0.2);
    EXPECT_EQ(gCurrentScreenId, "LogoScreen");
}

}

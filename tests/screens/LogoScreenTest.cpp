// The logo screen: the disclaimer's fade-in, hold and fade-out, the video with its music, and the two skips by click.
#include "screens/LogoScreen.h"

#include "screens/TitleScreen.h"

#include "GameStartupFixture.h"

namespace
{

class LogoScreenTest : public screenstest::GameStartupTest
{
protected:
    void SetUp() override
    {
        GameStartupTest::SetUp();
        ASSERT_TRUE(InitializeGame());
        logo = Current<LogoScreen>();
        ASSERT_NE(logo, nullptr);
        // The screen waits for the disclaimer's texture, which the loop makes in turn with the other pictures.
        ASSERT_TRUE(RunUntil([this] { return logo->GetOpacity() > 0; }));
    }

    LogoScreen* logo = nullptr;
};

TEST_F(LogoScreenTest, AClickDuringTheFadeInStartsTheVideoAndItsMusicInTheSameFrame)
{
    ASSERT_LT(logo->GetOpacity(), 1.0);
    ClickAnywhere();
    EXPECT_TRUE(logo->IsInVideoPhase());
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "LogoBGM");

    // The same click did not skip the video too: it plays on until a second click.
    RunFor(5000);
    EXPECT_EQ(Current<LogoScreen>(), logo);
    ClickAnywhere();
    EXPECT_NE(Current<TitleScreen>(), nullptr);
    EXPECT_EQ(gPreviousScreenId, "LogoScreen");
    // The title starts the menu music in place of the logo's.
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "MenuBGM");
}

TEST_F(LogoScreenTest, WithoutClicksTheDisclaimerHoldsThenTheVideoPlaysToItsEnd)
{
    const uint64_t start = mouse.GetClock().Now();
    ASSERT_TRUE(RunUntil([this] { return logo->GetOpacity() == 1.0; }));
    const uint64_t shown = mouse.GetClock().Now();
    EXPECT_NEAR(static_cast<double>(shown - start), 1000, 40);

    ASSERT_TRUE(RunUntil([this] { return logo->GetOpacity() < 1.0; }));
    EXPECT_NEAR(static_cast<double>(mouse.GetClock().Now() - shown), 3000, 40);
    EXPECT_FALSE(logo->IsInVideoPhase());

    ASSERT_TRUE(RunUntil([this] { return logo->IsInVideoPhase(); }));
    EXPECT_NEAR(static_cast<double>(mouse.GetClock().Now() - shown), 4000, 60);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "LogoBGM");
    const uint64_t videoStart = mouse.GetClock().Now();

    // 550 frames of 40 ms.
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }, 2000));
    EXPECT_NEAR(static_cast<double>(mouse.GetClock().Now() - videoStart), 22000, 60);
}

}

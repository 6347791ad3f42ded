// The title screen: the button column, Load Game enabled only once a save exists, the two fade-ins with the menu
// music, Options and Exit, and a title without its candle.
#include "screens/TitleScreen.h"

#include "foundation/Display.h"
#include "screens/LogoScreen.h"
#include "screens/OptionsScreen.h"
#include "shell/CaseListings.h"

#include "GameStartupFixture.h"

#include <zip.h>

#include <fstream>

namespace
{

struct LayoutCase
{
    std::array<TitleButtonSize, 4> sizes;
    std::array<TitleButtonPosition, 4> expected;
};

const LayoutCase gLayoutCases[] = {
    // The built pictures: four of 200 by 48.
    {{{{200, 48}, {200, 48}, {200, 48}, {200, 48}}}, {{{380, 242}, {380, 308}, {380, 374}, {380, 434}}}},
    // Odd remainders are truncated.
    {{{{301, 61}, {200, 40}, {251, 50}, {100, 30}}}, {{{329, 247}, {380, 326}, {354, 384}, {430, 446}}}},
    // A column taller than its band starts above the band (the negative half is truncated toward zero).
    {{{{200, 120}, {200, 120}, {200, 120}, {200, 120}}}, {{{380, 98}, {380, 236}, {380, 374}, {380, 506}}}},
};

TEST(TitleButtonLayoutTest, TheColumnIsCentredInTheBandBelowTheTitle)
{
    for (const LayoutCase& c : gLayoutCases)
    {
        SCOPED_TRACE(c.sizes[0].height);
        EXPECT_EQ(LayOutTitleButtons(c.sizes, 960, 540), c.expected);
    }
}

class TitleScreenTest : public screenstest::GameStartupTest
{
protected:
    TitleScreen* title = nullptr;
};

TEST_F(TitleScreenTest, ButtonsStandInTheirColumnAndLoadGameWaitsForASave)
{
    title = StartAtTheTitle();
    ASSERT_NE(title, nullptr);
    const Rectangle newGame = title->GetNewGameButton()->GetClickRect();
    EXPECT_EQ(newGame.x, 380);
    EXPECT_EQ(newGame.y, 242);
    EXPECT_EQ(title->GetExitButton()->GetClickRect().y, 434);
    EXPECT_TRUE(title->GetNewGameButton()->isEnabled);
    EXPECT_FALSE(title->GetLoadGameButton()->isEnabled) << "no save exists";
    EXPECT_TRUE(title->GetOptionsButton()->isEnabled);
    EXPECT_TRUE(title->GetExitButton()->isEnabled);

    ClickOn(title->GetLoadGameButton());
    RunFor(1000);
    EXPECT_EQ(Current<TitleScreen>(), title);
    EXPECT_EQ(title->GetFadeOpacity(), 0.0);
    EXPECT_FALSE(gQuitRequested);

    // A save of an installed case enables it the next time the title shows.
    const std::string uuid = FileFunctions::GetCaseUuids().at(0);
    // Creates the save folder.
    ASSERT_TRUE(FileFunctions::GetSaveFilePathsForCase(uuid).empty());
    std::ofstream(FileFunctions::GetSaveFolderPathForCase(uuid) + "00000000-0000-0000-0000-000000000000.sav")
        << "<CaseMetadata/>";
    ClickOn(title->GetOptionsButton());
    ASSERT_TRUE(RunUntil([this] { return Current<OptionsScreen>() != nullptr; }));
    ClickOn(Current<OptionsScreen>()->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }));
    EXPECT_TRUE(title->GetLoadGameButton()->isEnabled);
}

TEST_F(TitleScreenTest, AfterTheLogoTheLongFadeInAndTheMenuMusicAfterOptionsTheShortOne)
{
    ASSERT_TRUE(InitializeGame());
    title = SkipLogo();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "MenuBGM");
    EXPECT_EQ(AudioPlayer::GetPlayingAmbiance(), "MenuAmbiance");
    ASSERT_TRUE(RunUntil([this] { return title->GetFadeOpacity() < 1.0; }));
    RunFor(300);
    // A third of the way through the 1000 ms fade.
    EXPECT_NEAR(title->GetFadeOpacity(), 0.68, 0.04);
    ASSERT_TRUE(RunUntil([this] { return title->GetFadeOpacity() == 0.0; }));

    OptionsScreen* options = OpenOptions(title);
    ASSERT_NE(options, nullptr);
    // The music plays on into the options.
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "MenuBGM");
    ClickOn(options->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }));
    ASSERT_TRUE(RunUntil([this] { return title->GetFadeOpacity() < 1.0; }));
    RunFor(150);
    EXPECT_NEAR(title->GetFadeOpacity(), 0.45, 0.07);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "MenuBGM");
}

TEST_F(TitleScreenTest, ExitEndsTheGameAfterTheFadeOut)
{
    title = StartAtTheTitle();
    ASSERT_NE(title, nullptr);
    ClickOn(title->GetExitButton());
    EXPECT_FALSE(gQuitRequested);
    RunFrame();
    EXPECT_GT(title->GetFadeOpacity(), 0.0);
    ASSERT_TRUE(RunUntil([] { return gQuitRequested; }, 40));
    EXPECT_EQ(title->GetFadeOpacity(), 1.0);
}

// The built common archive without the candle's sprite sheet.
std::string ArchiveWithoutCandle(const std::filesystem::path& folder)
{
    const std::filesystem::path copy = folder / "common.dat";
    std::filesystem::copy_file(FileFunctions::GetCommonResourcesFilePath(), copy);
    int error = 0;
    zip_t* archive = zip_open(copy.c_str(), 0, &error);
    if (archive == nullptr)
    {
        return "";
    }
    const zip_int64_t index = zip_name_locate(archive, "image/TitleScreen/CandleSpriteSheet.png", 0);
    if (index < 0 || zip_delete(archive, static_cast<zip_uint64_t>(index)) != 0 || zip_close(archive) != 0)
    {
        zip_discard(archive);
        return "";
    }
    return copy.string();
}

TEST_F(TitleScreenTest, WithoutTheCandleSheetTheTitleGoesOnWithoutTheCandle)
{
    testsupport::TemporaryFolder archiveFolder;
    const std::string archive = ArchiveWithoutCandle(archiveFolder.Path());
    ASSERT_FALSE(archive.empty());
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive));
    title = StartAtTheTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetCandle(), nullptr);
    ClickOn(title->GetOptionsButton());
    EXPECT_TRUE(RunUntil([this] { return Current<OptionsScreen>() != nullptr; }, 40));
}

}

// Game initialisation: the letterbox, the window and renderer, audio with the configured levels and the preloaded
// menu music and sounds, the shared resources and the logo screen current; and the roads where SDL or audio fail.
#include "screens/GameInitialization.h"

#include "case/CommonCaseResources.h"
#include "case/SpriteManager.h"
#include "conversation/ConversationState.h"
#include "conversation/Dialog.h"
#include "conversation/Encounter.h"
#include "field/Location.h"
#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "screens/GameScreen.h"
#include "screens/LogoScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SelectionScreen.h"
#include "screens/StaticInitializers.h"
#include "screens/TitleScreen.h"
#include "shell/MouseHelper.h"
#include "ui/EvidenceDescription.h"
#include "ui/Selector.h"

#include "ArchiveFixtures.h"
#include "GameStartupFixture.h"
#include "LetterboxExpectations.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using screenstest::GameStartupTest;

TEST_F(GameStartupTest, AfterStartUpTheLogoScreenIsCurrentAndNoScreenCameBefore)
{
    ASSERT_TRUE(InitializeGame());
    ASSERT_NE(gScreenManager, nullptr);
    EXPECT_EQ(gCurrentScreenId, "LogoScreen");
    EXPECT_EQ(gPreviousScreenId, "");
    EXPECT_NE(Current<LogoScreen>(), nullptr);
    EXPECT_NE(dynamic_cast<TitleScreen*>(gScreenManager->GetScreen("TitleScreen")), nullptr);
    EXPECT_NE(dynamic_cast<OptionsScreen*>(gScreenManager->GetScreen("OptionsScreen")), nullptr);
    // The screens of playing a case are made at start-up; their resources wait for a case.
    auto* game = dynamic_cast<GameScreen*>(gScreenManager->GetScreen("GameScreen"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetConfrontationBackgroundVideo(), nullptr);
    for (const char* id : {"CaseSelectionScreen", "SaveScreen", "LoadScreen"})
    {
        EXPECT_NE(dynamic_cast<SelectionScreen*>(gScreenManager->GetScreen(id)), nullptr) << id;
    }
    EXPECT_FALSE(gScreenManager->IsQuitRequested());

    ASSERT_NE(gWindow, nullptr);
    ASSERT_NE(gRenderer, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(gWindow, &width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
    EXPECT_TRUE(IsMainThread());
    EXPECT_FALSE(gIsFullscreen);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(GameStartupTest, TheLetterboxFitsTheWindowNotTheDesktop)
{
    ASSERT_TRUE(InitializeGame());
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    ASSERT_FALSE(desktop.w == 960 && desktop.h == 540) << "the desktop must differ from the window for this test";
    // A 960 by 540 window maps one to one, whatever the desktop's size.
    EXPECT_DOUBLE_EQ(gScreenScale, 1.0);
    EXPECT_EQ(gHorizontalOffset, 0);
    EXPECT_EQ(gVerticalOffset, 0);
}

TEST_F(GameStartupTest, FullscreenFromTheSettingsOpensTheWindowFullscreen)
{
    Configuration configuration;
    configuration.enableFullscreen = true;
    FileFunctions::SetConfiguration(configuration);
    ASSERT_TRUE(FileFunctions::SaveConfigurations());
    FileFunctions::SetConfiguration(gDefaultConfiguration);

    ASSERT_TRUE(InitializeGame());
    EXPECT_TRUE(gIsFullscreen);
    EXPECT_NE(SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // The letterbox is that of the window the player has, whatever size the desktop gave it.
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectLetterboxOfTheWindow());
}

TEST_F(GameStartupTest, TheAudioLayerHasTheConfiguredLevelsBeforeTheMenuMusicPlays)
{
    Configuration configuration;
    configuration.backgroundMusicVolume = 0.75;
    configuration.soundEffectsVolume = 0.25;
    configuration.voiceVolume = 0.125;
    FileFunctions::SetConfiguration(configuration);
    ASSERT_TRUE(FileFunctions::SaveConfigurations());
    FileFunctions::SetConfiguration(gDefaultConfiguration);

    ASSERT_TRUE(InitializeGame());
    ASSERT_TRUE(AudioPlayer::IsEnabled());
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.75);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetSoundVolume(), 0.25);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetAmbianceVolume(), 0.25);
    EXPECT_DOUBLE_EQ(AudioPlayer::GetVoiceVolume(), 0.125);
    // The shared audio manager, made during start-up, took the same levels.
    ASSERT_NE(CommonCaseResources::GetInstance()->GetAudioManager(), nullptr);
    RunFrame();
    EXPECT_DOUBLE_EQ(AudioPlayer::GetMusicVolume(), 0.75);
}

TEST_F(GameStartupTest, MenuMusicAndCommonSoundsArePreloaded)
{
    ASSERT_TRUE(InitializeGame());
    // The music before the first frame, since a click on the disclaimer plays the logo's at once.
    for (const char* id : gCommonBgmIds)
    {
        EXPECT_TRUE(AudioPlayer::HasMusic(id)) << id;
    }
    ASSERT_TRUE(RunUntil([] { return !gScreenManager->HasUnfinishedLoading(); }));
    for (const char* id : gCommonSfxIds)
    {
        EXPECT_TRUE(AudioPlayer::HasSound(id)) << id;
    }
}

TEST_F(GameStartupTest, TheLogoIsReadyForTheFirstFrameAndTheRestLoadsBehindItBeforeItEnds)
{
    ASSERT_TRUE(InitializeGame());
    auto* logo = Current<LogoScreen>();
    ASSERT_NE(logo, nullptr);
    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    EXPECT_TRUE(gScreenManager->HasUnfinishedLoading());
    EXPECT_EQ(shared->GetFontManager()->GetFontFromId("DialogFont"), nullptr) << "the fonts come behind the logo";

    // The disclaimer's picture was made before the first frame: the fade-in runs from it.
    RunFrame();
    RunFrame();
    EXPECT_GT(logo->GetOpacity(), 0.0);

    int frames = 0;
    ASSERT_TRUE(RunUntil(
        [&frames] {
            ++frames;
            return !gScreenManager->HasUnfinishedLoading();
        },
        600));
    EXPECT_EQ(Current<LogoScreen>(), logo);
    EXPECT_FALSE(logo->IsInVideoPhase()) << "done while the disclaimer shows, after " << frames << " frames";
    EXPECT_NE(shared->GetFontManager()->GetFontFromId("DialogFont"), nullptr);
    ASSERT_NE(Encounter::GetDialogBackgroundImage(), nullptr);
    EXPECT_TRUE(Encounter::GetDialogBackgroundImage()->IsReady());
    for (const char* id : {"TitleScreen", "OptionsScreen", "CaseSelectionScreen", "LoadScreen", "SaveScreen"})
    {
        EXPECT_NE(gScreenManager->GetScreen(id), nullptr) << id;
    }
}

TEST_F(GameStartupTest, SkippingTheLogoAtOnceFinishesTheLoadingBeforeTheTitleShows)
{
    ASSERT_TRUE(InitializeGame());
    ASSERT_TRUE(gScreenManager->HasUnfinishedLoading());
    RunFrame();
    // One click skips the disclaimer, the next the video, long before the loading would have come to its end.
    ClickAnywhere();
    ClickAnywhere();
    auto* title = Current<TitleScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(gScreenManager->HasUnfinishedLoading());
    EXPECT_NE(CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("HandwritingLargeFont"), nullptr);
    EXPECT_FALSE(ResourceLoader::GetInstance()->HasImagesToFinish()) << "every picture is ready for the title";
    EXPECT_TRUE(title->GetOptionsButton()->isEnabled);
    EXPECT_EQ(AudioPlayer::GetPlayingMusic(), "MenuBGM");
}

// Start-up makes its fonts on the main thread, after the window: no thread of its own races the window's making.
TEST_F(GameStartupTest, ThreadedStartUpMakesTheFontsAfterTheWindowOnTheMainThread)
{
    ASSERT_TRUE(InitializeGame());
    ASSERT_NE(gWindow, nullptr);
    EXPECT_EQ(CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("MouseOverFont"), nullptr);
    ASSERT_TRUE(RunUntil([] { return !gScreenManager->HasUnfinishedLoading(); }));
    EXPECT_NE(CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("MouseOverFont"), nullptr);
    EXPECT_GT(GetLastStartupTimings().fonts, 0.0);
}

TEST_F(GameStartupTest, SharedFontsAndPicturesAreMadeOnce)
{
    ASSERT_TRUE(InitializeGame());
    gScreenManager->FinishLoading();
    CommonCaseResources* shared = CommonCaseResources::GetInstance();
    for (const char* id : {"MouseOverFont", "DialogFont", "HandwritingMediumFont", "PromptOverlayFont"})
    {
        EXPECT_NE(shared->GetFontManager()->GetFontFromId(id), nullptr) << id;
    }
    EXPECT_NE(shared->GetSpriteManager()->GetImageFromSpriteSheetId("MultipleChoiceDarkening"), nullptr);
    EXPECT_NE(shared->GetSpriteManager()->GetImageFromSpriteSheetId("TitleScreenCandleSpriteSheet"), nullptr);
    // The option buttons' lock animation is registered by their row.
    EXPECT_NE(shared->GetSpriteManager()->GetImageFromSpriteSheetId("__LockSpriteSheet"), nullptr);
    // The encounter's two backgrounds come from its row.
    EXPECT_NE(Encounter::GetDialogBackgroundImage(), nullptr);
    EXPECT_NE(Encounter::GetDarkBackgroundImage(), nullptr);
    // The locations' fade picture comes from theirs.
    EXPECT_NE(Location::GetFadeBackgroundImage(), nullptr);

    // A second call finds the game started and changes nothing.
    Screen* logo = gScreenManager->GetCurrentScreen();
    EXPECT_TRUE(InitializeGame());
    EXPECT_EQ(gScreenManager->GetCurrentScreen(), logo);
}

// How many pixels of the rectangle of the window's last frame are not of the colour given (0xRRGGBB).
int PixelsOtherThan(const SDL_Rect& rectangle, uint32_t colour)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(rectangle.w) * rectangle.h);
    if (SDL_RenderReadPixels(gRenderer, &rectangle, SDL_PIXELFORMAT_ARGB8888, pixels.data(), rectangle.w * 4) != 0)
    {
        return -1;
    }
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [colour](uint32_t pixel) { return (pixel & 0xFFFFFF) != colour; }));
}

// How many pixels of the rectangle are near black (the selector's text colour).
int DarkPixelsIn(const SDL_Rect& rectangle)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(rectangle.w) * rectangle.h);
    if (SDL_RenderReadPixels(gRenderer, &rectangle, SDL_PIXELFORMAT_ARGB8888, pixels.data(), rectangle.w * 4) != 0)
    {
        return -1;
    }
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) < 60 && ((pixel >> 8) & 0xFF) < 60 && (pixel & 0xFF) < 60;
    }));
}

// A second start-up in one process makes the shared fonts again: whatever kept the first start-up's fonts would draw
// with freed ones. The case list and a dialog line are drawn in the new fonts.
TEST_F(GameStartupTest, ASecondStartUpInOneProcessDrawsTheCaseListAndADialogLine)
{
    const auto openCaseSelection = [this]() -> SelectionScreen* {
        TitleScreen* title = SkipLogo();
        if (title == nullptr || !RunUntil([title] { return title->GetFadeOpacity() == 0.0; }))
        {
            ADD_FAILURE() << "no title";
            return nullptr;
        }
        ClickOn(title->GetNewGameButton());
        if (!RunUntil([this] { return Current<SelectionScreen>() != nullptr; }))
        {
            ADD_FAILURE() << "no case selection after New Game";
            return nullptr;
        }
        SelectionScreen* cases = Current<SelectionScreen>();
        return RunUntil([cases] { return cases->GetFadeOpacity() == 0.0; }) ? cases : nullptr;
    };
    ASSERT_TRUE(InitializeGame());
    ASSERT_NE(openCaseSelection(), nullptr) << "the first start-up's case list";
    // Shut down and started again in this process, with the same settings.
    StopGame();
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath()));
    ASSERT_TRUE(InitializeGame());
    SelectionScreen* cases = openCaseSelection();
    ASSERT_NE(cases, nullptr);
    ASSERT_TRUE(RunUntil([] { return !ResourceLoader::GetInstance()->HasImagesToFinish(); }));
    RunFrame();

    const Font* large = CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("HandwritingLargeFont");
    ASSERT_NE(large, nullptr);
    const Selector::Placement* row = nullptr;
    const std::vector<Selector::Placement> placements = cases->GetSelector()->LayOut();
    for (const Selector::Placement& placement : placements)
    {
        if (!placement.isHeader && row == nullptr)
        {
            row = &placement;
        }
    }
    ASSERT_NE(row, nullptr);
    // The first row's title, at the selector's left edge, a line of the large font below the row's top and its gap.
    const SDL_Rect title{193, static_cast<int>(row->top) + 8, 248, large->GetLineHeight()};
    EXPECT_GT(DarkPixelsIn(title), 20) << "the title " << row->item->GetTitle() << " is written";

    std::unique_ptr<Dialog> line = Dialog::CreateFromPlainText("The lamps are out.");
    ConversationState state;
    line->Begin(&state);
    line->Update(16);
    SDL_SetRenderDrawColor(gRenderer, 255, 0, 255, 255);
    SDL_RenderClear(gRenderer);
    line->Draw(0, 0);
    const Rectangle& area = Dialog::GetTextArea();
    const SDL_Rect text{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                        static_cast<int>(area.height)};
    EXPECT_GT(PixelsOtherThan(text, 0xFF00FF), 20) << "the line is written";
}

// Shut-down frees the shared pictures and fonts: the class-wide values start-up filled from them are emptied with
// them, so that widgets made afterwards draw nothing of them, and a later start-up fills them again.
TEST_F(GameStartupTest, ShutDownEmptiesTheClassWideValuesStartUpFilled)
{
    ASSERT_TRUE(InitializeGame());
    gScreenManager->FinishLoading();
    ASSERT_NE(Dialog::GetDialogFont(), nullptr);
    ASSERT_NE(Location::GetFadeBackgroundImage(), nullptr);
    ASSERT_NE(Encounter::GetDarkBackgroundImage(), nullptr);
    ASSERT_NE(EvidenceDescription::GetBackgroundImage(), nullptr);
    ASSERT_GT(MouseHelper::GetCursorSize().x, 0);

    StopGame();
    EXPECT_EQ(Dialog::GetDialogFont(), nullptr);
    EXPECT_EQ(Location::GetFadeBackgroundImage(), nullptr);
    EXPECT_EQ(Encounter::GetDialogBackgroundImage(), nullptr);
    EXPECT_EQ(Encounter::GetDarkBackgroundImage(), nullptr);
    EXPECT_EQ(EvidenceDescription::GetBackgroundImage(), nullptr);
    EXPECT_EQ(MouseHelper::GetCursorSize().x, 0);

    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(FileFunctions::GetCommonResourcesFilePath()));
    ASSERT_TRUE(InitializeGame());
    gScreenManager->FinishLoading();
    EXPECT_EQ(Dialog::GetDialogFont(),
              CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("DialogFont"));
    EXPECT_NE(Location::GetFadeBackgroundImage(), nullptr);
    EXPECT_GT(MouseHelper::GetCursorSize().x, 0);
}

// Class-wide values that show the same file (the confrontation's and the prompt overlay's dark background) share
// one picture, and so one texture; other files get their own, and a missing file stays null.
TEST_F(GameStartupTest, StartUpPicturesOfOneFileAreMadeOnce)
{
    ASSERT_TRUE(InitializeGame());
    gScreenManager->FinishLoading();
    StartupResources resources(*gScreenManager, nullptr);
    Image* first = resources.LoadSharedImage("image/ConfrontationDarkBackground.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resources.LoadSharedImage("image/ConfrontationDarkBackground.png"), first);
    Image* other = resources.LoadSharedImage("image/EncounterDarkBackground.png");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(first->GetWidth(), 960);
    EXPECT_EQ(resources.LoadSharedImage("image/Missing.png"), nullptr);
    EXPECT_EQ(resources.LoadSharedImage("image/Missing.png"), nullptr);
}

TEST_F(GameStartupTest, WithoutAnAudioDeviceTheGameStartsSilent)
{
    testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-audio-driver");
    ASSERT_TRUE(InitializeGame());
    EXPECT_FALSE(AudioPlayer::IsEnabled());
    EXPECT_NE(Current<LogoScreen>(), nullptr);
    // The frames run as ever.
    RunFor(2000);
    EXPECT_GT(Current<LogoScreen>()->GetOpacity(), 0.0);
}

TEST_F(GameStartupTest, WithoutAVideoDriverStartUpFailsWithoutAWindow)
{
    testsupport::ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-video-driver");
    EXPECT_FALSE(InitializeGame());
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_EQ(gScreenManager, nullptr);
}

TEST_F(GameStartupTest, ACommonArchiveWithoutTheFontsFailsStartUpInsteadOfEndingTheProcess)
{
    testsupport::TemporaryFolder archiveFolder;
    const std::filesystem::path archive = archiveFolder.Path() / "common.dat";
    testsupport::WriteZipArchive(archive, {{"image/Disclaimer.txt", "no fonts here"}});
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadCommonResources(archive.string()));
    EXPECT_FALSE(InitializeGame());
    EXPECT_EQ(gScreenManager, nullptr);
}

}

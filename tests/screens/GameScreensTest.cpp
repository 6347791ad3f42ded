// The game screen and the selection screens in the game as start-up leaves it, headless: the loading text, a case
// that cannot be loaded, closing the game during a load and an unload, and a run from the title through the case
// selection into the sample case, a save under a name, loading that save (an unreadable save left out of the list),
// back to the title, and Load Game from there; the case's full-size picture and deleting saves.
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "foundation/Font.h"
#include "foundation/FontManager.h"
#include "screens/GameScreen.h"
#include "screens/SelectionScreen.h"
#include "shell/CaseListings.h"
#include "shell/TextInputHelper.h"
#include "ui/PromptOverlay.h"
#include "ui/Selector.h"

#include "GameStartupFixture.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{

class GameScreensTest : public screenstest::GameStartupTest
{
protected:
    GameScreen* StartGameScreenWith(const std::string& casePath)
    {
        if (!InitializeGame())
        {
            return nullptr;
        }
        gCaseFilePathToLoad = casePath;
        gScreenManager->LoadGameScreenResources();
        gScreenManager->SetCurrentScreen("GameScreen");
        return Current<GameScreen>();
    }

    static std::string SampleCasePath()
    {
        const std::vector<std::string> paths = FileFunctions::GetCaseFilePaths();
        return paths.empty() ? std::string() : paths.front();
    }

    // The answer button of a shown prompt with that text, clicked.
    void ClickPromptButton(PromptOverlay* prompt, const std::string& text)
    {
        for (const auto& button : prompt->GetButtons())
        {
            if (button->text == text)
            {
                const Rectangle rectangle = button->GetClickRect();
                mouse.Click(Vector2(rectangle.x + rectangle.width / 2, rectangle.y + rectangle.height / 2));
                RunFrame();
                return;
            }
        }
        ADD_FAILURE() << "no prompt button " << text;
    }

    // Waits until the selection screen has faded in; false when it does not.
    bool FadedIn(SelectionScreen* screen)
    {
        return screen != nullptr && RunUntil([screen] { return screen->GetFadeOpacity() == 0.0; });
    }

    // Delete Game clicked, and the prompt that it shows answered; whether the prompt was shown and has gone.
    bool AnswerDeletePrompt(SelectionScreen* screen, const std::string& answer)
    {
        ClickOn(screen->GetDeleteGameButton());
        if (!screen->GetDeletePrompt()->isShown)
        {
            return false;
        }
        RunFor(400);
        ClickPromptButton(screen->GetDeletePrompt(), answer);
        return RunUntil([screen] { return !screen->GetDeletePrompt()->isShown; }, 100);
    }

    SelectionScreen* Overlay() const
    {
        return dynamic_cast<SelectionScreen*>(gScreenManager->GetOverlayScreen());
    }

    // The row titled so in the selector, clicked when it is not selected already.
    bool SelectRow(Selector* selector, const std::string& title)
    {
        for (const Selector::Placement& placement : selector->LayOut())
        {
            if (!placement.isHeader && placement.item->GetTitle() == title)
            {
                if (selector->GetSelectedIndex() != placement.globalIndex)
                {
                    mouse.Click(Vector2(193 + 124, placement.top + 12));
                    RunFrame();
                }
                return selector->GetSelectedIndex() == placement.globalIndex;
            }
        }
        return false;
    }
};

TEST(LoadingTextTest, TheStageStandsAfterABlankAndTheDotsAreLeftOutOfTheMeasure)
{
    const struct
    {
        const char* stage;
        int dots;
        const char* measured;
        const char* drawn;
    } cases[] = {
        {"", 1, "Loading", "Loading."},
        {"", 3, "Loading", "Loading..."},
        {"flags", 2, "Loading flags", "Loading flags.."},
    };
    for (const auto& row : cases)
    {
        const LoadingText text = ComposeLoadingText(row.stage, row.dots);
        EXPECT_EQ(text.measured, row.measured);
        EXPECT_EQ(text.drawn, row.drawn);
    }
}

TEST_F(GameScreensTest, ACaseThatCannotBeOpenedIsReportedInAPromptAndTheOkLeadsToTheTitle)
{
    GameScreen* game = StartGameScreenWith((user.Path() / "Missing.qmrcase").string());
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunUntil([game] { return game->GetFailurePrompt()->isShown; }, 600));
    const auto& lines = game->GetFailurePrompt()->GetHeaderLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "The case couldn't be loaded:");
    // The reason follows, wrapped inside the screen: the file's name stands whole on one of the lines.
    EXPECT_TRUE(std::any_of(lines.begin() + 1, lines.end(), [](const std::string& line)
                            { return line.find("Missing.qmrcase") != std::string::npos; }))
        << lines.back();
    EXPECT_FALSE(game->IsLoadThreadRunning()) << "the ended thread is joined";
    EXPECT_EQ(Case::FindInstance(), nullptr) << "the half-built case is deleted on the main thread";

    RunFor(400);
    ClickPromptButton(game->GetFailurePrompt(), "OK");
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }, 200));
    EXPECT_EQ(game->GetConfrontationBackgroundVideo(), nullptr) << "the menus' resources are back";
}

TEST_F(GameScreensTest, ClosingTheGameWhileTheCaseLoadsEndsCleanly)
{
    const std::string sample = SampleCasePath();
    ASSERT_FALSE(sample.empty()) << "the build installs the sample case";
    GameScreen* game = StartGameScreenWith(sample);
    ASSERT_NE(game, nullptr);
    RunFrame();
    EXPECT_TRUE(game->IsLoadThreadRunning());
    // Shut-down waits for the loading thread before it deletes the case and the shared resources.
    StopGame();
    EXPECT_EQ(Case::FindInstance(), nullptr);
}

TEST_F(GameScreensTest, ClosingTheGameWhileTheCaseUnloadsEndsCleanly)
{
    const std::string sample = SampleCasePath();
    ASSERT_FALSE(sample.empty());
    GameScreen* game = StartGameScreenWith(sample);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunUntil([game] {
        return game->IsCaseLoaded() && !game->IsLoadThreadRunning() && !Case::GetInstance()->IsLoadingSprites() &&
               Case::GetInstance()->GetCurrentArea() != nullptr;
    }));
    Case::GetInstance()->SetIsFinished(true);
    ASSERT_TRUE(RunUntil([game] { return game->IsUnloading(); }, 3));
    StopGame();
    EXPECT_EQ(Case::FindInstance(), nullptr);
}

TEST_F(GameScreensTest, FromTheTitleACaseIsStartedSavedUnderANameLoadedAndLeft)
{
    TitleScreen* title = StartAtTheTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->GetNewGameButton()->isEnabled);
    EXPECT_FALSE(title->GetLoadGameButton()->isEnabled) << "no save exists yet";

    ClickOn(title->GetNewGameButton());
    ASSERT_TRUE(RunUntil([this] { return Current<SelectionScreen>() != nullptr; }));
    SelectionScreen* cases = Current<SelectionScreen>();
    ASSERT_TRUE(FadedIn(cases));
    EXPECT_EQ(gCurrentScreenId, "CaseSelectionScreen");
    ASSERT_GE(cases->GetSelector()->GetItemCount(), 1);
    EXPECT_FALSE(cases->GetShownTitle().empty());
    EXPECT_FALSE(cases->GetDescriptionLines().empty());
    const Font* small = CommonCaseResources::GetInstance()->GetFontManager()->GetFontFromId("HandwritingSmallFont");
    ASSERT_NE(small, nullptr);
    for (const std::string& line : cases->GetDescriptionLines())
    {
        EXPECT_TRUE(small->GetWidth(line) < 248 || line.find(' ') == std::string::npos) << line;
    }
    const std::string caseTitle = cases->GetShownTitle();

    ClickOn(cases->GetStartCaseButton());
    ASSERT_TRUE(RunUntil([this] { return Current<GameScreen>() != nullptr; }));
    GameScreen* game = Current<GameScreen>();
    ASSERT_TRUE(RunUntil([game] { return game->IsCaseLoaded() && Case::GetInstance()->GetCurrentArea() != nullptr; }));
    EXPECT_NE(game->GetConfrontationBackgroundVideo(), nullptr);
    RunFor(500);

    // The save screen, as the location's save tab opens it.
    gScreenManager->ShowOverlayScreen("SaveScreen");
    SelectionScreen* save = Overlay();
    ASSERT_TRUE(FadedIn(save));
    ASSERT_TRUE(save->IsShowingSaves());
    EXPECT_EQ(save->GetShownTitle(), caseTitle);
    EXPECT_EQ(save->GetSaveName(), "Save 1") << "the new-save row counts itself";
    ClickOn(save->GetSaveGameButton());
    ASSERT_TRUE(save->GetSaveNamePrompt()->isShown);
    RunFor(400);
    TextInputHelper::OnTextInput(" Lamp");
    ASSERT_EQ(TextInputHelper::gText, "Save 1 Lamp");
    TextInputHelper::HandleKey(SDLK_RETURN);
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));

    const std::string uuid = Case::GetInstance()->GetCaseUuid();
    std::vector<std::string> saves;
    for (const std::string& path : FileFunctions::GetSaveFilePathsForCase(uuid))
    {
        if (!FileFunctions::IsAutosaveFile(path))
        {
            saves.push_back(path);
        }
    }
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(ReadSaveLoadSelectorItem(saves.front())->saveName, "Save 1 Lamp");

    // The load screen lists the case, then its saves, leaving out one that cannot be read; the save of the case in
    // play is applied at once.
    const std::string unreadable = FileFunctions::GetSaveFolderPathForCase(uuid) + "Unreadable.sav";
    std::ofstream(unreadable) << "<CaseMetadata><SaveName>Torn";
    gScreenManager->ShowOverlayScreen("LoadScreen");
    SelectionScreen* load = Overlay();
    ASSERT_TRUE(FadedIn(load));
    ASSERT_TRUE(SelectRow(load->GetSelector(), caseTitle));
    ClickOn(load->GetSelectCaseButton());
    ASSERT_TRUE(load->IsShowingSaves());
    ASSERT_GE(load->GetSelector()->GetItemCount(), 1);
    for (int i = 0; i < load->GetSelector()->GetItemCount(); ++i)
    {
        auto* row = dynamic_cast<SaveLoadSelectorItem*>(load->GetSelector()->GetItem(static_cast<unsigned>(i)));
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->filePath, unreadable);
    }
    ASSERT_TRUE(SelectRow(load->GetSelector(), "Save 1 Lamp"));
    EXPECT_TRUE(load->CanDelete());
    EXPECT_EQ(load->GetSelectedPath(), saves.front());
    ClickOn(load->GetLoadGameButton());
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));
    EXPECT_TRUE(game->IsCaseLoaded()) << "no unload for a save of the case in play";
    EXPECT_FALSE(Case::GetInstance()->GetIsFinished());
    EXPECT_NE(Case::GetInstance()->GetCurrentArea(), nullptr);
    RunFor(200);

    // The case ends; the game screen unloads it and the title comes back with Load Game enabled.
    Case::GetInstance()->SetIsFinished(true);
    ASSERT_TRUE(RunUntil([this] { return Current<TitleScreen>() != nullptr; }));
    EXPECT_FALSE(game->IsCaseLoaded());
    EXPECT_EQ(game->GetConfrontationBackgroundVideo(), nullptr);
    ASSERT_TRUE(title->GetLoadGameButton()->isEnabled);

    // Load Game from the title: the case loads with the save applied instead of a new start.
    ASSERT_TRUE(RunUntil([title] { return title->GetFadeOpacity() == 0.0; }));
    ClickOn(title->GetLoadGameButton());
    ASSERT_TRUE(RunUntil([this] { return Current<SelectionScreen>() != nullptr; }));
    SelectionScreen* fromTitle = Current<SelectionScreen>();
    ASSERT_EQ(gCurrentScreenId, "LoadScreen");
    ASSERT_TRUE(FadedIn(fromTitle));
    ASSERT_TRUE(SelectRow(fromTitle->GetSelector(), caseTitle));
    ClickOn(fromTitle->GetSelectCaseButton());
    ASSERT_TRUE(SelectRow(fromTitle->GetSelector(), "Save 1 Lamp"));
    ClickOn(fromTitle->GetLoadGameButton());
    ASSERT_TRUE(RunUntil([this] { return Current<GameScreen>() != nullptr; }));
    ASSERT_TRUE(RunUntil([game] { return game->IsCaseLoaded() && Case::GetInstance()->GetCurrentArea() != nullptr; }));
    EXPECT_FALSE(game->GetFailurePrompt()->isShown);
    EXPECT_TRUE(gSaveFilePathToLoad.empty());
    RunFor(200);
    EXPECT_TRUE(game->IsCaseLoaded());
}

TEST_F(GameScreensTest, TheFullSizePictureTakesTheNextClickAndSavesAreDeletedOnYesButNeverTheAutosave)
{
    TitleScreen* title = StartAtTheTitle();
    ASSERT_NE(title, nullptr);
    ClickOn(title->GetNewGameButton());
    ASSERT_TRUE(RunUntil([this] { return Current<SelectionScreen>() != nullptr; }));
    SelectionScreen* cases = Current<SelectionScreen>();
    ASSERT_TRUE(FadedIn(cases));
    const std::string caseTitle = cases->GetShownTitle();

    // A click on the preview shows the case's full-size picture; while it is shown, a click on Start Case only
    // hides it again.
    ASSERT_NE(cases->GetFullSizeImage(), nullptr);
    EXPECT_EQ(cases->GetFullSizeOpacity(), 0.0);
    mouse.Click(Vector2(526 + 123, 77 + 69));
    RunFrame();
    ASSERT_TRUE(RunUntil([cases] { return cases->GetFullSizeOpacity() >= 1; }, 100));
    ClickOn(cases->GetStartCaseButton());
    ASSERT_TRUE(RunUntil([cases] { return cases->GetFullSizeOpacity() == 0.0; }, 100));
    RunFor(200);
    EXPECT_EQ(Current<SelectionScreen>(), cases) << "the click went to the picture";
    ClickOn(cases->GetStartCaseButton());
    ASSERT_TRUE(RunUntil([this] { return Current<GameScreen>() != nullptr; }));
    GameScreen* game = Current<GameScreen>();
    ASSERT_TRUE(RunUntil([game] { return game->IsCaseLoaded() && Case::GetInstance()->GetCurrentArea() != nullptr; }));
    RunFor(500);

    for (const char* name : {" Lamp", " Alley"})
    {
        gScreenManager->ShowOverlayScreen("SaveScreen");
        SelectionScreen* save = Overlay();
        ASSERT_TRUE(FadedIn(save));
        ClickOn(save->GetSaveGameButton());
        RunFor(400);
        TextInputHelper::OnTextInput(name);
        TextInputHelper::HandleKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));
    }
    const std::string uuid = Case::GetInstance()->GetCaseUuid();
    ASSERT_EQ(FileFunctions::GetSaveFilePathsForCase(uuid).size(), 2u);

    const auto openSaves = [this](const std::string& caseTitle) -> SelectionScreen* {
        gScreenManager->ShowOverlayScreen("LoadScreen");
        SelectionScreen* load = Overlay();
        if (!FadedIn(load) || !SelectRow(load->GetSelector(), caseTitle))
        {
            return nullptr;
        }
        ClickOn(load->GetSelectCaseButton());
        return load->IsShowingSaves() ? load : nullptr;
    };
    SelectionScreen* load = openSaves(caseTitle);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetSelector()->GetItemCount(), 2);
    EXPECT_EQ(load->GetFullSizeImage(), nullptr) << "a save has no full-size picture";

    // "No" keeps the save; "Yes" removes its file and its row.
    ASSERT_TRUE(SelectRow(load->GetSelector(), "Save 1 Lamp"));
    const std::string lamp = load->GetSelectedPath();
    ASSERT_TRUE(load->CanDelete());
    ASSERT_TRUE(AnswerDeletePrompt(load, "No"));
    EXPECT_TRUE(std::filesystem::exists(lamp));
    EXPECT_EQ(load->GetSelector()->GetItemCount(), 2);
    ASSERT_TRUE(AnswerDeletePrompt(load, "Yes"));
    EXPECT_FALSE(std::filesystem::exists(lamp));
    ASSERT_EQ(load->GetSelector()->GetItemCount(), 1);
    EXPECT_NE(load->GetSelectedPath(), lamp);

    // Deleting the last save leaves no list of saves: the screen goes back to the cases.
    ASSERT_TRUE(SelectRow(load->GetSelector(), "Save 2 Alley"));
    ASSERT_TRUE(AnswerDeletePrompt(load, "Yes"));
    EXPECT_TRUE(FileFunctions::GetSaveFilePathsForCase(uuid).empty());
    EXPECT_FALSE(load->IsShowingSaves());
    ClickOn(load->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));

    // The autosave is listed but cannot be deleted: the Delete Game button is not there to click.
    Case::GetInstance()->SaveAutosave();
    load = openSaves(caseTitle);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetSelector()->GetItemCount(), 1);
    ASSERT_TRUE(FileFunctions::IsAutosaveFile(load->GetSelectedPath()));
    EXPECT_FALSE(load->CanDelete());
    ClickOn(load->GetDeleteGameButton());
    RunFor(400);
    EXPECT_FALSE(load->GetDeletePrompt()->isShown);
    EXPECT_EQ(FileFunctions::GetSaveFilePathsForCase(uuid).size(), 1u);
}

}

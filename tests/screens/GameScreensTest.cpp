// The game screen and the selection screens in the game as start-up leaves it, headless: the loading text, a case
// that cannot be loaded, closing the game during a load and an unload, and a run from the title through the case
// selection into the sample case, a save under a name, loading that save (an unreadable save left out of the list),
// back to the title, and Load Game from there; the case's full-size picture and deleting saves; a save of 2039 listed
// with its date, and a save that cannot be written and a load that fails, each told in a prompt that leaves the
// player where they were; the list's arrows and hover under a prompt and under the full-size picture.
#include "case/Case.h"
#include "case/CommonCaseResources.h"
#include "case/FlagManager.h"
#include "case/SaveGame.h"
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
#include <sys/stat.h>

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

    // From the title through the case selection into the sample case, standing in its first location; the case's
    // title, or empty when any of it fails.
    std::string StartTheSampleCase()
    {
        TitleScreen* title = StartAtTheTitle();
        if (title == nullptr)
        {
            return "";
        }
        ClickOn(title->GetNewGameButton());
        if (!RunUntil([this] { return Current<SelectionScreen>() != nullptr; }) || !FadedIn(Current<SelectionScreen>()))
        {
            return "";
        }
        SelectionScreen* cases = Current<SelectionScreen>();
        const std::string caseTitle = cases->GetShownTitle();
        ClickOn(cases->GetStartCaseButton());
        if (!RunUntil([this] { return Current<GameScreen>() != nullptr; }))
        {
            return "";
        }
        GameScreen* game = Current<GameScreen>();
        if (!RunUntil([game] { return game->IsCaseLoaded() && Case::GetInstance()->GetCurrentArea() != nullptr; }))
        {
            return "";
        }
        RunFor(500);
        return caseTitle;
    }

    // The save screen over the location, its Save Game clicked and the name prompt faded in with the text typed
    // after the name it offers; Enter is left to the caller.
    SelectionScreen* TypeSaveName(const std::string& row, const std::string& typed)
    {
        gScreenManager->ShowOverlayScreen("SaveScreen");
        SelectionScreen* save = Overlay();
        if (!FadedIn(save) || !SelectRow(save->GetSelector(), row))
        {
            return nullptr;
        }
        ClickOn(save->GetSaveGameButton());
        if (!save->GetSaveNamePrompt()->isShown)
        {
            return nullptr;
        }
        RunFor(400);
        TextInputHelper::OnTextInput(typed);
        return save;
    }

    // The case's saves on disk, the autosave left out.
    static std::vector<std::string> NamedSaves(const std::string& caseUuid)
    {
        std::vector<std::string> saves;
        for (const std::string& path : FileFunctions::GetSaveFilePathsForCase(caseUuid))
        {
            if (!FileFunctions::IsAutosaveFile(path))
            {
                saves.push_back(path);
            }
        }
        return saves;
    }

    // The load screen over the location with the case's saves listed, or null.
    SelectionScreen* OpenSaves(const std::string& caseTitle)
    {
        gScreenManager->ShowOverlayScreen("LoadScreen");
        SelectionScreen* load = Overlay();
        if (!FadedIn(load) || !SelectRow(load->GetSelector(), caseTitle))
        {
            return nullptr;
        }
        ClickOn(load->GetSelectCaseButton());
        return load->IsShowingSaves() ? load : nullptr;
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

    // The load screen lists the case, then its saves, leaving out one that cannot be read and, at once, a pipe under
    // a save's name that no one writes; the save of the case in play is applied at once.
    const std::string unreadable = FileFunctions::GetSaveFolderPathForCase(uuid) + "Unreadable.sav";
    std::ofstream(unreadable) << "<CaseMetadata><SaveName>Torn";
    const std::string pipe = FileFunctions::GetSaveFolderPathForCase(uuid) + "Pipe.sav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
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
        EXPECT_NE(row->filePath, pipe);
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
    // The reloaded case's own voice clips play: the case left before took none of them with it.
    EXPECT_TRUE(AudioPlayer::PlayDialog("Voice/SampleCase/WitnessObjection"));
    EXPECT_TRUE(AudioPlayer::PlayDialog("Voice/SampleCase/WitnessHoldOn"));
    AudioPlayer::StopDialog();
}

// The save screen's list of a case with many saves scrolls; under the save-name prompt and under the full-size
// picture a click on its down arrow does nothing, and the button that opened the prompt is hovered no longer.
TEST_F(GameScreensTest, TheListsArrowsTakeNoClickUnderAPromptOrTheFullSizePicture)
{
    ASSERT_FALSE(StartTheSampleCase().empty());
    const std::string saveFolder = FileFunctions::GetSaveFolderPathForCase(Case::GetInstance()->GetCaseUuid());
    for (int i = 1; i <= 8; i++)
    {
        ASSERT_TRUE(Case::GetInstance()->SaveToSaveFile(saveFolder, ".sav", "Save " + std::to_string(i)));
    }

    gScreenManager->ShowOverlayScreen("SaveScreen");
    SelectionScreen* save = Overlay();
    ASSERT_TRUE(FadedIn(save));
    Selector* list = save->GetSelector();
    ASSERT_EQ(list->GetItemCount(), 9);
    ASSERT_NE(save->GetFullSizeImage(), nullptr) << "the New Save row carries the case's full-size picture";
    RunFrame();
    ASSERT_TRUE(list->GetDownArrow().isEnabled) << "the list is longer than it shows";
    const Rectangle down = list->GetDownArrow().GetClickRect();
    const auto clickDown = [&] {
        mouse.Click(Vector2(down.x + down.width / 2, down.y + down.height / 2));
        RunFrame();
    };

    // A row hovered when the prompt comes up (the Save Game button raises its click to the screen) is highlighted
    // no longer.
    const std::vector<Selector::Placement> rows = list->LayOut();
    const auto second = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.globalIndex == 1; });
    ASSERT_NE(second, rows.end());
    mouse.MoveTo(Vector2(193 + 124, second->top + 12));
    RunFrame();
    ASSERT_EQ(list->GetHoverIndex(), 1);
    save->OnImageButtonClicked(save->GetSaveGameButton());
    ASSERT_TRUE(save->GetSaveNamePrompt()->isShown);
    RunFrame();
    EXPECT_EQ(list->GetHoverIndex(), -1) << "no hover under the prompt";
    RunFor(400);
    clickDown();
    RunFrame();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0u) << "under the prompt";
    EXPECT_FALSE(list->GetDownArrow().isMouseOver);
    TextInputHelper::HandleKey(SDLK_ESCAPE);
    ASSERT_TRUE(RunUntil([save] { return !save->GetSaveNamePrompt()->isShown; }, 100));
    clickDown();
    ASSERT_EQ(list->GetFirstVisibleIndex(), 1u) << "the arrow scrolls once the prompt has gone";

    mouse.Click(Vector2(526 + 123, 77 + 69));
    RunFrame();
    ASSERT_TRUE(RunUntil([save] { return save->GetFullSizeOpacity() >= 1; }, 100));
    clickDown();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 1u) << "the click only hides the picture";
    ASSERT_TRUE(RunUntil([save] { return save->GetFullSizeOpacity() < 1; }, 100));
    clickDown();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 1u) << "nor while it fades";
    ASSERT_TRUE(RunUntil([save] { return save->GetFullSizeOpacity() == 0.0; }, 100));
    clickDown();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 2u);
    ClickOn(save->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));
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

    SelectionScreen* load = OpenSaves(caseTitle);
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
    load = OpenSaves(caseTitle);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->GetSelector()->GetItemCount(), 1);
    ASSERT_TRUE(FileFunctions::IsAutosaveFile(load->GetSelectedPath()));
    EXPECT_FALSE(load->CanDelete());
    ClickOn(load->GetDeleteGameButton());
    RunFor(400);
    EXPECT_FALSE(load->GetDeletePrompt()->isShown);
    EXPECT_EQ(FileFunctions::GetSaveFilePathsForCase(uuid).size(), 1u);
}

// Saves are written at a fixed moment of 15 June 2039, past the 32-bit seconds of 2038.
int64_t In2039()
{
    return 2191752000;
}

class FixedTimestamp
{
public:
    explicit FixedTimestamp(SaveGame::TimestampSource source) { SaveGame::SetTimestampSource(source); }
    ~FixedTimestamp() { SaveGame::SetTimestampSource(nullptr); }
    FixedTimestamp(const FixedTimestamp&) = delete;
    FixedTimestamp& operator=(const FixedTimestamp&) = delete;
};

TEST_F(GameScreensTest, ASaveFrom2039IsListedWithItsDateAndASaveThatCannotBeWrittenIsReportedKeepingTheOldOne)
{
    const FixedTimestamp in2039(In2039);
    const std::string caseTitle = StartTheSampleCase();
    ASSERT_FALSE(caseTitle.empty());

    SelectionScreen* save = TypeSaveName("New Save", " Lamp");
    ASSERT_NE(save, nullptr);
    TextInputHelper::HandleKey(SDLK_RETURN);
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));
    const std::string uuid = Case::GetInstance()->GetCaseUuid();
    const std::vector<std::string> paths = NamedSaves(uuid);
    ASSERT_EQ(paths.size(), 1u);
    const std::string before = testsupport::ReadWholeFile(paths.front());

    // Overwriting it on a full disk: the player is told, stays on the save screen, and the old save is as it was.
    save = TypeSaveName("Save 1 Lamp", " Again");
    ASSERT_NE(save, nullptr);
    {
        testsupport::ScopedFileSizeLimit fullDisk(64);
        TextInputHelper::HandleKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntil([save] { return save->GetFailurePrompt()->isShown; }, 10));
    }
    EXPECT_FALSE(save->GetSaveNamePrompt()->isShown);
    const auto& lines = save->GetFailurePrompt()->GetHeaderLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "The game couldn't be saved.");
    ASSERT_EQ(save->GetFailurePrompt()->GetButtons().size(), 1u);
    EXPECT_EQ(save->GetFailurePrompt()->GetButtons().front()->text, "OK");
    RunFor(400);
    EXPECT_EQ(Overlay(), save) << "no fade-out as if it had worked";
    EXPECT_EQ(save->GetFadeOpacity(), 0.0);
    ClickPromptButton(save->GetFailurePrompt(), "OK");
    ASSERT_TRUE(RunUntil([save] { return !save->GetFailurePrompt()->isShown; }, 100));
    RunFor(200);
    EXPECT_EQ(Overlay(), save) << "OK leaves the player on the save screen";
    EXPECT_TRUE(save->IsShowingSaves());
    EXPECT_EQ(NamedSaves(uuid), paths);
    EXPECT_EQ(testsupport::ReadWholeFile(paths.front()), before);
    ClickOn(save->GetBackButton());
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));

    // The load screen lists the save of 2039 with its date.
    SelectionScreen* load = OpenSaves(caseTitle);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(SelectRow(load->GetSelector(), "Save 1 Lamp"));
    Selector* rows = load->GetSelector();
    auto* row = dynamic_cast<SaveLoadSelectorItem*>(rows->GetItem(rows->GetSelectedIndex()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->timestamp, In2039());
    EXPECT_EQ(row->description, FormatSaveTime(In2039()));
    EXPECT_NE(row->description.find("2039."), std::string::npos) << row->description;
    EXPECT_NE(row->description.find("June"), std::string::npos) << row->description;
}

TEST_F(GameScreensTest, ALoadOfTheCaseInPlayThatFailsIsReportedAndTheCaseGoesOnAsItWas)
{
    const std::string caseTitle = StartTheSampleCase();
    ASSERT_FALSE(caseTitle.empty());
    SelectionScreen* save = TypeSaveName("New Save", " Torn");
    ASSERT_NE(save, nullptr);
    TextInputHelper::HandleKey(SDLK_RETURN);
    ASSERT_TRUE(RunUntil([this] { return gScreenManager->GetOverlayScreen() == nullptr; }, 100));
    Case* running = Case::GetInstance();
    const std::vector<std::string> paths = NamedSaves(running->GetCaseUuid());
    ASSERT_EQ(paths.size(), 1u);

    // The save lists (its metadata is whole) but names a location the case lacks, so it cannot be applied.
    std::string text = testsupport::ReadWholeFile(paths.front());
    const size_t start = text.find("<CurrentLocationId>");
    const size_t end = text.find("</CurrentLocationId>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    text.replace(start, end - start, "<CurrentLocationId>NoSuchLocation");
    testsupport::WriteWholeFile(paths.front(), text);

    running->GetFlagManager()->SetFlag("SetSinceTheSave");
    CaseArea* area = running->GetCurrentArea();
    SelectionScreen* load = OpenSaves(caseTitle);
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(SelectRow(load->GetSelector(), "Save 1 Torn"));
    ClickOn(load->GetLoadGameButton());
    ASSERT_TRUE(load->GetFailurePrompt()->isShown);
    const auto& lines = load->GetFailurePrompt()->GetHeaderLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "This save couldn't be loaded.");
    RunFor(400);
    EXPECT_EQ(Overlay(), load) << "no fade-out as if it had worked";
    ClickPromptButton(load->GetFailurePrompt(), "OK");
    ASSERT_TRUE(RunUntil([load] { return !load->GetFailurePrompt()->isShown; }, 100));
    RunFor(200);
    EXPECT_EQ(Overlay(), load) << "OK leaves the player on the load screen";
    EXPECT_TRUE(load->IsShowingSaves());

    // Nothing of the save was applied, and the case was neither ended nor unloaded.
    EXPECT_EQ(Case::GetInstance(), running);
    EXPECT_FALSE(running->GetIsFinished());
    EXPECT_EQ(running->GetCurrentArea(), area);
    EXPECT_TRUE(running->GetFlagManager()->IsFlagSet("SetSinceTheSave"));
    EXPECT_TRUE(std::filesystem::exists(paths.front()));
    EXPECT_TRUE(Current<GameScreen>()->IsCaseLoaded());
}

}

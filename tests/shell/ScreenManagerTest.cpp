// Screen switching by id, quitting, the overlay rules, the resource swaps and the order of deletion.
#include "shell/ScreenManager.h"

#include "foundation/QuillmereException.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Writes every call it receives into a shared log as "<name>.<operation>".
class RecordingScreen : public Screen
{
public:
    // The log is kept by reference and the destructor writes to it as well, so it has to outlive
    // the screen.
    RecordingScreen(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    ~RecordingScreen() override { log.push_back(name + ".Delete"); }

    void LoadResources() override { log.push_back(name + ".LoadResources"); }
    void UnloadResources() override { log.push_back(name + ".UnloadResources"); }
    void Init() override
    {
        // The base Init clears the finished flag and the next id. Without it a screen that had
        // finished would still count as finished after being shown again.
        Screen::Init();
        log.push_back(name + ".Init");
    }
    void Update(int elapsedMilliseconds) override
    {
        // The call is logged before the flags change, so even the update that finishes the screen
        // leaves its entry.
        log.push_back(name + ".Update(" + std::to_string(elapsedMilliseconds) + ")");
        if (finishOnUpdate)
        {
            isFinished = true;
            nextScreenId = nextIdOnFinish;
        }
    }
    void UpdateAudio(int elapsedMilliseconds) override
    {
        log.push_back(name + ".UpdateAudio(" + std::to_string(elapsedMilliseconds) + ")");
    }
    void Draw() override { log.push_back(name + ".Draw"); }
    bool ShouldDrawCursor() override { return drawsCursor; }

    // Only arms the screen: the finished flag is raised inside the next Update, where a real
    // screen would raise it. The arming is never undone, so the screen finishes again at each
    // later Update, even after an Init.
    void FinishWith(const std::string& nextId)
    {
        finishOnUpdate = true;
        nextIdOnFinish = nextId;
    }

    bool drawsCursor = true;

private:
    std::string name;
    std::vector<std::string>& log;
    bool finishOnUpdate = false;
    std::string nextIdOnFinish;
};

// Gives each test a manager with seven recording screens. The log is declared before the manager,
// so it still exists whenever the manager deletes its screens.
class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two ids are globals shared by all tests in the program, so a value left by an
        // earlier test would spoil the checks for an empty previous id.
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
        manager = std::make_unique<ScreenManager>();
        // The ids are deliberately not in alphabetical order here, which lets the deletion test
        // tell sorted order from order of adding.
        for (const char* id : {"LogoScreen", "TitleScreen", "GameScreen", "OptionsScreen", "CaseSelectionScreen",
                               "LoadScreen", "SaveScreen"})
        {
            auto screen = std::make_unique<RecordingScreen>(id, log);
            // The plain pointer is taken before the move hands ownership to the manager. It is
            // valid only until the manager is reset.
            screens[id] = screen.get();
            manager->AddScreen(id, std::move(screen));
        }
    }

    void TearDown() override
    {
        // Deletes the screens first; the pointers in the map dangle from here on and must not be
        // used.
        manager.reset();
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
    }

    std::vector<std::string> log;
    std::map<std::string, RecordingScreen*> screens;
    std::unique_ptr<ScreenManager> manager;
};

TEST_F(ScreenManagerTest, FinishedScreenSwitchesToTheNamedScreenInTheSameFrame)
{
    manager->SetCurrentScreen("LogoScreen");
    EXPECT_EQ(gCurrentScreenId, "LogoScreen");
    EXPECT_EQ(gPreviousScreenId, "");
    screens["LogoScreen"]->FinishWith("TitleScreen");
    // Drops what SetCurrentScreen logged, so that the expected list covers exactly one frame.
    log.clear();

    manager->Update(16);
    manager->Draw();

    // Audio comes before the update. The new screen is initialised and drawn in this frame but
    // gets no update until the next one.
    const std::vector<std::string> expected = {"LogoScreen.UpdateAudio(16)", "LogoScreen.Update(16)", "TitleScreen.Init",
                                               "TitleScreen.Draw"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(gPreviousScreenId, "LogoScreen");
    EXPECT_EQ(gCurrentScreenId, "TitleScreen");
    EXPECT_EQ(manager->GetCurrentScreen(), screens["TitleScreen"]);
    EXPECT_FALSE(manager->IsQuitRequested());
    // Init made the new screen unfinished, so the next frame updates it normally.
    log.clear();
    manager->Update(17);
    EXPECT_EQ(log, (std::vector<std::string>{"TitleScreen.UpdateAudio(17)", "TitleScreen.Update(17)"}));
}

// Naming the current id is a real switch and not a no-op: the screen gets a fresh Init, and the
// previous id becomes equal to the current one.
TEST_F(ScreenManagerTest, FinishingWithTheCurrentIdInitialisesItAgain)
{
    manager->SetCurrentScreen("OptionsScreen");
    screens["OptionsScreen"]->FinishWith("OptionsScreen");
    log.clear();

    manager->Update(5);

    EXPECT_EQ(log, (std::vector<std::string>{"OptionsScreen.UpdateAudio(5)", "OptionsScreen.Update(5)",
                                             "OptionsScreen.Init"}));
    EXPECT_EQ(gPreviousScreenId, "OptionsScreen");
    EXPECT_EQ(gCurrentScreenId, "OptionsScreen");
}

// An empty next id is how a screen asks to quit. The log holds no Init, so nothing is switched,
// and the request stays a flag that the caller can withdraw.
TEST_F(ScreenManagerTest, EmptyNextIdRequestsQuitAndKeepsTheScreen)
{
    manager->SetCurrentScreen("TitleScreen");
    screens["TitleScreen"]->FinishWith("");
    log.clear();

    manager->Update(0);

    EXPECT_TRUE(manager->IsQuitRequested());
    EXPECT_EQ(log, (std::vector<std::string>{"TitleScreen.UpdateAudio(0)", "TitleScreen.Update(0)"}));
    EXPECT_EQ(manager->GetCurrentScreen(), screens["TitleScreen"]);
    EXPECT_EQ(gCurrentScreenId, "TitleScreen");
    manager->ClearQuitRequested();
    EXPECT_FALSE(manager->IsQuitRequested());
}

TEST_F(ScreenManagerTest, UnknownNextIdThrowsAndChangesNothing)
{
    manager->SetCurrentScreen("TitleScreen");
    // Set by hand to a value that a half-done switch would overwrite with "TitleScreen", so the
    // check below can notice it.
    gPreviousScreenId = "LogoScreen";
    screens["TitleScreen"]->FinishWith("NoSuchScreen");

    try
    {
        manager->Update(1);
        // Reached only if Update returned normally. The try block stands in for EXPECT_THROW
        // because the message is checked too.
        FAIL() << "no exception";
    }
    catch (const QuillmereException& exception)
    {
        EXPECT_STREQ(exception.what(), "Unknown screen ID.");
    }
    // The lookup has to fail before any state is written: pointer, both ids and quit flag are all
    // as they were before the frame.
    EXPECT_EQ(manager->GetCurrentScreen(), screens["TitleScreen"]);
    EXPECT_EQ(gCurrentScreenId, "TitleScreen");
    EXPECT_EQ(gPreviousScreenId, "LogoScreen");
    EXPECT_FALSE(manager->IsQuitRequested());
}

TEST_F(ScreenManagerTest, OverlayTakesUpdatesAndDrawingWhileTheCurrentScreenOnlyHearsAudio)
{
    manager->SetCurrentScreen("GameScreen");
    // The two screens get opposite cursor answers, so the result shows which one was asked.
    screens["GameScreen"]->drawsCursor = false;
    screens["SaveScreen"]->drawsCursor = true;
    log.clear();

    manager->ShowOverlayScreen("SaveScreen");
    manager->Update(10);
    manager->Draw();

    // Both screens hear audio, the overlay first, but GameScreen has neither an Update nor a Draw
    // entry while it is covered.
    EXPECT_EQ(log, (std::vector<std::string>{"SaveScreen.Init", "SaveScreen.UpdateAudio(10)",
                                             "GameScreen.UpdateAudio(10)", "SaveScreen.Update(10)",
                                             "SaveScreen.Draw"}));
    EXPECT_EQ(manager->GetOverlayScreen(), screens["SaveScreen"]);
    // Only the current screen decides about the cursor.
    EXPECT_FALSE(manager->ShouldDrawCursor());
    // Swapping the answers rules out a combination of the two: the first pair excludes "either
    // screen wants it", this pair excludes "both want it".
    screens["GameScreen"]->drawsCursor = true;
    screens["SaveScreen"]->drawsCursor = false;
    EXPECT_TRUE(manager->ShouldDrawCursor());
    // Showing an overlay changes neither the current screen nor the screen ids.
    EXPECT_EQ(gCurrentScreenId, "GameScreen");
    EXPECT_EQ(gPreviousScreenId, "");
}

TEST_F(ScreenManagerTest, FinishedOverlayIsDroppedAndTheCurrentScreenUpdatesInThatFrame)
{
    manager->SetCurrentScreen("GameScreen");
    manager->ShowOverlayScreen("SaveScreen");
    // The overlay's next id is ignored: it does not switch the current screen.
    screens["SaveScreen"]->FinishWith("TitleScreen");
    log.clear();

    // One call does three things in order: it updates the overlay, drops it because it has
    // finished, and then updates the uncovered screen with the same 7 ms.
    manager->Update(7);
    manager->Draw();

    // GameScreen.UpdateAudio appears once, so dropping the overlay does not repeat the audio step.
    // Drawing already goes to GameScreen.
    EXPECT_EQ(log, (std::vector<std::string>{"SaveScreen.UpdateAudio(7)", "GameScreen.UpdateAudio(7)",
                                             "SaveScreen.Update(7)", "GameScreen.Update(7)", "GameScreen.Draw"}));
    EXPECT_EQ(manager->GetOverlayScreen(), nullptr);
    EXPECT_EQ(manager->GetCurrentScreen(), screens["GameScreen"]);
    EXPECT_EQ(gCurrentScreenId, "GameScreen");
}

// A failed lookup leaves the state alone in both setters: no overlay appears, and GameScreen
// remains current.
TEST_F(ScreenManagerTest, UnknownOverlayIdThrows)
{
    manager->SetCurrentScreen("GameScreen");
    EXPECT_THROW(manager->ShowOverlayScreen("NoSuchScreen"), QuillmereException);
    EXPECT_EQ(manager->GetOverlayScreen(), nullptr);
    EXPECT_THROW(manager->SetCurrentScreen("NoSuchScreen"), QuillmereException);
    EXPECT_EQ(manager->GetCurrentScreen(), screens["GameScreen"]);
}

// The manager has screens but none is selected, which must be harmless: no call reaches a screen,
// and the cursor answer is false. The empty log also shows that adding screens calls nothing on
// them.
TEST_F(ScreenManagerTest, NothingIsUpdatedOrDrawnWithoutACurrentScreen)
{
    manager->Update(3);
    manager->Draw();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(manager->ShouldDrawCursor());
}

TEST_F(ScreenManagerTest, ResourceSwapsUnloadOneSideThenLoadTheOther)
{
    manager->LoadGameScreenResources();
    // The side that is left is unloaded completely before the other is loaded. The logo, options
    // and load screens take no part in either swap.
    EXPECT_EQ(log, (std::vector<std::string>{"TitleScreen.UnloadResources", "CaseSelectionScreen.UnloadResources",
                                             "GameScreen.LoadResources", "SaveScreen.LoadResources"}));
    log.clear();
    manager->LoadMenuScreenResources();
    EXPECT_EQ(log, (std::vector<std::string>{"GameScreen.UnloadResources", "SaveScreen.UnloadResources",
                                             "TitleScreen.LoadResources", "CaseSelectionScreen.LoadResources"}));
}

TEST_F(ScreenManagerTest, ResourceSwapWithAMissingScreenThrowsBeforeTouchingAny)
{
    ScreenManager partial;
    // Only one of the needed screens is present. It is registered as TitleScreen but logs as
    // "Lone", which keeps its entries apart from those of the fixture's screens.
    partial.AddScreen("TitleScreen", std::make_unique<RecordingScreen>("Lone", log));
    EXPECT_THROW(partial.LoadGameScreenResources(), QuillmereException);
    // TitleScreen would be the first to be unloaded, so an empty log proves that the missing ids
    // are noticed before the first call. The deletion of "Lone" is logged only after this check,
    // when the local manager goes.
    EXPECT_EQ(log, std::vector<std::string>{});
}

TEST_F(ScreenManagerTest, ScreensAreDeletedInAscendingOrderOfId)
{
    log.clear();
    manager.reset();
    // The order follows from the ids and not from the order of adding, in which LogoScreen came
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"CaseSelectionScreen.Delete", "GameScreen.Delete", "LoadScreen.Delete",
                                             "LogoScreen.Delete", "OptionsScreen.Delete", "SaveScreen.Delete",
                                             "TitleScreen.Delete"}));
}

TEST(ScreenTest, NewScreenIsUnfinishedWithAnEmptyNextId)
{
    // Overrides just Update and Draw, so the other calls below exercise the base class's own
    // behaviour.
    class Plain : public Screen
    {
    public:
        void Update(int) override
        {
            isFinished = true;
            nextScreenId = "TitleScreen";
        }
        void Draw() override {}
    } screen;
    EXPECT_FALSE(screen.GetIsFinished());
    EXPECT_EQ(screen.GetNextScreenId(), "");
    EXPECT_TRUE(screen.ShouldDrawCursor());
    screen.Update(0);
    EXPECT_TRUE(screen.GetIsFinished());
    // Init must undo both values that Update set, or a screen shown a second time would leave at
    // once.
    screen.Init();
    EXPECT_FALSE(screen.GetIsFinished());
    EXPECT_EQ(screen.GetNextScreenId(), "");
}

}

namespace
{

// The release steps of class-wide values run the last added first, once, whether asked for or when the manager goes.
TEST(ScreenManagerSharedValuesTest, ReleaseStepsRunInReverseOnceAndAtTheLatestWhenTheManagerGoes)
{
    // Declared outside the inner block because the steps capture it by reference and the last one
    // runs in the manager's destructor.
    std::vector<int> ran;
    {
        ScreenManager manager;
        manager.AddSharedValuesRelease([&ran] { ran.push_back(1); });
        // An empty step is accepted and skipped; calling an empty std::function would throw.
        manager.AddSharedValuesRelease(nullptr);
        manager.AddSharedValuesRelease([&ran] { ran.push_back(2); });
        manager.ReleaseSharedValues();
        EXPECT_EQ(ran, (std::vector<int>{2, 1}));
        // The first release used up the steps, so a second one adds nothing to the list.
        manager.ReleaseSharedValues();
        EXPECT_EQ(ran, (std::vector<int>{2, 1}));
        // Steps can still be added after a release. This one is never asked for, so it runs when
        // the block ends and gives {2, 1, 3}.
        manager.AddSharedValuesRelease([&ran] { ran.push_back(3); });
    }
    EXPECT_EQ(ran, (std::vector<int>{2, 1, 3}));
}

}

// The frame in its order: events into the mouse and the editor, one piece of loader work per frame, the per-frame
// resets, drawing, the pacing with the fake clock, quitting, the fullscreen toggle and the shut-down order.
#include "shell/MainLoop.h"

#include "foundation/Clock.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseDataHooks.h"
#include "shell/MouseHelper.h"
#include "shell/ScreenManager.h"
#include "shell/ShutdownWaiters.h"
#include "shell/TextInputHelper.h"

#include "LetterboxExpectations.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A screen that lets each test act during its update and draw, and records what happened.
class ProbeScreen : public Screen
{
public:
    // Keeps a reference to the log, so the log must outlive the screen. The destructor still
    // writes to it.
    ProbeScreen(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    ~ProbeScreen() override { log.push_back(name + ".Delete"); }

    // The elapsed time and the log entry are recorded before the callback runs, so they are there
    // even when the callback finishes the screen or moves the clock.
    void Update(int elapsedMilliseconds) override
    {
        elapsed.push_back(elapsedMilliseconds);
        log.push_back(name + ".Update");
        if (onUpdate)
        {
            onUpdate(*this);
        }
    }
    void Draw() override
    {
        log.push_back(name + ".Draw");
        if (onDraw)
        {
            onDraw();
        }
    }
    bool ShouldDrawCursor() override { return false; }

    // Sets the two fields through which a screen asks to be replaced. The tests pass either the id
    // of an added screen or an empty id, which ends the game.
    void Finish(const std::string& nextId)
    {
        isFinished = true;
        nextScreenId = nextId;
    }

    // Receives the screen itself, so a callback can call Finish without capturing a pointer to it.
    std::function<void(ProbeScreen&)> onUpdate;
    std::function<void()> onDraw;
    std::vector<int> elapsed;

private:
    std::string name;
    std::vector<std::string>& log;
};

// Stands in for the case data. Deletions go into the shared log, where their order against the
// screens and the waiter can be checked, while audio times have a list of their own and do not
// disturb that order. Set takes a plain pointer, so the object has to live as long as it is
// registered.
class RecordingHooks : public CaseDataHooks
{
public:
    explicit RecordingHooks(std::vector<std::string>& log) : log(log) {}
    void UpdateSharedAudio(int elapsedMilliseconds) override { audioElapsed.push_back(elapsedMilliseconds); }
    void DeleteSharedResources() override { log.push_back("DeleteSharedResources"); }
    void DeleteCase() override { log.push_back("DeleteCase"); }
    std::vector<int> audioElapsed;

private:
    std::vector<std::string>& log;
};

class RecordingStep : public ResourceLoader::LoadResourceStep
{
public:
    RecordingStep(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Execute() override { log.push_back(name); }
    // No step equals another, so neither of two queued steps can be taken for a repeat of the
    // other.
    bool IsSameStep(const LoadResourceStep&) const override { return false; }

private:
    std::string name;
    std::vector<std::string>& log;
};

// Gives each test a hidden window, a renderer, two probe screens and a clock that moves only when
// told to. Input is put into SDL's real queue, so it takes the same way into the loop as a user's.
// Most tests then run single frames and look at the log, the waits or the globals.
class MainLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        gWindow = SDL_CreateWindow("test", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
        ASSERT_NE(gWindow, nullptr) << SDL_GetError();
        // A software renderer needs no graphics hardware, and its pixels can be read back by the
        // test that checks clearing.
        gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(gRenderer, nullptr) << SDL_GetError();
        // Starting SDL and making the window can queue events of their own; they are dropped so
        // that the first frame sees only what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        gQuitRequested = false;
        gToggleFullscreenRequested = false;
        gIsFullscreen = false;
        gFramerate = 60.0;
        MouseHelper::Init();
        TextInputHelper::Init();

        gScreenManager = std::make_unique<ScreenManager>();
        auto logo = std::make_unique<ProbeScreen>("LogoScreen", log);
        auto title = std::make_unique<ProbeScreen>("TitleScreen", log);
        // The plain pointers are taken before the ownership moves to the manager. They are valid
        // only as long as the manager keeps the screens.
        logoScreen = logo.get();
        titleScreen = title.get();
        gScreenManager->AddScreen("LogoScreen", std::move(logo));
        gScreenManager->AddScreen("TitleScreen", std::move(title));
        gScreenManager->SetCurrentScreen("LogoScreen");
    }

    void TearDown() override
    {
        // Hooks are locals of a test's body and are already gone when TearDown runs, so the
        // pointer to them is dropped before anything else is taken down.
        CaseDataHooks::Set(nullptr);
        // The screens go first and the loader next, both while the renderer still exists. After
        // the test of ShutDown all of this is already gone, and these calls run a second time.
        gScreenManager.reset();
        ResourceLoader::DestroyInstance();
        DestroyRendererAndWindow();
        SDL_Quit();
        gQuitRequested = false;
        gToggleFullscreenRequested = false;
        gIsFullscreen = false;
        // The letterbox and the screen ids are globals that frames change, so they are put back to
        // keep one test's window size or screen out of the next.
        gScreenScale = 1.0;
        gHorizontalOffset = 0;
        gVerticalOffset = 0;
        gCurrentScreenId.clear();
        gPreviousScreenId.clear();
        MouseHelper::Init();
        TextInputHelper::Init();
    }

    // A loop whose waits move the fake clock and are recorded.
    MainLoop MakeLoop()
    {
        // The callback captures the fixture, so a loop must not outlive its test. Because a wait
        // moves the clock, the time between two frame starts is the frame's work plus its wait.
        return MainLoop(
            [this](uint32_t milliseconds)
            {
                waits.push_back(milliseconds);
                clock.Advance(milliseconds);
            });
    }

    static void Push(SDL_Event event)
    {
        // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when it was filtered
        // out and a negative number on error. The ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    static void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    // The position can be left out, since the loop takes the pointer's place from motion events
    // and not from the button event.
    static void PushButton(Uint8 button, bool pressed, int x = 0, int y = 0)
    {
        SDL_Event event{};
        event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    static void PushWindowEvent(Uint8 kind)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        Push(event);
    }
    static void PushKey(bool down, SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        Push(event);
    }
    static void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // The event holds its text in a small fixed array; longer text would be cut to fit and
        // still be terminated.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        Push(event);
    }

    // Starts at 1000 rather than 0, so a first frame that measured from zero would report 1000 ms
    // instead of none.
    Clock::ScopedFakeClock clock{1000};
    std::vector<uint32_t> waits;
    std::vector<std::string> log;
    ProbeScreen* logoScreen = nullptr;
    ProbeScreen* titleScreen = nullptr;
};

TEST_F(MainLoopTest, FramesArePacedWithTheCarriedFractionAndReportTheTimeBetweenStarts)
{
    std::vector<uint64_t> work = {5, 5, 5, 20, 0};
    size_t frame = 0;
    // Captures frame by reference, so each update spends the work of the frame the loop below has
    // reached. That is why frame is declared outside the for statement.
    logoScreen->onUpdate = [&](ProbeScreen&) { clock.Advance(work[frame]); };
    MainLoop loop = MakeLoop();
    for (frame = 0; frame < work.size(); ++frame)
    {
        loop.RunFrame();
    }
    // The budget at 60 is 16.667 ms. The first frame leaves 11.667, so it waits 11 and carries
    // 0.667; the second has 12.333 and carries 0.333; the third comes to 12. The fourth is over
    // budget and waits 1, and the idle fifth waits 16.
    EXPECT_EQ(waits, (std::vector<uint32_t>{11, 12, 12, 1, 16}));
    // The first frame has no elapsed time; a 20 ms frame and its 1 ms wait make 21 ms.
    EXPECT_EQ(logoScreen->elapsed, (std::vector<int>{0, 16, 17, 17, 21}));
}

TEST_F(MainLoopTest, ClosingTheWindowCompletesTheFrameThenEndsTheLoop)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    MainLoop loop = MakeLoop();
    // Run returns only once a quit is requested, so the event has to be queued before this call.
    loop.Run();
    EXPECT_TRUE(gQuitRequested);
    EXPECT_EQ(log, (std::vector<std::string>{"LogoScreen.Update", "LogoScreen.Draw"}));
    EXPECT_EQ(waits.size(), 1u);
}

// The session's end and kill's default, SIGTERM, reaches the loop as a quit whatever the screens are doing: SDL
// turns it into the event, which the next frame takes, and the loop ends after that frame. (SIGINT is handled the
// same, unless the shell that started the program ignores it, as shells do for jobs in the background.)
TEST_F(MainLoopTest, TerminationSignalCompletesTheFrameThenEndsTheLoop)
{
    // raise returns after the handler has run, so the request is pending before the first frame
    // starts. The handler is the one SDL installed during SDL_Init; with the default action the
    // signal would end the test program.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    MainLoop loop = MakeLoop();
    // A single frame instead of Run, so a signal that got lost fails the checks below and does not
    // leave the test looping for ever.
    loop.RunFrame();
    EXPECT_TRUE(gQuitRequested);
    EXPECT_EQ(log, (std::vector<std::string>{"LogoScreen.Update", "LogoScreen.Draw"}));
}

TEST_F(MainLoopTest, ScreenFinishingWithAnEmptyIdEndsTheLoopAfterThatFrame)
{
    logoScreen->onUpdate = [](ProbeScreen& screen) { screen.Finish(""); };
    MainLoop loop = MakeLoop();
    loop.Run();
    EXPECT_TRUE(gQuitRequested);
    // There is no next screen to switch to, so the finished screen is still the one drawn in this
    // last frame.
    EXPECT_EQ(log, (std::vector<std::string>{"LogoScreen.Update", "LogoScreen.Draw"}));
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(MainLoopTest, SwitchedScreenIsDrawnInTheFrameOfTheSwitch)
{
    logoScreen->onUpdate = [](ProbeScreen& screen) { screen.Finish("TitleScreen"); };
    MainLoop loop = MakeLoop();
    loop.RunFrame();
    // The new screen is drawn without having been updated; its first update comes in the next
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"LogoScreen.Update", "TitleScreen.Draw"}));
    EXPECT_EQ(gCurrentScreenId, "TitleScreen");
    EXPECT_FALSE(gQuitRequested);
}

TEST_F(MainLoopTest, ClickIsSeenByTheScreensOfItsFrameAndForgottenAfterIt)
{
    std::vector<bool> clicked;
    std::vector<Vector2> positions;
    logoScreen->onUpdate = [&](ProbeScreen&)
    {
        clicked.push_back(MouseHelper::IsClickedAnywhere());
        positions.push_back(MouseHelper::GetMousePosition());
    };
    MainLoop loop = MakeLoop();
    PushMotion(100, 120);
    // The button events' own coordinates are not used.
    PushButton(SDL_BUTTON_LEFT, true, 5, 5);
    PushButton(SDL_BUTTON_LEFT, false, 5, 5);
    // Press and release are both handled within this frame, before the screen's update, and still
    // count as a click. The second frame has no events and must report none.
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(clicked, (std::vector<bool>{true, false}));
    EXPECT_EQ(positions[0], Vector2(100, 120));
}

TEST_F(MainLoopTest, ButtonBeforeAnyMotionIsAtMinusOne)
{
    // Matches the virtual screen to the 960 by 540 window, so the mapping is one to one and the
    // untouched position stays at -1, -1.
    gScreenWidth = 960;
    gScreenHeight = 540;
    MainLoop loop = MakeLoop();
    PushButton(SDL_BUTTON_LEFT, true, 300, 300);
    loop.RunFrame();
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(-1, -1));
    // A rectangle of zero size still contains its own corner, because the hit test includes the
    // edges. Only the exact point -1, -1 can pass.
    EXPECT_TRUE(MouseHelper::IsMouseDown(Rectangle(-1, -1, 0, 0)));
}

TEST_F(MainLoopTest, RightButtonLeavesTheLeftButtonAsItWas)
{
    MainLoop loop = MakeLoop();
    PushMotion(50, 50);
    PushButton(SDL_BUTTON_LEFT, true);
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_RIGHT, false);
    // The right button's release is the last event of this frame; if buttons were not told apart
    // it would have ended the left press too.
    loop.RunFrame();
    EXPECT_TRUE(MouseHelper::IsMouseDown(Rectangle(0, 0, 100, 100)));
    // The other way round: a right press in the same frame must not keep the left button down
    // after its release.
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_LEFT, false);
    loop.RunFrame();
    EXPECT_FALSE(MouseHelper::IsMouseDown(Rectangle(0, 0, 100, 100)));
}

TEST_F(MainLoopTest, LeavingTheWindowReleasesTheButtonAtTheLastPosition)
{
    bool clicked = false;
    // The zero-sized rectangle accepts only the point 200, 200, so the click must lie exactly at
    // the last known position.
    logoScreen->onUpdate = [&](ProbeScreen&) { clicked = MouseHelper::IsClicked(Rectangle(200, 200, 0, 0)); };
    MainLoop loop = MakeLoop();
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    PushMotion(200, 200);
    PushButton(SDL_BUTTON_LEFT, true);
    // No button release is pushed; leaving the window has to act as one, or the button would stay
    // down if it is let go outside.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    loop.RunFrame();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(MouseHelper::IsMouseInWindow());
    PushWindowEvent(SDL_WINDOWEVENT_ENTER);
    loop.RunFrame();
    EXPECT_TRUE(MouseHelper::IsMouseInWindow());
}

TEST_F(MainLoopTest, KeysAndTextReachTheEditor)
{
    MainLoop loop = MakeLoop();
    PushText("ab");
    PushText("c");
    PushKey(true, SDLK_BACKSPACE);
    PushKey(false, SDLK_BACKSPACE);
    PushKey(true, SDLK_LEFT);
    loop.RunFrame();
    // "ab" and "c" make "abc" and the backspace removes the "c". The caret then stands at 2, and
    // the left key takes it to 1.
    EXPECT_EQ(TextInputHelper::gText, "ab");
    EXPECT_EQ(TextInputHelper::gCaret, 1);
    // The editor's own key repeat runs on the loop's elapsed time.
    logoScreen->onUpdate = [&](ProbeScreen&) { clock.Advance(600); };
    // The left key was never released. This frame spends 600 ms, but only the next one sees that
    // time as elapsed, 601 ms with its wait of 1, so it takes two frames for the repeat to move
    // the caret to 0.
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(TextInputHelper::gCaret, 0);
}

TEST_F(MainLoopTest, RequestsForCursorAndMouseOverTextAreResetEveryFrame)
{
    std::vector<CursorType> seenCursor;
    std::vector<std::string> seenText;
    logoScreen->onUpdate = [&](ProbeScreen&)
    {
        // Read before the new values are set, so the second frame would see Talk and "Witness" if
        // the first frame's requests had been kept.
        seenCursor.push_back(MouseHelper::GetCursorType());
        seenText.push_back(gMouseOverText);
        MouseHelper::SetCursorType(CursorType::Talk);
        gMouseOverText = "Witness";
    };
    MainLoop loop = MakeLoop();
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(seenCursor, (std::vector<CursorType>{CursorType::Normal, CursorType::Normal}));
    EXPECT_EQ(seenText, (std::vector<std::string>{"", ""}));
    // The text asked for during the update is taken up in the same frame.
    ASSERT_EQ(MouseHelper::GetMouseOverTexts().size(), 1u);
    EXPECT_EQ(MouseHelper::GetMouseOverTexts().front()->GetText(), "Witness");
}

TEST_F(MainLoopTest, EachFrameIsClearedToBlackBeforeTheScreenDraws)
{
    std::vector<Uint32> pixelsBeforeDrawing;
    logoScreen->onDraw = [&]()
    {
        // Starts as something other than black, so a read that fails and leaves it alone cannot
        // pass for a cleared screen.
        Uint32 pixel = 0x12345678;
        SDL_Rect one{10, 10, 1, 1};
        SDL_RenderReadPixels(gRenderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof(pixel));
        pixelsBeforeDrawing.push_back(pixel);
        SDL_SetRenderDrawColor(gRenderer, 255, 0, 0, 255);
        // Covers everything in red, so the second frame finds black only if the loop has cleared
        // the picture in between.
        SDL_RenderFillRect(gRenderer, nullptr);
    };
    MainLoop loop = MakeLoop();
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(pixelsBeforeDrawing, (std::vector<Uint32>{0xFF000000u, 0xFF000000u}));
}

TEST_F(MainLoopTest, LoaderDoesOneTextureOrOneStepPerFrameTexturesFirst)
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    std::vector<std::string> steps;
    loader->QueueStep(std::make_unique<RecordingStep>("first", steps));
    loader->QueueStep(std::make_unique<RecordingStep>("second", steps));
    // Hands the queued steps over as ready to run; the frames below then take them one at a time.
    loader->FlushSteps();
    SDL_Texture* texture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
    ASSERT_NE(texture, nullptr);
    // The loader takes over the texture, and the test does not destroy it. It is queued after the
    // steps, yet the first frame deals with it and leaves both steps waiting.
    loader->QueueTextureForDestruction(texture);

    MainLoop loop = MakeLoop();
    loop.RunFrame();
    EXPECT_TRUE(steps.empty());
    EXPECT_FALSE(loader->HasImagesToFinish());
    loop.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"first"}));
    loop.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(loader->HasReadySteps());
}

TEST_F(MainLoopTest, SharedAudioAdvancesByTheElapsedTime)
{
    RecordingHooks hooks(log);
    CaseDataHooks::Set(&hooks);
    logoScreen->onUpdate = [&](ProbeScreen&) { clock.Advance(30); };
    MainLoop loop = MakeLoop();
    loop.RunFrame();
    loop.RunFrame();
    // The first frame reports 0. It spends 30 ms, which is over the budget of 16.667, so it waits
    // 1 ms and the second frame reports 31.
    EXPECT_EQ(hooks.audioElapsed, (std::vector<int>{0, 31}));
}

TEST_F(MainLoopTest, TogglingFullscreenTwiceEndsInAWindowOfTheVirtualScreensSize)
{
    MainLoop loop = MakeLoop();
    gToggleFullscreenRequested = true;
    loop.RunFrame();
    EXPECT_TRUE(gIsFullscreen);
    EXPECT_FALSE(gToggleFullscreenRequested);
    // Whatever size the desktop gave the window, the letterbox is that of the window.
    loop.RunFrame();
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectLetterboxOfTheWindow());
    // A size other than 960 by 540, so leaving fullscreen has to set the window's size itself for
    // the checks below to hold.
    SDL_SetWindowSize(gWindow, 640, 360);
    gToggleFullscreenRequested = true;
    loop.RunFrame();
    EXPECT_FALSE(gIsFullscreen);
    EXPECT_FALSE(gToggleFullscreenRequested);
    // The fullscreen-desktop flag contains the bit of plain fullscreen, so a zero here rules out
    // both modes.
    EXPECT_EQ(SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(gWindow, &width, &height);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
    // The letterbox is checked after one more frame, which works it out from the window's new
    // size.
    loop.RunFrame();
    EXPECT_DOUBLE_EQ(gScreenScale, 1.0);
    EXPECT_EQ(gHorizontalOffset, 0);
    EXPECT_EQ(gVerticalOffset, 0);
}

TEST_F(MainLoopTest, TheLetterboxFollowsAResizedWindowAndTheMouseIsMappedThroughIt)
{
    // A button of the virtual screen, as a screen checks it during its update.
    const Rectangle button(400, 300, 160, 40);
    std::vector<bool> clicks;
    logoScreen->onUpdate = [&](ProbeScreen&) { clicks.push_back(MouseHelper::IsClicked(button)); };
    MainLoop loop = MakeLoop();
    PushMotion(480, 270);
    loop.RunFrame();
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(480, 270));

    // The desktop makes the window 1920 by 1200: scale 2, 60 pixels above and below. The pointer has not moved, but
    // the virtual point under it has, at once.
    SDL_SetWindowSize(gWindow, 1920, 1200);
    loop.RunFrame();
    // The smaller of 1920 / 960 = 2 and 1200 / 540 = 2.22 is used, so the whole virtual screen
    // fits. Its 1080 pixels of height leave 120, half of them above.
    EXPECT_DOUBLE_EQ(gScreenScale, 2.0);
    EXPECT_EQ(gHorizontalOffset, 0);
    EXPECT_EQ(gVerticalOffset, 60);
    // The offset is taken off before dividing by the scale: 480 / 2 = 240 and (270 - 60) / 2 =
    // 105.
    EXPECT_EQ(MouseHelper::GetMousePosition(), Vector2(240, 105));

    // A click at the button's centre in window pixels hits it; one where the button would be unscaled does not.
    const struct
    {
        int x;
        int y;
        bool hits;
    } presses[] = {{960, 700, true}, {480, 320, false}, {801, 661, true}, {799, 700, false}};
    for (const auto& press : presses)
    {
        SCOPED_TRACE(std::to_string(press.x) + "," + std::to_string(press.y));
        // Also drops the entry added by the extra frame at the end of the previous pass, so
        // exactly two frames are counted below.
        clicks.clear();
        PushMotion(press.x, press.y);
        PushButton(SDL_BUTTON_LEFT, true);
        loop.RunFrame();
        PushButton(SDL_BUTTON_LEFT, false);
        loop.RunFrame();
        ASSERT_EQ(clicks.size(), 2u);
        // The click belongs to the frame of the release, which is the second of the two.
        EXPECT_EQ(clicks.back(), press.hits);
        clock.Advance(1000);
        loop.RunFrame();
    }
}

class LoggingWaiter : public ShutdownWaiter
{
public:
    explicit LoggingWaiter(std::vector<std::string>& log) : log(log) {}
    void WaitForThreads() override { log.push_back("WaitForThreads"); }

private:
    std::vector<std::string>& log;
};

TEST_F(MainLoopTest, ShutDownWaitsForThreadsThenDeletesInOrder)
{
    RecordingHooks hooks(log);
    CaseDataHooks::Set(&hooks);
    LoggingWaiter waiter(log);
    ShutdownWaiters::Add(&waiter);
    // Creates the loader, so that finding no instance at the end shows it was deleted and not
    // merely never made.
    ResourceLoader::GetInstance();

    ShutDown();
    // The waiter is a local object and is registered by pointer, so it is taken out of the list
    // before it goes out of scope.
    ShutdownWaiters::Remove(&waiter);

    // No frame was run, so the log holds only the shut-down. The threads are waited for before
    // anything they might use is deleted, and the screens go last, in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"WaitForThreads", "DeleteSharedResources", "DeleteCase",
                                             "LogoScreen.Delete", "TitleScreen.Delete"}));
    EXPECT_EQ(gScreenManager, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_EQ(ResourceLoader::FindInstance(), nullptr);
}

TEST_F(MainLoopTest, ShutdownGameWithoutAScreenManagerDeletesNothing)
{
    RecordingHooks hooks(log);
    CaseDataHooks::Set(&hooks);
    gScreenManager.reset();
    // Resetting the manager has just logged the deletion of both screens; the log is emptied so
    // that it shows only what ShutdownGame does.
    log.clear();
    ShutdownGame();
    EXPECT_TRUE(log.empty());
    EXPECT_NE(gRenderer, nullptr);
    EXPECT_NE(gWindow, nullptr);
}

}

// The screen under which a case is played: it loads the chosen case (and a chosen save) on "LoadCaseThread" while a
// loading text shows, updates and draws the case, and when the case ends unloads it on "UnloadCaseThread" and goes
// back to the title screen. It also keeps the confrontation entrance's videos and block picture in the shared
// managers while a case is played.
//
// Threads: both case threads are kept and joined, when they have ended, on the main thread and at shut-down (the
// screen is a shut-down waiter), so that closing the window during a load or an unload is clean. The flags that the
// threads and the main thread share are atomics.
#pragma once

#include "foundation/EventListeners.h"
#include "shell/Screen.h"
#include "shell/ShutdownWaiters.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class PromptOverlay;
class Video;
struct SDL_Thread;

// The loading text: "Loading", the stage after a blank when there is one, then the dots. The width is measured on
// the text without its dots, so that the text stays put while they change.
struct LoadingText
{
    std::string measured;
    std::string drawn;
};
LoadingText ComposeLoadingText(const std::string& stage, int dotCount);

class GameScreen : public Screen,
                   public CaseParsingEventListener,
                   public PromptOverlayEventListener,
                   public ShutdownWaiter
{
public:
    GameScreen();
    ~GameScreen() override;

    void LoadResources() override;
    void UnloadResources() override;
    void Init() override;
    void Update(int elapsedMilliseconds) override;
    void UpdateAudio(int elapsedMilliseconds) override;
    void Draw() override;

    // Loading thread: the case has been read; a chosen save is checked and kept for the main thread.
    void OnCaseParsingComplete(std::string fileName) override;
    void OnPromptOverlayValueReturned(PromptOverlay* sender, std::string value) override;
    void WaitForThreads() override;

    // For tests.
    bool IsCaseLoaded() const { return caseLoaded.load(); }
    bool IsUnloading() const { return unloading.load(); }
    bool IsLoadThreadRunning() const { return loadThread != nullptr; }
    int GetDotCount() const { return dotCount; }
    // The text Draw shows while the case loads.
    LoadingText GetLoadingText() const;
    PromptOverlay* GetFailurePrompt() const { return failurePrompt.get(); }
    Video* GetConfrontationBackgroundVideo() const { return confrontationBackgroundVideo; }

private:
    static int RunLoadCaseThread(void* data);
    static int RunUnloadCaseThread(void* data);

    void StartLoading();
    // Main thread: joins a case thread that has ended.
    void JoinEndedThreads();
    // Main thread, once a failed load's thread has been joined: the half-built case goes and the message shows.
    void HandleFailedLoad();
    void ShowFailure(const std::string& message);
    void FinishUnloading();
    // Runs the loader's steps still queued, then unloads the case and deletes it.
    void DiscardCase();
    void UpdateLoadedCase(int elapsedMilliseconds);
    void StartUnloading();

    int dotCount = 1;
    int dotTime = 0;
    std::atomic<bool> caseLoaded{false};
    std::atomic<bool> needsStart{false};
    bool waitingForSprites = false;
    std::atomic<bool> unloading{false};

    // Owned by the shared animation manager.
    Video* confrontationBackgroundVideo = nullptr;
    Video* confrontationEffectsVideo = nullptr;
    Video* speedLinesVideo = nullptr;

    SDL_Thread* loadThread = nullptr;
    SDL_Thread* unloadThread = nullptr;
    // From the start of a load until its thread has been joined.
    std::atomic<bool> loadInProgress{false};
    std::atomic<bool> loadThreadEnded{false};
    std::atomic<bool> unloadThreadEnded{false};
    // Written on the main thread before the loading thread starts and read by it; not touched again until it ends.
    std::string saveFilePathForLoad;
    // Set by the loading thread before it ends; read on the main thread once it has been joined.
    std::atomic<bool> loadFailed{false};
    std::mutex failureMutex;
    std::string failureMessage;

    // Shows why a case or a save could not be loaded; its "OK" leads back to the title screen.
    std::unique_ptr<PromptOverlay> failurePrompt;
    // The prompt's answer ends the loaded case rather than leave a screen with no case.
    bool endCaseAfterFailure = false;
};

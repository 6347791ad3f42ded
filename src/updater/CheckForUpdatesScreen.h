// The updater's only screen: one centred status line while three threads, one after another, check for an update
// ("CheckForUpdatesThread"), download, verify and stage every changed file ("DownloadUpdatesThread"), and apply the
// staged actions, committing all or rolling every applied one back ("ApplyUpdatesThread").
//
// Threads: the screen starts each thread when the previous one has reported done, so they never overlap. Every field
// marked "under lock" is read and written only while holding lock; the screen copies what it needs and lets go of the
// lock before it shows a box or starts a thread. The action queues belong to the thread that runs, never to the
// screen, while a thread runs. No thread is waited for while the screen runs; the destructor reaps them once each
// has reported done.
#pragma once

#include "foundation/Version.h"
#include "shell/Screen.h"
#include "updater/FileChange.h"
#include "updater/StagingFolder.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Font;

class CheckForUpdatesScreen : public Screen
{
public:
    // The staged file actions (updater/ScheduledActions.h).
    class ScheduledAction;
    class ScheduledUpdate;
    class ScheduledAdd;
    class ScheduledRemove;

    enum class UpdateScreenState
    {
        Checking = 0,
        Downloading = 1,
        Applying = 2,
    };

    // Without a font the status line is not drawn; everything else runs as usual.
    explicit CheckForUpdatesScreen(std::unique_ptr<Font> font);
    ~CheckForUpdatesScreen() override;
    CheckForUpdatesScreen(const CheckForUpdatesScreen&) = delete;
    CheckForUpdatesScreen& operator=(const CheckForUpdatesScreen&) = delete;

    // Resets every field and starts "CheckForUpdatesThread".
    void Init() override;
    // Nothing when finished or before the first Draw.
    void Update(int elapsedMilliseconds) override;
    void Draw() override;

    // The progress function of every file download (download thread): counts the chunk; nonzero once a cancel was
    // requested, which ends the download as a failure.
    static int UpdateDownloadProgress(CheckForUpdatesScreen* screen, uint64_t receivedBytes, uint64_t chunkBytes);

    // The status line, and its widest variant (which Draw centres, so that the line stays still while dots and
    // digits change).
    std::string GetStatusText(std::string* widestVariant) const;
    UpdateScreenState GetPhase() const { return phase; }

private:
    // Each turns a pending quit request into a cancel first.
    void UpdateChecking(int elapsedMilliseconds);
    void UpdateDownloading(int elapsedMilliseconds);
    void UpdateApplying(int elapsedMilliseconds);
    void TakeQuitRequest();
    void AnimateDots(int elapsedMilliseconds);
    void Finish();
    void StartThread(SDL_ThreadFunction function, const char* name);
    void ShowError(const std::string& firstSentence) const;

    std::string GetCheckingText() const;
    std::string GetDownloadingText(std::string* widestVariant) const;
    std::string GetApplyingText(std::string* widestVariant) const;

    static int CheckForUpdatesThread(void* data);
    static int DownloadUpdatesThread(void* data);
    static int ApplyUpdatesThread(void* data);
    // The versions of the list newer than the installed one, newest first; empty when there is no usable list.
    std::vector<VersionChanges> ReadNewerVersions(Version& newest, int64_t& totalSize);
    void FailDownload(const std::string& path);
    // Apply thread: rolls back the action and every applied one, newest first, and reports the path as failed.
    void FailApply(std::unique_ptr<ScheduledAction> failed, const std::string& path);

    std::unique_ptr<Font> font;
    mutable std::mutex lock;
    std::vector<SDL_Thread*> threads;

    bool drawnOnce = false;
    UpdateScreenState phase = UpdateScreenState::Checking;
    bool cancelRequested = false;  // under lock
    int dotCount = 1;
    int dotTimerMs = 0;

    bool checkDone = false;                     // under lock
    std::vector<VersionChanges> versionChanges;  // under lock; newest first
    Version newestVersion{0, 0, 0};             // under lock
    int64_t totalDeltaSize = 0;                 // under lock
    std::string sizeText;

    double downloadedBytes = 0;  // under lock
    std::deque<std::unique_ptr<ScheduledAction>> pendingActions;
    // The change of each pending action, in the same order: what the apply journal records.
    std::vector<FileChange> stagedChanges;
    int actionCount = 0;  // under lock
    bool downloadDone = false;  // under lock
    bool downloadFailed = false;  // under lock
    std::string downloadFailedPath;  // under lock

    bool applyDone = false;  // under lock
    bool applyFailed = false;  // under lock
    std::string applyFailedPath;  // under lock
    std::deque<std::unique_ptr<ScheduledAction>> appliedActions;
    int applyIndex = 0;  // under lock

    StagingFolder staging;
};

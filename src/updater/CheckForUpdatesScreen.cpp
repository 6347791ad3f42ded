// The updater screen's phases, its status line and its three worker threads.
#include "updater/CheckForUpdatesScreen.h"

#include "foundation/Display.h"
#include "foundation/Font.h"
#include "foundation/QuillmereException.h"
#include "foundation/Utilities.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "updater/ApplyJournal.h"
#include "updater/Download.h"
#include "updater/ScheduledActions.h"
#include "updater/UpdateCheck.h"
#include "updater/UpdaterFileFunctions.h"
#include "updater/UpdaterProgram.h"
#include "updater/VersionsList.h"

#include <cmath>

using QuillmereUpdater::gQuitRequested;
using QuillmereUpdater::gVersionsListPath;

namespace
{

constexpr int DotIntervalMs = 500;

// The updater may run elevated, so the argument names no file to delete but the launcher's own hand-over file.
void RemoveHandedOverList()
{
    // The paths are compared as text, so the same file spelled in another way is left alone.
    const std::string expected = FileFunctions::GetTempFolderPath() + "qmr-versions.xml";
    if (gVersionsListPath == expected && !platform::IsSymbolicLink(expected) && platform::IsRegularFile(expected))
    {
        FileFunctions::RemoveFile(expected);
    }
}

bool VerifyText(const std::string& text, const std::string& signature)
{
    return VerifySignature(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                           signature);
}

}

// Starts nothing; the first thread begins in Init. The font may be null, in which case no status
// text is drawn but the phases still run.
CheckForUpdatesScreen::CheckForUpdatesScreen(std::unique_ptr<Font> font) : font(std::move(font)) {}

CheckForUpdatesScreen::~CheckForUpdatesScreen()
{
    // The screen finishes only once its running thread has reported done, so this returns at once; only a screen
    // dropped before then (the window closed before the first frame) waits here for its thread to end. A file
    // download ends at its next chunk, an apply rolls back after its current action.
    {
        // The lock is released before the waiting starts. The threads need it to report that they
        // are done, so waiting while holding it would never end.
        std::lock_guard guard(lock);
        cancelRequested = true;
    }
    // Threads of finished phases stay in this list and are released here too. Each works on this
    // object through a raw pointer, so the members must not go before the last one has ended.
    for (SDL_Thread* thread : threads)
    {
        SDL_WaitThread(thread, nullptr);
    }
}

void CheckForUpdatesScreen::Init()
{
    Screen::Init();
    {
        std::lock_guard guard(lock);
        cancelRequested = false;
        checkDone = false;
        versionChanges.clear();
        newestVersion = Version(0, 0, 0);
        totalDeltaSize = 0;
        downloadedBytes = 0;
        actionCount = 0;
        downloadDone = false;
        downloadFailed = false;
        downloadFailedPath.clear();
        applyDone = false;
        applyFailed = false;
        applyFailedPath.clear();
        applyIndex = 0;
    }
    // Update does nothing until Draw has set this, so the status line is on screen before a phase
    // can move on or a question appears.
    drawnOnce = false;
    phase = UpdateScreenState::Checking;
    dotCount = 1;
    dotTimerMs = 0;
    sizeText.clear();
    // Comes last, because the thread may report its result at once and a later reset would wipe it
    // out.
    StartThread(CheckForUpdatesThread, "CheckForUpdatesThread");
}

void CheckForUpdatesScreen::StartThread(SDL_ThreadFunction function, const char* name)
{
    SDL_Thread* thread = SDL_CreateThread(function, name, this);
    if (thread == nullptr)
    {
        // Without its thread the phase could never end; the update is given up as it stands.
        Finish();
        return;
    }
    threads.push_back(thread);
}

// Runs one phase step per call; a phase begun here gets its first step on the next call. The three
// phases follow the same pattern: a worker does the slow part and sets its done flag under the
// lock, and the main thread polls that flag and starts the next worker.
void CheckForUpdatesScreen::Update(int elapsedMilliseconds)
{
    if (isFinished || !drawnOnce)
    {
        return;
    }
    switch (phase)
    {
    case UpdateScreenState::Checking:
        UpdateChecking(elapsedMilliseconds);
        break;
    case UpdateScreenState::Downloading:
        UpdateDownloading(elapsedMilliseconds);
        break;
    case UpdateScreenState::Applying:
        UpdateApplying(elapsedMilliseconds);
        break;
    }
}

void CheckForUpdatesScreen::TakeQuitRequest()
{
    // Closing the window cancels the update instead of ending the program.
    if (gQuitRequested)
    {
        // The request is cleared for the updater's loop but stays set here until the next Init, so
        // a cancel made in one phase is still seen in the following ones.
        std::lock_guard guard(lock);
        cancelRequested = true;
        gQuitRequested = false;
    }
}

void CheckForUpdatesScreen::AnimateDots(int elapsedMilliseconds)
{
    dotTimerMs += elapsedMilliseconds;
    // A loop rather than a single step, so a long frame catches up: 1200 ms from zero gives two
    // steps and leaves 200. The dots run 1, 2, 3 and back to 1, and exactly 500 ms is not yet a
    // step.
    while (dotTimerMs > DotIntervalMs)
    {
        dotTimerMs -= DotIntervalMs;
        dotCount = dotCount % 3 + 1;
    }
}

void CheckForUpdatesScreen::UpdateChecking(int elapsedMilliseconds)
{
    TakeQuitRequest();
    bool done = false;
    bool cancelled = false;
    bool anyNewer = false;
    Version newest;
    int64_t totalSize = 0;
    {
        // Everything is copied in one go and the lock is let go before the question is asked, so a
        // user who takes long to answer holds up no thread.
        std::lock_guard guard(lock);
        done = checkDone;
        cancelled = cancelRequested;
        anyNewer = !versionChanges.empty();
        newest = newestVersion;
        totalSize = totalDeltaSize;
    }
    // A cancel also waits here: the screen must not finish before its thread has reported.
    if (!done)
    {
        AnimateDots(elapsedMilliseconds);
        return;
    }
    // A check that failed arrives as an empty list as well, so it ends the updater as quietly as
    // finding no newer version does.
    if (cancelled || !anyNewer)
    {
        Finish();
        return;
    }
    // A list from the command line was already agreed to in the launcher.
    if (gVersionsListPath.empty() && !AskToUpdate(gVersion, newest, totalSize))
    {
        Finish();
        return;
    }
    // Set once, before the phase that shows it, and used by the main thread alone, so it needs no
    // lock.
    sizeText = FormatSize(totalSize);
    dotCount = 1;
    dotTimerMs = 0;
    phase = UpdateScreenState::Downloading;
    StartThread(DownloadUpdatesThread, "DownloadUpdatesThread");
}

void CheckForUpdatesScreen::UpdateDownloading(int elapsedMilliseconds)
{
    TakeQuitRequest();
    bool done = false;
    bool failed = false;
    bool cancelled = false;
    std::string failedPath;
    {
        std::lock_guard guard(lock);
        done = downloadDone;
        failed = downloadFailed;
        cancelled = cancelRequested;
        failedPath = downloadFailedPath;
    }
    if (!done)
    {
        // The dots move only after a cancel, since the ordinary download line shows a percentage
        // and has none.
        if (cancelled)
        {
            AnimateDots(elapsedMilliseconds);
        }
        return;
    }
    if (failed)
    {
        // A failure after a cancel ends without a message, since the user asked for the update to
        // stop.
        if (!cancelled)
        {
            ShowError("An error was encountered while downloading updates. The update for " +
                          FileFunctions::GetFileNameFromPath(failedPath) + " was corrupt.");
        }
        Finish();
        return;
    }
    dotCount = 1;
    dotTimerMs = 0;
    phase = UpdateScreenState::Applying;
    // A cancel that arrives after the last chunk doesn't stop the update here. The apply thread
    // sees it after its first action and rolls that action back.
    StartThread(ApplyUpdatesThread, "ApplyUpdatesThread");
}

void CheckForUpdatesScreen::UpdateApplying(int elapsedMilliseconds)
{
    TakeQuitRequest();
    bool done = false;
    bool failed = false;
    bool cancelled = false;
    std::string failedPath;
    {
        std::lock_guard guard(lock);
        done = applyDone;
        failed = applyFailed;
        cancelled = cancelRequested;
        failedPath = applyFailedPath;
    }
    if (!done)
    {
        AnimateDots(elapsedMilliseconds);
        return;
    }
    // The apply thread saved the new version before it removed the set-aside copies.
    if (failed && !cancelled)
    {
        ShowError("An error was encountered while applying updates. Failed updating " +
                      FileFunctions::GetFileNameFromPath(failedPath) + ".");
    }
    Finish();
}

void CheckForUpdatesScreen::ShowError(const std::string& firstSentence) const
{
    platform::GetMessageBoxes().Show(platform::MessageBoxIcon::Error, "Error applying updates",
                                     firstSentence + "\n\nSorry about that. Try again later.");
}

// Ends the screen for success, failure, cancel and refusal alike. It waits for no thread, which is
// left to the destructor; afterwards Update and Draw do nothing.
void CheckForUpdatesScreen::Finish()
{
    // An empty next id ends the updater's loop.
    nextScreenId.clear();
    isFinished = true;
    UnloadResources();
}

int CheckForUpdatesScreen::UpdateDownloadProgress(CheckForUpdatesScreen* screen, uint64_t, uint64_t chunkBytes)
{
    // Called on the download thread, so both the sum and the flag need the lock. Chunks are added
    // up over all files, because the percentage is measured against the size of the whole update.
    // A result other than 0 stops the download.
    std::lock_guard guard(screen->lock);
    screen->downloadedBytes += static_cast<double>(chunkBytes);
    return screen->cancelRequested ? 1 : 0;
}

// Besides the text this gives the variant by which Draw centres the line. The variant leaves out
// the moving dots and takes the largest numbers, so the text's left edge stays put while dots and
// numbers change.
std::string CheckForUpdatesScreen::GetStatusText(std::string* widestVariant) const
{
    bool cancelled = false;
    {
        // Held just for the flag, as the helpers below take the lock again for their own values.
        std::lock_guard guard(lock);
        cancelled = cancelRequested;
    }
    std::string widest;
    std::string text;
    // A cancel hides the phase's own text, whichever phase is still winding down.
    if (cancelled)
    {
        widest = "Canceling updates";
        text = widest + std::string(dotCount, '.');
    }
    else if (phase == UpdateScreenState::Checking)
    {
        widest = "Checking for updates";
        text = GetCheckingText();
    }
    else if (phase == UpdateScreenState::Downloading)
    {
        text = GetDownloadingText(&widest);
    }
    else
    {
        text = GetApplyingText(&widest);
    }
    if (widestVariant != nullptr)
    {
        *widestVariant = widest;
    }
    return text;
}

std::string CheckForUpdatesScreen::GetCheckingText() const
{
    return "Checking for updates" + std::string(dotCount, '.');
}

std::string CheckForUpdatesScreen::GetDownloadingText(std::string* widestVariant) const
{
    double downloaded = 0;
    int64_t total = 0;
    {
        std::lock_guard guard(lock);
        downloaded = downloadedBytes;
        total = totalDeltaSize;
    }
    // An update of removals alone downloads nothing: it is all there at once.
    int percentage = 100;
    // Also keeps the division below from running with a total of zero.
    if (total > 0)
    {
        // Rounds to the nearest whole number: 333 of 1000 bytes give 33.8, shown as 33, and 335
        // give 34. The cap holds the line at 100 if more bytes arrive than the list announced.
        percentage = static_cast<int>(std::min(std::trunc(downloaded * 100.0 / static_cast<double>(total) + 0.5),
                                               100.0));
    }
    *widestVariant = "Downloading updates (100% of " + sizeText + ")";
    return "Downloading updates (" + std::to_string(percentage) + "% of " + sizeText + ")";
}

std::string CheckForUpdatesScreen::GetApplyingText(std::string* widestVariant) const
{
    int index = 0;
    int count = 0;
    {
        std::lock_guard guard(lock);
        // Index and count are read under one lock, so the two numbers belong together.
        index = applyIndex;
        count = actionCount;
    }
    *widestVariant = "Applying updates (" + std::to_string(count) + " of " + std::to_string(count) + ")";
    return "Applying updates (" + std::to_string(index) + " of " + std::to_string(count) + ")" +
           std::string(dotCount, '.');
}

void CheckForUpdatesScreen::Draw()
{
    if (isFinished)
    {
        return;
    }
    if (font)
    {
        std::string widest;
        const std::string text = GetStatusText(&widest);
        const double height = font->GetLineHeight();
        // Measured on the widest variant, not on the text drawn; otherwise the line would jump
        // sideways with each dot.
        const double width = font->GetWidth(widest);
        font->Draw(text, Vector2(gScreenWidth / 2.0 - width / 2.0, gScreenHeight / 2.0 - height / 2.0));
    }
    // Set even without a font, or Update would wait for the first frame forever.
    drawnOnce = true;
}

// Runs on the check thread and hands its results back through the return value and the two
// references, leaving the locked fields to the caller. An empty result covers a failed download, a
// bad signature and a list that can't be read as well as the lack of a newer version.
std::vector<VersionChanges> CheckForUpdatesScreen::ReadNewerVersions(Version& newest, int64_t& totalSize)
{
    std::string listText;
    if (gVersionsListPath.empty())
    {
        // The question isn't asked on this thread; UpdateChecking asks it once the result is in.
        if (!CheckForUpdates(listText, UpdateQuestion::DoNotAsk))
        {
            return {};
        }
    }
    else
    {
        // The launcher's copy is read once, and what is verified is exactly what is parsed: the file is never read
        // again after the check.
        std::optional<std::string> contents = platform::ReadWholeFile(gVersionsListPath);
        std::string signature;
        // The tests run from left to right, so the signature is fetched only for a file that could
        // be read and verified only when it has arrived.
        if (!contents || !DownloadToString(gVersionsListUrl + ".signature", signature, gSignatureCeiling) ||
            !VerifyText(*contents, signature))
        {
            return {};
        }
        listText = std::move(*contents);
    }

    std::vector<VersionChanges> versions;
    try
    {
        const VersionsList list = ReadVersionsList(listText, gVersion, VersionsListDetail::EveryField);
        for (const VersionsListEntry& entry : list.versions)
        {
            VersionChanges changes;
            for (const VersionsListFile& file : entry.files)
            {
                changes.push_back(FileChange{file.fileName, entry.version.ToString(),
                                             FileLocationFromText(file.location), FileActionFromText(file.action),
                                             file.deltaSize, file.deltaLocation, file.signature, this});
            }
            // The order of the list is kept. DownloadUpdatesThread relies on it, taking the
            // versions from the back.
            versions.push_back(std::move(changes));
        }
        // Set after the loop, so an exception on the way leaves both results as the caller
        // initialised them.
        newest = list.newestVersion;
        totalSize = list.totalDeltaSize;
    }
    catch (const QuillmereException&)
    {
        return {};
    }
    return versions;
}

int CheckForUpdatesScreen::CheckForUpdatesThread(void* data)
{
    auto* screen = static_cast<CheckForUpdatesScreen*>(data);
    Version newest(0, 0, 0);
    int64_t totalSize = 0;
    // The slow work is done without the lock, so drawing and a cancel go on meanwhile.
    std::vector<VersionChanges> versions = screen->ReadNewerVersions(newest, totalSize);
    // The handed-over list goes whether or not it passed the check, as it is needed for this one
    // reading.
    if (!gVersionsListPath.empty())
    {
        RemoveHandedOverList();
    }
    // The flag and the results are published under one lock, so whoever sees checkDone also sees
    // the versions, the newest version and the size that belong to it.
    std::lock_guard guard(screen->lock);
    screen->checkDone = true;
    screen->versionChanges = std::move(versions);
    screen->newestVersion = newest;
    screen->totalDeltaSize = totalSize;
    return 0;
}

void CheckForUpdatesScreen::FailDownload(const std::string& path)
{
    // Nothing was applied: the staged files go with their actions.
    pendingActions.clear();
    // The staged changes, the actions and the staging folder are used without the lock. They
    // belong to the one worker running at the time, and the next worker starts only after this one
    // has reported done.
    stagedChanges.clear();
    staging.Remove();
    std::lock_guard guard(lock);
    downloadDone = true;
    downloadFailed = true;
    downloadFailedPath = path;
}

int CheckForUpdatesScreen::DownloadUpdatesThread(void* data)
{
    auto* screen = static_cast<CheckForUpdatesScreen*>(data);
    std::vector<VersionChanges> versions;
    {
        std::lock_guard guard(screen->lock);
        // Taken over under the lock and then used freely by this thread. The clear that follows is
        // needed because a moved-from vector has no guaranteed content.
        versions = std::move(screen->versionChanges);
        screen->versionChanges.clear();
    }
    // One name leaving its folder refuses the whole update before anything is downloaded or touched.
    for (const VersionChanges& changes : versions)
    {
        for (const FileChange& change : changes)
        {
            // A removal sets its target aside whole; a folder would take everything in it.
            if (!change.HasSafeFilePath() ||
                (change.action == FileAction::Remove && platform::IsDirectory(change.GetFilePath())))
            {
                screen->FailDownload(change.GetFilePath());
                return 0;
            }
        }
    }
    // Oldest newer version first.
    while (!versions.empty())
    {
        // For a list of 1.3 and 1.2 this takes 1.2 first and 1.3 second, while the files within a
        // version keep their listed order. A file changed by both thus goes through its versions
        // in turn.
        const VersionChanges changes = std::move(versions.back());
        versions.pop_back();
        for (const FileChange& change : changes)
        {
            // The lock must not be held across this call: progress reports take it for each chunk,
            // and the main thread needs it to draw.
            std::unique_ptr<ScheduledAction> action = CreateScheduledAction(change, screen->staging);
            if (!action)
            {
                screen->FailDownload(change.GetFilePath());
                return 0;
            }
            screen->pendingActions.push_back(std::move(action));
            // Kept in step with pendingActions, same order and same length, because the journal is
            // planned from these changes while the actions do the work.
            screen->stagedChanges.push_back(change);
            std::lock_guard guard(screen->lock);
            screen->actionCount++;
        }
    }
    std::lock_guard guard(screen->lock);
    screen->downloadDone = true;
    screen->downloadFailed = false;
    // The count shown to the user starts at 1, the action about to run, and is set before the
    // apply phase draws its first line.
    screen->applyIndex = 1;
    return 0;
}

void CheckForUpdatesScreen::FailApply(std::unique_ptr<ScheduledAction> failed, const std::string& path)
{
    // Newest first, so that a file changed by several versions comes back one step at a time.
    if (failed)
    {
        // The action in hand isn't in appliedActions yet, so it is undone separately and first.
        // After a cancel it may well have succeeded. It is null when the failure came between
        // actions.
        failed->Rollback();
    }
    while (!appliedActions.empty())
    {
        appliedActions.back()->Rollback();
        appliedActions.pop_back();
    }
    pendingActions.clear();
    stagedChanges.clear();
    // Comes after the rollbacks, so that a crash in the middle of them still leaves a journal from
    // which the next start can finish undoing.
    ApplyJournal::Discard();
    staging.Remove();
    std::lock_guard guard(lock);
    applyDone = true;
    applyFailed = true;
    applyFailedPath = path;
}

int CheckForUpdatesScreen::ApplyUpdatesThread(void* data)
{
    auto* screen = static_cast<CheckForUpdatesScreen*>(data);
    auto& pending = screen->pendingActions;
    auto& applied = screen->appliedActions;
    Version newest;
    {
        std::lock_guard guard(screen->lock);
        newest = screen->newestVersion;
    }
    // What is about to be done is on disk before the first change, so that a crash from here on can be finished.
    ApplyJournal journal;
    // The whole plan is checked before the first file is touched. A refusal here has nothing to
    // roll back, and its index leads to the path named in the error message.
    if (const std::optional<size_t> refused = journal.Plan(screen->stagedChanges, newest))
    {
        screen->FailApply(nullptr, screen->stagedChanges[*refused].GetFilePath());
        return 0;
    }
    if (!journal.Save(ApplyJournal::State::Applying))
    {
        screen->FailApply(nullptr, GetApplyJournalPath());
        return 0;
    }
    PassApplyStep();
    while (!pending.empty())
    {
        std::unique_ptr<ScheduledAction> action = std::move(pending.front());
        pending.pop_front();
        const bool succeeded = action->Apply();
        bool cancelled = false;
        {
            std::lock_guard guard(screen->lock);
            cancelled = screen->cancelRequested;
        }
        // The cancel is looked at after an action, never in the middle of one. Once the last
        // action has passed this test, a cancel no longer has an effect and the update is
        // completed.
        if (!succeeded || cancelled)
        {
            // The name is copied first, because the action is moved away in the next call.
            const std::string name = action->GetName();
            screen->FailApply(std::move(action), name);
            return 0;
        }
        {
            std::lock_guard guard(screen->lock);
            // The last action doesn't raise the index. With three actions the line goes from 1 to
            // 2 to 3 and stays at 3 of 3 instead of reaching 4.
            if (!pending.empty())
            {
                screen->applyIndex++;
            }
        }
        applied.push_back(std::move(action));
    }
    // This save is the turning point: before it a restart rolls back, after it a restart rolls
    // forward. If it fails, the actions are still undone here, as their set-aside copies exist
    // until RollForward.
    if (!journal.Save(ApplyJournal::State::Placed))
    {
        screen->FailApply(nullptr, GetApplyJournalPath());
        return 0;
    }
    PassApplyStep();
    // Past this point the update is the new version: a failure to record it leaves the journal, and the next start
    // finishes the roll forward.
    const bool recorded = journal.RollForward();
    // The applied actions are dropped without a rollback, even when recording failed, because the
    // new files are to stay.
    applied.clear();
    screen->stagedChanges.clear();
    screen->staging.Remove();
    std::lock_guard guard(screen->lock);
    screen->applyDone = true;
    screen->applyFailed = !recorded;
    if (!recorded)
    {
        screen->applyFailedPath = FileFunctions::GetVersionFilePath();
    }
    return 0;
}

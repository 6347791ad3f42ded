// The apply journal: what an apply is about to do to the install, saved (atomically and synced) in the per-machine
// folder before its first change, so that a start after a crash or a kill can finish it. While actions are being
// applied the journal says "Applying", and finishing means rolling every action back from its set-aside copy; once
// every action is placed it says "Placed", and finishing means rolling forward: the version saved, then the set-aside
// copies removed. Either way the install is then exactly the old or exactly the new version.
#pragma once

#include "foundation/Version.h"
#include "updater/FileChange.h"

#include <optional>
#include <string>
#include <vector>

// One action of the apply, named as the versions list names it.
struct JournalEntry
{
    // Its fileName, versionText, location and action.
    FileChange change;
    // Add: a file stands at the target when the action is applied, and is set aside.
    bool replacesFile = false;
    // Add: how many of the target's parent folders, innermost first, the action creates.
    int newFolders = 0;

    std::string GetTargetPath() const;
    // Where the action sets the target aside: ".pre" and the version for an update or a replacing addition,
    // ".toremove" for a removal.
    std::string GetSetAsidePath() const;
};

class ApplyJournal
{
public:
    enum class State
    {
        Applying,
        Placed,
    };

    // Plans the changes, applied in order, against the install as it stands: an update's target must be a file, a
    // removal's a file that is no folder, an addition's no folder, and no set-aside name may be taken, so that every
    // set-aside copy that recovery finds is the apply's own. The index of the first change that can't be applied, or
    // nullopt with the journal filled (state Applying).
    std::optional<size_t> Plan(const std::vector<FileChange>& changes, const Version& newestVersion);

    // Writes the journal with the state; false when it can't be written.
    bool Save(State newState);
    // Removes the journal file; true when none is left.
    static bool Discard();
    // The journal left by an interrupted apply; nullopt when there is none, or when it is unreadable or names a file
    // outside its folder (then it is discarded, since nothing it says can be trusted).
    static std::optional<ApplyJournal> Load();

    // Undoes every action, last first, then discards the journal; the journal stays when an undo failed, so that the
    // next start tries again.
    bool RollBack() const;
    // Saves the version, then removes every set-aside copy, then discards the journal. When the version can't be
    // saved, the journal stays for the next start.
    bool RollForward() const;

    State GetState() const { return state; }
    const Version& GetNewestVersion() const { return newestVersion; }
    const std::vector<JournalEntry>& GetEntries() const { return entries; }

private:
    State state = State::Applying;
    Version newestVersion{0, 0, 0};
    std::vector<JournalEntry> entries;
};

// gCommonAppDataPath + "update-journal.xml".
std::string GetApplyJournalPath();
// The prefix (in the temporary folder) of the updater's staging folders.
std::string GetStagingFolderPrefix();

// Run by the updater and the launcher at start-up, before the installed version is read: removes what interrupted
// writes of the journal and of "version.xml" left, and this user's staging folders that no running updater holds,
// then finishes an interrupted apply.
void FinishInterruptedApply();

// For the tests that interrupt an apply: the hook is called after every change that an apply or its commit makes
// on disk, in order. None by default.
using ApplyStepHook = void (*)();
void SetApplyStepHook(ApplyStepHook hook);
void PassApplyStep();

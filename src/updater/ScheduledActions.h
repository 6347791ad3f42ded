// The staged file actions of an update: each changed file becomes an update (rebuilt from a delta), an addition or a
// removal that is applied, then either committed or rolled back, and the factory that downloads and stages one.
//
// Every action remembers how far its Apply got, and Rollback undoes exactly that: a live file that Apply did not
// replace is never removed, and whatever Apply set aside is put back byte for byte. A file that an action puts in
// place was written in full and synced beside its target first, with the permissions of the file it replaces (never
// its set-user-id and set-group-id bits) and the owner of that file or of the folder it goes in. Actions are created
// on the download thread and applied, rolled back, committed and deleted on the apply thread. The undo functions at
// the end are what the rollbacks share with the recovery of an interrupted apply (updater/ApplyJournal.h), which
// knows only the names.
#pragma once

#include "updater/CheckForUpdatesScreen.h"

#include <memory>
#include <string>
#include <vector>

class CheckForUpdatesScreen::ScheduledAction
{
public:
    // name: the target path, named in the error message when the action fails.
    explicit ScheduledAction(std::string name) : name(std::move(name)) {}
    virtual ~ScheduledAction() = default;
    ScheduledAction(const ScheduledAction&) = delete;
    ScheduledAction& operator=(const ScheduledAction&) = delete;

    // True when the file operation succeeded. After a false, Rollback still undoes what was done.
    virtual bool Apply() = 0;
    virtual void Rollback() = 0;
    // Removes what Apply set aside.
    virtual void Commit() = 0;

    const std::string& GetName() const { return name; }

protected:
    std::string name;
};

// Rebuilds the target from its current content and a staged VCDIFF delta with the delta tool. Apply: the tool writes
// a new file beside the target; only when it succeeded is the target set aside (setAsidePath) and the new file put in
// its place. The staged delta is removed once the tool has run.
class CheckForUpdatesScreen::ScheduledUpdate final : public CheckForUpdatesScreen::ScheduledAction
{
public:
    ScheduledUpdate(std::string setAsidePath, std::string deltaPath, std::string targetPath);
    bool Apply() override;
    void Rollback() override;
    void Commit() override;

private:
    enum class Stage
    {
        NothingChanged,
        TargetSetAside,
        Placed,
    };
    std::string setAsidePath;
    std::string deltaPath;
    std::string targetPath;
    std::string rebuiltPath;
    Stage stage = Stage::NothingChanged;
};

// Puts a staged file in place. Missing parent folders are created (and removed again by a rollback); an existing
// file at the target is set aside (setAsidePath) and restored by a rollback.
class CheckForUpdatesScreen::ScheduledAdd final : public CheckForUpdatesScreen::ScheduledAction
{
public:
    ScheduledAdd(std::string stagedPath, std::string targetPath, std::string setAsidePath);
    bool Apply() override;
    void Rollback() override;
    void Commit() override;

private:
    enum class Stage
    {
        NothingChanged,
        FoldersCreated,
        TargetSetAside,
        Placed,
    };
    bool CreateParentFolders();
    std::string stagedPath;
    std::string targetPath;
    std::string setAsidePath;
    std::string writtenPath;
    // Deepest last.
    std::vector<std::string> createdFolders;
    bool replacedExisting = false;
    Stage stage = Stage::NothingChanged;
};

// Sets the target aside (setAsidePath); the commit deletes it, a rollback puts it back.
class CheckForUpdatesScreen::ScheduledRemove final : public CheckForUpdatesScreen::ScheduledAction
{
public:
    ScheduledRemove(std::string setAsidePath, std::string targetPath);
    bool Apply() override;
    void Rollback() override;
    void Commit() override;

private:
    std::string setAsidePath;
    std::string targetPath;
    bool setAside = false;
};

// Undoing one action from what stands on disk, once its set-aside name is known to be its own: each puts the target
// back as it was before the action and removes the action's partly written files beside it, whatever point the action
// reached, and may be repeated. True when that state was reached.
bool UndoUpdate(const std::string& targetPath, const std::string& setAsidePath);
// replacedFile: a file stood at the target before the action.
bool UndoAdd(const std::string& targetPath, const std::string& setAsidePath, bool replacedFile);
bool UndoRemove(const std::string& targetPath, const std::string& setAsidePath);
// Removes the set-aside copy of a placed action (none when the path is empty) and its partly written files; true when
// no copy is left.
bool RemoveSetAside(const std::string& targetPath, const std::string& setAsidePath);

// Downloads the change's bytes (at most its announced size), verifies their signature in memory and stages them in
// the staging folder: an update's delta or an added file. A removal downloads nothing. Null when the download fails
// or is cancelled, the signature does not verify, the bytes can't be staged or the action is unknown. The caller has
// checked the change's path (FileChange::HasSafeFilePath). Download thread.
std::unique_ptr<CheckForUpdatesScreen::ScheduledAction> CreateScheduledAction(const FileChange& change,
                                                                             StagingFolder& staging);

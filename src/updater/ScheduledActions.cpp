// Applying, rolling back and committing the staged file actions, and downloading and staging each changed file.
#include "updater/ScheduledActions.h"

#include "foundation/Utilities.h"
#include "platform/FileSystem.h"
#include "updater/ApplyJournal.h"
#include "updater/Download.h"
#include "updater/UpdaterFileFunctions.h"

#include <string_view>

namespace
{

// The folder of the path, without its trailing "/"; empty for a bare name.
std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// Anything, a dangling link included, that stands under the name.
bool NameIsTaken(const std::string& path)
{
    return platform::FileExists(path) || platform::IsSymbolicLink(path);
}

// The permissions a new file takes from the one it replaces: never set-user-id or set-group-id, which an elevated
// updater would otherwise hand to a file that anyone who could write the old one chose.
unsigned ModeWithoutIdBits(unsigned mode) { return mode & ~06000u; }

// The partly written files that an action leaves beside its target when it is interrupted.
void RemovePartlyWrittenFiles(const std::string& targetPath)
{
    platform::RemoveLeftoverFiles(targetPath + ".rebuilt-", 6);
    platform::RemoveLeftoverFiles(targetPath + ".toadd-", 6);
}

// Puts the set-aside copy back in place of whatever the action put at the target.
bool RestoreSetAside(const std::string& targetPath, const std::string& setAsidePath)
{
    if (!NameIsTaken(setAsidePath))
    {
        return true;
    }
    if (NameIsTaken(targetPath) && !FileFunctions::RemoveFile(targetPath))
    {
        return false;
    }
    return FileFunctions::RenameFile(setAsidePath, targetPath);
}

}

bool UndoUpdate(const std::string& targetPath, const std::string& setAsidePath)
{
    // Until the target is set aside it is untouched; afterwards the target, when there, is the rebuilt file.
    const bool restored = RestoreSetAside(targetPath, setAsidePath);
    RemovePartlyWrittenFiles(targetPath);
    return restored;
}

bool UndoAdd(const std::string& targetPath, const std::string& setAsidePath, bool replacedFile)
{
    bool restored = true;
    if (replacedFile)
    {
        restored = RestoreSetAside(targetPath, setAsidePath);
    }
    else if (NameIsTaken(targetPath))
    {
        restored = FileFunctions::RemoveFile(targetPath);
    }
    RemovePartlyWrittenFiles(targetPath);
    return restored;
}

bool UndoRemove(const std::string& targetPath, const std::string& setAsidePath)
{
    if (!NameIsTaken(setAsidePath) || NameIsTaken(targetPath))
    {
        return !NameIsTaken(setAsidePath);
    }
    return FileFunctions::RenameFile(setAsidePath, targetPath);
}

bool RemoveSetAside(const std::string& targetPath, const std::string& setAsidePath)
{
    if (!setAsidePath.empty() && NameIsTaken(setAsidePath))
    {
        FileFunctions::RemoveFile(setAsidePath);
        PassApplyStep();
    }
    RemovePartlyWrittenFiles(targetPath);
    return setAsidePath.empty() || !NameIsTaken(setAsidePath);
}

CheckForUpdatesScreen::ScheduledUpdate::ScheduledUpdate(std::string setAsidePath, std::string deltaPath,
                                                         std::string targetPath)
    : ScheduledAction(targetPath), setAsidePath(std::move(setAsidePath)), deltaPath(std::move(deltaPath)),
      targetPath(std::move(targetPath))
{
}

bool CheckForUpdatesScreen::ScheduledUpdate::Apply()
{
    const std::optional<unsigned> mode = platform::GetFileMode(targetPath);
    if (mode)
    {
        // The tool reads the live target and writes beside it; nothing is replaced until its output is complete.
        rebuiltPath = platform::WriteUniqueFile(targetPath + ".rebuilt-", std::string_view(), ModeWithoutIdBits(*mode));
    }
    const bool rebuilt = !rebuiltPath.empty() && platform::MatchOwner(rebuiltPath, targetPath) &&
                         FileFunctions::ApplyDelta(targetPath, deltaPath, rebuiltPath) &&
                         platform::SetModeAndSync(rebuiltPath, ModeWithoutIdBits(*mode));
    FileFunctions::RemoveFile(deltaPath);
    PassApplyStep();
    if (!rebuilt || !FileFunctions::RenameFile(targetPath, setAsidePath))
    {
        if (!rebuiltPath.empty())
        {
            FileFunctions::RemoveFile(rebuiltPath);
            rebuiltPath.clear();
        }
        return false;
    }
    stage = Stage::TargetSetAside;
    PassApplyStep();
    if (!FileFunctions::RenameFile(rebuiltPath, targetPath))
    {
        return false;
    }
    stage = Stage::Placed;
    PassApplyStep();
    return true;
}

void CheckForUpdatesScreen::ScheduledUpdate::Rollback()
{
    // Before the target was set aside, the set-aside name may belong to someone else.
    if (stage != Stage::NothingChanged)
    {
        UndoUpdate(targetPath, setAsidePath);
    }
    stage = Stage::NothingChanged;
}

void CheckForUpdatesScreen::ScheduledUpdate::Commit()
{
    if (stage == Stage::Placed)
    {
        RemoveSetAside(targetPath, setAsidePath);
    }
}

CheckForUpdatesScreen::ScheduledAdd::ScheduledAdd(std::string stagedPath, std::string targetPath,
                                                   std::string setAsidePath)
    : ScheduledAction(targetPath), stagedPath(std::move(stagedPath)), targetPath(std::move(targetPath)),
      setAsidePath(std::move(setAsidePath))
{
}

bool CheckForUpdatesScreen::ScheduledAdd::CreateParentFolders()
{
    std::vector<std::string> missing;
    for (std::string folder = ParentOf(targetPath); !folder.empty() && !platform::IsDirectory(folder);
         folder = ParentOf(folder))
    {
        if (NameIsTaken(folder))
        {
            return false;
        }
        missing.push_back(folder);
    }
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    {
        if (!platform::CreateFolders(*folder))
        {
            return false;
        }
        createdFolders.push_back(*folder);
        PassApplyStep();
        if (!platform::MatchOwner(*folder, ParentOf(*folder)))
        {
            return false;
        }
    }
    return true;
}

bool CheckForUpdatesScreen::ScheduledAdd::Apply()
{
    if (!CreateParentFolders())
    {
        return false;
    }
    const bool replacing = NameIsTaken(targetPath);
    if (replacing && platform::IsDirectory(targetPath))
    {
        return false;
    }
    const std::optional<std::string> bytes = platform::ReadWholeFile(stagedPath);
    if (!bytes)
    {
        return false;
    }
    writtenPath = platform::WriteUniqueFile(targetPath + ".toadd-", *bytes,
                                            ModeWithoutIdBits(platform::GetFileMode(targetPath).value_or(0644)));
    if (writtenPath.empty())
    {
        return false;
    }
    PassApplyStep();
    // A new file belongs to whoever owns the file it replaces, else the folder it goes in.
    if (!platform::MatchOwner(writtenPath, replacing ? targetPath : ParentOf(targetPath)))
    {
        FileFunctions::RemoveFile(writtenPath);
        writtenPath.clear();
        return false;
    }
    FileFunctions::RemoveFile(stagedPath);
    if (replacing)
    {
        if (!FileFunctions::RenameFile(targetPath, setAsidePath))
        {
            FileFunctions::RemoveFile(writtenPath);
            writtenPath.clear();
            return false;
        }
        replacedExisting = true;
        stage = Stage::TargetSetAside;
        PassApplyStep();
    }
    if (!FileFunctions::RenameFile(writtenPath, targetPath))
    {
        FileFunctions::RemoveFile(writtenPath);
        writtenPath.clear();
        return false;
    }
    stage = Stage::Placed;
    PassApplyStep();
    return true;
}

void CheckForUpdatesScreen::ScheduledAdd::Rollback()
{
    // Before the file was placed or the target set aside, the target is the live file of before.
    if (stage == Stage::Placed || stage == Stage::TargetSetAside)
    {
        UndoAdd(targetPath, setAsidePath, replacedExisting);
    }
    stage = Stage::NothingChanged;
    // Only folders that are empty again go.
    for (auto folder = createdFolders.rbegin(); folder != createdFolders.rend(); ++folder)
    {
        platform::RemoveEmptyFolder(*folder);
    }
    createdFolders.clear();
}

void CheckForUpdatesScreen::ScheduledAdd::Commit()
{
    if (stage == Stage::Placed && replacedExisting)
    {
        RemoveSetAside(targetPath, setAsidePath);
    }
}

CheckForUpdatesScreen::ScheduledRemove::ScheduledRemove(std::string setAsidePath, std::string targetPath)
    : ScheduledAction(targetPath), setAsidePath(std::move(setAsidePath)), targetPath(std::move(targetPath))
{
}

bool CheckForUpdatesScreen::ScheduledRemove::Apply()
{
    // A folder is never set aside: its removal would take everything in it.
    if (platform::IsDirectory(targetPath))
    {
        return false;
    }
    setAside = FileFunctions::RenameFile(targetPath, setAsidePath);
    if (setAside)
    {
        PassApplyStep();
    }
    return setAside;
}

void CheckForUpdatesScreen::ScheduledRemove::Rollback()
{
    if (setAside)
    {
        UndoRemove(targetPath, setAsidePath);
        setAside = false;
    }
}

void CheckForUpdatesScreen::ScheduledRemove::Commit()
{
    if (setAside)
    {
        RemoveSetAside(targetPath, setAsidePath);
    }
}

std::unique_ptr<CheckForUpdatesScreen::ScheduledAction> CreateScheduledAction(const FileChange& change,
                                                                             StagingFolder& staging)
{
    const std::string target = change.GetFilePath();
    if (change.action == FileAction::Remove)
    {
        return std::make_unique<CheckForUpdatesScreen::ScheduledRemove>(target + ".toremove", target);
    }
    if (change.action != FileAction::Update && change.action != FileAction::Add)
    {
        return nullptr;
    }

    CheckForUpdatesScreen* owner = change.owner;
    const ProgressFunction progress = [owner](uint64_t receivedBytes, uint64_t chunkBytes) {
        return owner != nullptr ? CheckForUpdatesScreen::UpdateDownloadProgress(owner, receivedBytes, chunkBytes)
                                : 0;
    };
    const size_t ceiling = change.deltaSize > 0 ? static_cast<size_t>(change.deltaSize) : gFileDownloadCeiling;
    std::vector<unsigned char> bytes;
    if (!DownloadToBuffer(change.deltaLocation, bytes, progress, ceiling) ||
        !VerifySignature(bytes.data(), static_cast<uint32_t>(bytes.size()), change.signature))
    {
        return nullptr;
    }
    const std::string_view verified(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string setAside = target + ".pre" + change.versionText;
    if (change.action == FileAction::Update)
    {
        const std::string deltaPath = staging.Stage(FileFunctions::GetFileNameFromUrl(change.deltaLocation), verified);
        if (deltaPath.empty())
        {
            return nullptr;
        }
        return std::make_unique<CheckForUpdatesScreen::ScheduledUpdate>(setAside, deltaPath, target);
    }
    const std::string stagedPath = staging.Stage(FileFunctions::GetFileNameFromPath(target) + ".toadd", verified);
    if (stagedPath.empty())
    {
        return nullptr;
    }
    return std::make_unique<CheckForUpdatesScreen::ScheduledAdd>(stagedPath, target, setAside);
}

// Applying, rolling back and committing the staged file actions, and downloading and staging each changed file.
#include "updater/ScheduledActions.h"

#include "foundation/Utilities.h"
#include "platform/FileSystem.h"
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
        rebuiltPath = platform::WriteUniqueFile(targetPath + ".rebuilt-", std::string_view(), *mode);
    }
    const bool rebuilt = !rebuiltPath.empty() && FileFunctions::ApplyDelta(targetPath, deltaPath, rebuiltPath) &&
                         platform::SetModeAndSync(rebuiltPath, *mode);
    FileFunctions::RemoveFile(deltaPath);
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
    if (!FileFunctions::RenameFile(rebuiltPath, targetPath))
    {
        return false;
    }
    stage = Stage::Placed;
    return true;
}

void CheckForUpdatesScreen::ScheduledUpdate::Rollback()
{
    if (stage == Stage::Placed)
    {
        // The target is the rebuilt file that Apply put there.
        if (FileFunctions::RemoveFile(targetPath))
        {
            FileFunctions::RenameFile(setAsidePath, targetPath);
        }
    }
    else if (stage == Stage::TargetSetAside)
    {
        FileFunctions::RemoveFile(rebuiltPath);
        FileFunctions::RenameFile(setAsidePath, targetPath);
    }
    stage = Stage::NothingChanged;
}

void CheckForUpdatesScreen::ScheduledUpdate::Commit()
{
    if (stage == Stage::Placed)
    {
        FileFunctions::RemoveFile(setAsidePath);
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
                                            platform::GetFileMode(targetPath).value_or(0644));
    if (writtenPath.empty())
    {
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
    }
    if (!FileFunctions::RenameFile(writtenPath, targetPath))
    {
        return false;
    }
    stage = Stage::Placed;
    return true;
}

void CheckForUpdatesScreen::ScheduledAdd::Rollback()
{
    if (stage == Stage::Placed)
    {
        // The target is the file that Apply put there.
        if (FileFunctions::RemoveFile(targetPath) && replacedExisting)
        {
            FileFunctions::RenameFile(setAsidePath, targetPath);
        }
    }
    else if (stage == Stage::TargetSetAside)
    {
        FileFunctions::RemoveFile(writtenPath);
        FileFunctions::RenameFile(setAsidePath, targetPath);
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
        FileFunctions::RemoveFile(setAsidePath);
    }
}

CheckForUpdatesScreen::ScheduledRemove::ScheduledRemove(std::string setAsidePath, std::string targetPath)
    : ScheduledAction(targetPath), setAsidePath(std::move(setAsidePath)), targetPath(std::move(targetPath))
{
}

bool CheckForUpdatesScreen::ScheduledRemove::Apply()
{
    setAside = FileFunctions::RenameFile(targetPath, setAsidePath);
    return setAside;
}

void CheckForUpdatesScreen::ScheduledRemove::Rollback()
{
    if (setAside)
    {
        FileFunctions::RenameFile(setAsidePath, targetPath);
        setAside = false;
    }
}

void CheckForUpdatesScreen::ScheduledRemove::Commit()
{
    if (setAside)
    {
        FileFunctions::RemoveFile(setAsidePath);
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

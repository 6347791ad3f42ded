// Where a changed file lives, and the check that keeps it inside its folder.
#include "updater/FileChange.h"

#include "foundation/Utilities.h"
#include "shell/FileFunctions.h"

FileLocation FileLocationFromText(const std::string& text)
{
    if (text == "ExecutionPath")
    {
        return FileLocation::ExecutionPath;
    }
    if (text == "CommonAppDataPath")
    {
        return FileLocation::CommonAppDataPath;
    }
    if (text == "UserAppDataPath")
    {
        return FileLocation::UserAppDataPath;
    }
    return FileLocation::None;
}

FileAction FileActionFromText(const std::string& text)
{
    if (text == "Update")
    {
        return FileAction::Update;
    }
    if (text == "Add")
    {
        return FileAction::Add;
    }
    if (text == "Remove")
    {
        return FileAction::Remove;
    }
    return FileAction::None;
}

namespace
{

std::string FolderOf(FileLocation location)
{
    switch (location)
    {
    case FileLocation::ExecutionPath:
        return FileFunctions::GetExecutionPath();
    case FileLocation::CommonAppDataPath:
        return FileFunctions::GetCommonAppDataPath();
    case FileLocation::UserAppDataPath:
        return FileFunctions::GetUserAppDataPath();
    case FileLocation::None:
        break;
    }
    return std::string();
}

}

std::string FileChange::GetFilePath() const
{
    return FolderOf(location) + FileFunctions::ConvertBackslashesToSlashes(fileName);
}

bool FileChange::HasSafeFilePath() const
{
    const std::string name = FileFunctions::ConvertBackslashesToSlashes(fileName);
    if (FolderOf(location).empty() || name.empty() || name.front() == '/')
    {
        return false;
    }
    // Split drops a trailing empty step, so a name ending in "/" is caught here.
    if (name.back() == '/')
    {
        return false;
    }
    for (const std::string& step : Split(name, '/'))
    {
        if (step.empty() || step == "." || step == "..")
        {
            return false;
        }
    }
    return true;
}

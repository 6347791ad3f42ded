// Where a changed file lives, and the check that keeps it inside its folder.
#include "updater/FileChange.h"

#include "foundation/Utilities.h"
#include "shell/FileFunctions.h"

#include <utility>

namespace
{

// The names of the versions list, for both directions.
constexpr std::pair<FileLocation, const char*> gLocationNames[] = {
    {FileLocation::ExecutionPath, "ExecutionPath"},
    {FileLocation::CommonAppDataPath, "CommonAppDataPath"},
    {FileLocation::UserAppDataPath, "UserAppDataPath"},
};
constexpr std::pair<FileAction, const char*> gActionNames[] = {
    {FileAction::Update, "Update"},
    {FileAction::Add, "Add"},
    {FileAction::Remove, "Remove"},
};

template <typename Value, size_t Count>
Value FromName(const std::pair<Value, const char*> (&names)[Count], const std::string& text)
{
    for (const auto& [value, name] : names)
    {
        if (text == name)
        {
            return value;
        }
    }
    return Value::None;
}

template <typename Value, size_t Count>
std::string ToName(const std::pair<Value, const char*> (&names)[Count], Value value)
{
    for (const auto& [named, name] : names)
    {
        if (named == value)
        {
            return name;
        }
    }
    return std::string();
}

}

FileLocation FileLocationFromText(const std::string& text) { return FromName(gLocationNames, text); }
FileAction FileActionFromText(const std::string& text) { return FromName(gActionNames, text); }
std::string FileLocationToText(FileLocation location) { return ToName(gLocationNames, location); }
std::string FileActionToText(FileAction action) { return ToName(gActionNames, action); }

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

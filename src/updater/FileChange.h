// One changed file of a newer version, as the versions list names it, and the changes of one version.
#pragma once

#include <string>
#include <vector>

class CheckForUpdatesScreen;

enum class FileLocation
{
    None = 0,
    ExecutionPath = 1,
    CommonAppDataPath = 2,
    UserAppDataPath = 3,
};

enum class FileAction
{
    None = 0,
    Update = 1,
    Add = 2,
    Remove = 3,
};

// "ExecutionPath", "CommonAppDataPath", "UserAppDataPath" (exactly); any other text is None.
FileLocation FileLocationFromText(const std::string& text);
// "Update", "Add", "Remove" (exactly); any other text is None.
FileAction FileActionFromText(const std::string& text);
// The list's names of a location and an action; empty for None.
std::string FileLocationToText(FileLocation location);
std::string FileActionToText(FileAction action);

struct FileChange
{
    // As written in the list: relative to the folder of location, "/" or "\" as separators.
    std::string fileName;
    // The enclosing version's number as "%d.%d.%d"; part of the set-aside names.
    std::string versionText;
    FileLocation location = FileLocation::None;
    FileAction action = FileAction::None;
    // Bytes announced for the download (the download's ceiling); 0 for Remove.
    int deltaSize = 0;
    // Download address and hexadecimal signature of the downloaded bytes; empty for Remove.
    std::string deltaLocation;
    std::string signature;
    // Receives the download progress; may be null.
    CheckForUpdatesScreen* owner = nullptr;

    // The folder that location names followed by fileName with every "\" turned into "/". Meaningful only when
    // HasSafeFilePath.
    std::string GetFilePath() const;
    // True when location names a known, non-empty folder and fileName stays inside it: not empty, not absolute, and
    // with no empty, "." or ".." step. Removals have no signature of their own, so this is their only guard.
    bool HasSafeFilePath() const;
};

// The changed files of one version, in the order in which they are applied.
using VersionChanges = std::vector<FileChange>;

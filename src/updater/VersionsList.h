// The versions list of the update server: which versions exist, newest first, and which files each one changed.
// One walk reads it for every reader: the update check takes the actions and sizes, the updater every field.
#pragma once

#include "foundation/Version.h"

#include <cstdint>
#include <string>
#include <vector>

// One "File" of a version's "FilesChanged", in the order in which the files are applied.
struct VersionsListFile
{
    // "FileName", else "FileNameWindows": relative to the folder that location names; "/" or "\" as separators.
    std::string fileName;
    // "ExecutionPath", "CommonAppDataPath" or "UserAppDataPath"; any other text names no folder.
    std::string location;
    // "Update", "Add" or "Remove" (compared exactly).
    std::string action;
    // The next three are not read for "Remove" (0 and empty then). Each is the plain element, else its form with
    // "Windows" appended.
    int deltaSize = 0;
    std::string deltaLocation;
    std::string signature;
};

// One version newer than the installed one.
struct VersionsListEntry
{
    Version version;
    std::vector<VersionsListFile> files;
};

struct VersionsList
{
    // The versions newer than the installed one, in list order (newest first).
    std::vector<VersionsListEntry> versions;
    Version newestVersion{0, 0, 0};
    // The sizes of every file of those versions; "Remove" entries count nothing.
    int64_t totalDeltaSize = 0;
};

enum class VersionsListDetail
{
    // "Action" and, unless it is "Remove", the size: what the update check needs.
    ActionsAndSizes,
    // Every field of every file.
    EveryField,
};

// Walks the list from its first "Version" and stops at the first one that is not newer than the installed version
// (the list stands newest first; what follows that entry is never read). A missing element, a size that is not a
// whole decimal integer or text that is not XML throws QuillmereException; the caller treats it as no update.
VersionsList ReadVersionsList(const std::string& listText, const Version& installedVersion,
                              VersionsListDetail detail);

// Where the programs' files live: the folders, set once at start-up, the paths built on them and the installed version.
// Shared by the game, the updater and the launcher; the updater and the launcher add their own operations
// (updater/UpdaterFileFunctions.h).
#pragma once

#include "foundation/Version.h"

#include <string>

// Folder paths end in gPathSeparator, so a file name is simply appended. Empty until SetUpFilePaths runs; written
// once on the main thread before any other thread starts, and only read afterwards.
extern std::string gPathSeparator;
extern std::string gAlternatePathSeparator;
extern std::string gCommonAppDataPath;
extern std::string gCasesPath;
extern std::string gUserAppDataPath;
extern std::string gDialogSeenListsPath;
extern std::string gSavesPath;
extern std::string gExecutionPath;

// The installed version: 1.0.0 until start-up replaces it with what GetVersion finds.
extern Version gVersion;

namespace FileFunctions
{

// Fills the folder globals from the platform's folders. The program folder comes from the running program's own
// path (platform::Folders::Program), never from the command line. No folder is created here.
void SetUpFilePaths();
// Creates the per-user folder, its "DialogSeenLists" and "Saves" folders and their missing parents, so that a fresh
// account's settings and saves can be written. The game calls it right after SetUpFilePaths; the updater, which may
// run elevated, does not, so that no per-user folder is ever made by another user. True when all three exist.
bool CreateUserFolders();

// Removes the temporary files that writes killed in the middle left beside the files the game writes: in the per-user
// folder, its seen-dialog and save folders (one level of case folders below), the per-machine folder and the cases
// folder. Nothing else of those folders is touched. The game calls it once it holds its single instance.
void RemoveLeftoverTemporaryFiles();

std::string GetExecutionPath();
std::string GetCommonAppDataPath();
std::string GetUserAppDataPath();

// The installed version: the registry value "DisplayVersion" when it holds any text (read as "%d.%d.%d"), else
// "version.xml" in the per-machine folder. Throws QuillmereException when that file is missing, malformed or
// incomplete.
Version GetVersion();

std::string GetCommonResourcesFilePath();
std::string GetVersionFilePath();
std::string GetConfigFilePath();
std::string GetCompletedCasesFilePath();
std::string GetDialogSeenListFilePath(const std::string& caseUuid);
std::string GetSaveFolderPathForCase(const std::string& caseUuid);

// The file name without folder and extension: everything up to the last "/" is dropped, then everything from the
// last "." on. Only "/" separates folders.
std::string GetFileNameWithoutExtension(std::string path);
// Everything after the last "/"; the whole text when there is none.
std::string GetFileNameFromPath(const std::string& path);
// Turns every "\" into "/": names written with Windows separators (as lists from the update server may hold) become
// paths of this system. Stands where the Windows build turns "/" into "\".
std::string ConvertBackslashesToSlashes(std::string path);

}

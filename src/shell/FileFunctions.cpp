// The folder globals, the paths built on them and the file-name helpers.
#include "shell/FileFunctions.h"

#include "foundation/XmlReader.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <algorithm>
#include <vector>

// Holds the folder globals and derives paths from them by plain appending. SetUpFilePaths must run
// before any function that uses a folder; until then the globals are empty and the path builders
// would give bare, relative names. Creating the user folders and removing leftovers test the
// per-user path for that state and do nothing. The name helpers at the end work on text alone and
// need no set-up.
std::string gPathSeparator;
std::string gAlternatePathSeparator;
std::string gCommonAppDataPath;
std::string gCasesPath;
std::string gUserAppDataPath;
std::string gDialogSeenListsPath;
std::string gSavesPath;
std::string gExecutionPath;
Version gVersion{1, 0, 0};

namespace FileFunctions
{

void SetUpFilePaths()
{
    // Set first, since the folder paths below append it.
    gPathSeparator = "/";
    gAlternatePathSeparator = "\\";

    const platform::Folders& folders = platform::GetFolders();
    gCommonAppDataPath = folders.MachineData();
    gCasesPath = gCommonAppDataPath + "Cases" + gPathSeparator;
    gUserAppDataPath = folders.UserData();
    gDialogSeenListsPath = gUserAppDataPath + "DialogSeenLists" + gPathSeparator;
    gSavesPath = gUserAppDataPath + "Saves" + gPathSeparator;
    gExecutionPath = folders.Program();
}

Version GetVersion()
{
    // Any text here wins, and "version.xml" is then not opened at all.
    const std::string text = platform::GetRegistry().ReadDisplayVersion();
    if (!text.empty())
    {
        return Version(text);
    }
    XmlReader reader(GetVersionFilePath());
    return Version(&reader);
}

bool CreateUserFolders()
{
    // Before SetUpFilePaths the folders would resolve against the working folder.
    if (gUserAppDataPath.empty())
    {
        return false;
    }
    // Each result is stored before they are combined, so a failure of one folder does not stop the
    // others from being tried, as a chained && of the calls would.
    const bool user = platform::CreateFolders(gUserAppDataPath);
    const bool dialogSeenLists = platform::CreateFolders(gDialogSeenListsPath);
    const bool saves = platform::CreateFolders(gSavesPath);
    return user && dialogSeenLists && saves;
}

void RemoveLeftoverTemporaryFiles()
{
    if (gUserAppDataPath.empty())
    {
        return;
    }
    std::vector<std::string> folders = {gUserAppDataPath, gDialogSeenListsPath, gSavesPath, gCommonAppDataPath,
                                        gCasesPath};
    for (const std::string& caseFolder : platform::ListFolders(gSavesPath))
    {
        // The listing gives bare names, so the parent path and the closing separator are added to
        // make a folder path like the others.
        folders.push_back(gSavesPath + caseFolder + gPathSeparator);
    }
    for (const std::string& folder : folders)
    {
        platform::RemoveLeftoverTemporaryFiles(folder);
    }
}

std::string GetExecutionPath() { return gExecutionPath; }
std::string GetCommonAppDataPath() { return gCommonAppDataPath; }
std::string GetUserAppDataPath() { return gUserAppDataPath; }

std::string GetCommonResourcesFilePath() { return gCommonAppDataPath + "common.dat"; }
std::string GetVersionFilePath() { return gCommonAppDataPath + "version.xml"; }
std::string GetConfigFilePath() { return gUserAppDataPath + "Config.xml"; }
std::string GetCompletedCasesFilePath() { return gUserAppDataPath + "CompletedCases.xml"; }

std::string GetDialogSeenListFilePath(const std::string& caseUuid)
{
    return gDialogSeenListsPath + caseUuid + ".xml";
}

std::string GetSaveFolderPathForCase(const std::string& caseUuid)
{
    return gSavesPath + caseUuid + gPathSeparator;
}

std::string GetFileNameWithoutExtension(std::string path)
{
    // The folder is cut before the extension is looked for, so a point in a folder name does no
    // harm: "/v1.2/readme" gives "readme". Only the last extension goes: "a.b.sav" gives "a.b".
    const auto slash = path.rfind('/');
    if (slash != std::string::npos)
    {
        path.erase(0, slash + 1);
    }
    const auto point = path.rfind('.');
    if (point != std::string::npos)
    {
        path.erase(point);
    }
    return path;
}

std::string GetFileNameFromPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    // A path that ends in "/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ConvertBackslashesToSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}

// The temporary folder, the versions-list hand-over, the staged update's file operations and program starts.
#include "updater/UpdaterFileFunctions.h"

#include "foundation/XmlWriter.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"

// Holds the temporary folder and wraps the platform layer for files, version records and program
// starts. SetUpUpdaterFilePaths has to run first, because the other functions build their paths
// from the globals it fills. SaveVersionsList and LaunchUpdater form the hand-over: the path
// returned by the first is the argument of the second.
std::string gTempFolderPath;

namespace FileFunctions
{

void SetUpUpdaterFilePaths()
{
    SetUpFilePaths();
    gTempFolderPath = platform::GetFolders().Temporary();
}

std::string GetTempFolderPath() { return gTempFolderPath; }

std::string GetDialogFontFilePath() { return gCommonAppDataPath + "SolvaneMediumRedux1.5.ttf"; }

std::string GetFileNameFromUrl(const std::string& url)
{
    const auto slash = url.rfind('/');
    // "a/b/c.delta" gives "c.delta"; a text ending in "/" gives the empty text.
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool SaveVersion(const Version& version)
{
    platform::Registry& registry = platform::GetRegistry();
    // When this succeeds no file is written, and an existing version file may keep an older
    // version, since readers prefer the registry value.
    if (registry.WriteDisplayVersion(version.ToString()))
    {
        return true;
    }
    XmlWriter writer(GetVersionFilePath());
    version.SaveToXml(&writer);
    // On failure the old registry value is left alone, so readers still find the version recorded
    // before.
    if (!writer.Commit())
    {
        return false;
    }
    // Readers take any registry value first; one left from an earlier version would hide the file just written.
    return registry.RemoveDisplayVersion();
}

std::string SaveVersionsList(const std::string& listText)
{
    const std::string path = gTempFolderPath + "qmr-versions.xml";
    // The path is returned only after a complete write, so a caller can take an empty result as
    // failure.
    return platform::WriteFileAtomically(path, listText) ? path : std::string();
}

bool RemoveFile(const std::string& path) { return platform::RemoveFile(path); }

bool RenameFile(const std::string& oldPath, const std::string& newPath)
{
    return platform::RenameNoReplace(oldPath, newPath);
}

bool LaunchExecutable(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
                      bool elevate)
{
    return platform::GetProcessStarter().Start(program, arguments, waitForExit, elevate);
}

void LaunchGame()
{
    const std::string path = gExecutionPath + "Quillmere";
    // An elevated updater hands the game to the user who asked for the update.
    if (!platform::GetProcessStarter().StartAsInvokingUser(path, {}))
    {
        platform::GetMessageBoxes().Show(platform::MessageBoxIcon::Error, "Error starting QMR",
                                         "Error: Couldn't find QMR executable at " + path + "!");
    }
}

bool LaunchUpdater(const std::string& versionsListPath)
{
    // Not waited for, so true means only that the updater started, not that an update succeeded.
    return LaunchExecutable(gExecutionPath + "QuillmereUpdater", {versionsListPath}, false, true);
}

bool ApplyDelta(const std::string& sourcePath, const std::string& deltaPath, const std::string& outputPath)
{
    const std::string tool = gExecutionPath + "deltatool" + gPathSeparator + "xdelta3";
    // It has to wait, because the exit code is the result and the output is complete only then.
    // With -f the tool overwrites an existing output file.
    return LaunchExecutable(tool, {"-f", "-d", "-s", sourcePath, deltaPath, outputPath}, true, false);
}

}

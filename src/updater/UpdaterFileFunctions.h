// What the updater and the launcher add to the shared file-location module: the temporary folder, recording the
// installed version, handing the versions list over, the staged update's file operations, and starting programs.
#pragma once

#include "shell/FileFunctions.h"

#include <string>
#include <vector>

// The temporary folder ($TMPDIR, else /tmp/), ending in "/".
extern std::string gTempFolderPath;

namespace FileFunctions
{

// SetUpFilePaths, then the temporary folder. The updater and the launcher call this at start-up in its place.
void SetUpUpdaterFilePaths();

std::string GetTempFolderPath();
// gCommonAppDataPath + "SolvaneMediumRedux1.5.ttf": the updater's font.
std::string GetDialogFontFilePath();
// The text after the last "/"; the whole text when there is none.
std::string GetFileNameFromUrl(const std::string& url);

// Records the version as the installed version: the registry value when it can be set, else "version.xml" in the
// per-machine folder; an older registry value that would hide that file from readers is removed. True when
// GetVersion now finds the version.
bool SaveVersion(const Version& version);

// Writes the list, exactly as downloaded, to gTempFolderPath + "qmr-versions.xml" and returns that path; the empty
// text when it can't be written.
std::string SaveVersionsList(const std::string& listText);

bool RemoveFile(const std::string& path);
// Moves the file; false, leaving both files as they were, when the new path already exists.
bool RenameFile(const std::string& oldPath, const std::string& newPath);

// Starts a program with the arguments as they are (no shell, no quoting). Waiting: true only when it exits with
// code 0. Elevated: never waited for; true once it has been started, false when the elevation was refused.
bool LaunchExecutable(const std::string& program, const std::vector<std::string>& arguments, bool waitForExit,
                      bool elevate);
// Starts gExecutionPath + "Quillmere", not waiting, as the invoking user (never elevated, also from an elevated
// updater); when it can't be started, the "Error starting QMR" box names the path tried.
void LaunchGame();
// Starts gExecutionPath + "QuillmereUpdater" elevated, with the versions list's path as its only argument.
bool LaunchUpdater(const std::string& versionsListPath);
// Rebuilds the output file from the source file and a VCDIFF delta with gExecutionPath + "deltatool/xdelta3"
// ("-f -d -s source delta output"), waiting for it; true only when the tool exits with code 0.
bool ApplyDelta(const std::string& sourcePath, const std::string& deltaPath, const std::string& outputPath);

}

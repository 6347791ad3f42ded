// The installed cases and the save files of a case, listed afresh from the folders at every call.
#pragma once

#include <string>
#include <vector>

// Listings are sorted by name (byte order), so that the order is the same on every file system; suffixes match
// without regard to letter case; only regular files are listed. Nothing is cached. Main thread.
namespace FileFunctions
{

// True for the form case UUIDs have: 8-4-4-4-12 upper-case hexadecimal digits whose thirteenth digit is "5".
bool IsCaseUuid(const std::string& text);

// The full path of every installed case file: the files in the cases folder named by a case UUID and ".qmrcase".
// Other names are left out, so a name in the shared cases folder can never lead a case's save path elsewhere.
std::vector<std::string> GetCaseFilePaths();
// The UUID of each case of GetCaseFilePaths, in the same order.
std::vector<std::string> GetCaseUuids();

// Creates the case's save folder when it is missing, then lists the full path of every "*.sav" file in it.
std::vector<std::string> GetSaveFilePathsForCase(std::string caseUuid);
bool CaseHasSaveFiles(const std::string& caseUuid);
// Stops at the first installed case that has a save file. Creates the save folder of each case it looks at.
bool AnySaveFilesExist();
// True when the file's name without its last extension is the all-zero UUID.
bool IsAutosaveFile(std::string saveFilePath);

}

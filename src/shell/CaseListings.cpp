// Listing the cases folder and the save folders.
#include "shell/CaseListings.h"

#include "platform/FileSystem.h"
#include "shell/FileFunctions.h"

#include <algorithm>
#include <cctype>

namespace FileFunctions
{

namespace
{

// Turns the cases folder and each case's save folder into lists of full paths and UUIDs. One
// suffix filter serves both; case files must also pass the UUID check on their bare name, and the
// UUID list is cut from the paths that pass. Questions about saves go through the same save
// listing, which creates the folder first, so even a yes-or-no answer can write to disk. The
// folder globals must be filled beforehand.
constexpr char gAutosaveName[] = "00000000-0000-0000-0000-000000000000";

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix)
{
    // The size test must come first: for a name shorter than the suffix, stepping back from the
    // end would leave the string.
    return name.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold, hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The folder's files whose names end in the suffix, each as the folder followed by the name.
std::vector<std::string> ListWithSuffix(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> paths;
    for (const std::string& name : platform::ListFiles(folder))
    {
        if (EndsWithIgnoringCase(name, suffix))
        {
            paths.push_back(folder + name);
        }
    }
    return paths;
}

bool IsUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}

bool IsCaseUuid(const std::string& text)
{
    if (text.size() != 36)
    {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !IsUpperHexDigit(text[i]))
        {
            return false;
        }
    }
    // Twelve digits and two dashes come before index 14, so this is the thirteenth digit.
    return text[14] == '5';
}

std::vector<std::string> GetCaseFilePaths()
{
    std::vector<std::string> paths = ListWithSuffix(gCasesPath, ".qmrcase");
    // The suffix matched in any letter case, but the name may not: one lower-case "a" among the
    // digits drops the file.
    std::erase_if(paths, [](const std::string& path) { return !IsCaseUuid(GetFileNameWithoutExtension(path)); });
    return paths;
}

std::vector<std::string> GetCaseUuids()
{
    std::vector<std::string> uuids;
    for (const std::string& path : GetCaseFilePaths())
    {
        uuids.push_back(GetFileNameWithoutExtension(path));
    }
    return uuids;
}

std::vector<std::string> GetSaveFilePathsForCase(std::string caseUuid)
{
    const std::string folder = GetSaveFolderPathForCase(caseUuid);
    platform::CreateFolders(folder);
    return ListWithSuffix(folder, ".sav");
}

bool CaseHasSaveFiles(const std::string& caseUuid)
{
    return !GetSaveFilePathsForCase(caseUuid).empty();
}

bool AnySaveFilesExist()
{
    const std::vector<std::string> uuids = GetCaseUuids();
    return std::any_of(uuids.begin(), uuids.end(), [](const std::string& uuid) { return CaseHasSaveFiles(uuid); });
}

bool IsAutosaveFile(std::string saveFilePath)
{
    return GetFileNameWithoutExtension(std::move(saveFilePath)) == gAutosaveName;
}

}

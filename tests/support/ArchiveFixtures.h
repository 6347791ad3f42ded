// Zip archives made by the tests themselves: common and case archives with chosen entries, and the smallest
// "caseMetadata.xml" that the case lists show.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

struct ArchiveEntry
{
    std::string name;
    std::string contents;
    bool deflate = true;  // false: stored
};

// Writes a zip archive holding the entries in the given order; throws std::runtime_error when it cannot.
void WriteZipArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries);
// The same with every entry encrypted (AES-256) with the password.
void WriteEncryptedZipArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries,
                              const std::string& password);

// A 2 by 2 orange PNG picture as Base64 text.
inline const std::string gTinyPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGM4UaHxH4QZYAwAVeQJnSX+ek8AAAAASUVORK5CYII=";

// A "caseMetadata.xml" holding all that the case lists read (both pictures, the title, the description), with the
// further elements (signatures, a required version) at its end.
inline std::string ListedCaseMetadata(const std::string& title, const std::string& furtherElements = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CaseMetadata><ImageBeforeCompletion>" + gTinyPngBase64 +
           "</ImageBeforeCompletion><ImageAfterCompletion>" + gTinyPngBase64 + "</ImageAfterCompletion><Title>" +
           title + "</Title><Description>A case made by a test.</Description>" + furtherElements + "</CaseMetadata>";
}

}

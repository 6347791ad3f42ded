// Zip archives made by the tests themselves: common and case archives with chosen entries.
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

}

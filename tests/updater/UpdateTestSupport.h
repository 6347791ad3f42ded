// Helpers of the update tests: snapshots of folder trees by hashes, real deltas from the xdelta3 program, delta tools
// that fail or are missing, and versions-list file entries.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace updatetest
{

// Every entry under the folder by its path relative to it: "folder" for a folder, "link <target>" for a link, and
// for a file the SHA-256 of its contents with its permission bits ("<hex> 755").
using TreeSnapshot = std::map<std::string, std::string>;
TreeSnapshot Snapshot(const std::filesystem::path& root);

// A VCDIFF delta that rebuilds target from source, made by the xdelta3 program.
std::string MakeDelta(const std::string& source, const std::string& target);

enum class DeltaTool
{
    Real,
    // Exits with code 1 without writing anything.
    Failing,
    // No program at all.
    Missing,
};
// Puts the delta tool of that kind at programFolder + "deltatool/xdelta3".
void InstallDeltaTool(const std::filesystem::path& programFolder, DeltaTool kind);

// A "File" element of the versions list.
std::string FileEntry(const std::string& fileName, const std::string& location, const std::string& action,
                      size_t deltaSize = 0, const std::string& deltaLocation = "", const std::string& signature = "");

// Bytes that look random, the same for the same seed: contents that only a delta against the right source rebuilds.
std::string Noise(size_t length, unsigned seed);

// Writes the file with the mode, making its folders.
void WriteFile(const std::filesystem::path& path, const std::string& contents, unsigned mode = 0644);

}

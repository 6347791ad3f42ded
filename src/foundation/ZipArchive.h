// A zip archive opened for reading: entries are found by their stored name without regard to letter case and are
// extracted whole into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};

// The whole bytes of one extracted file.
struct FileBytes
{
    std::unique_ptr<uint8_t[], FreeDeleter> data;
    size_t size = 0;
};

class ZipArchive
{
public:
    // Null when the file is missing or is no zip archive.
    static std::unique_ptr<ZipArchive> Open(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The entry's bytes; nullopt when there is no such entry, or when it cannot be extracted (damaged, encrypted,
    // too large to hand on as one memory stream), which also prints a line naming the entry.
    std::optional<FileBytes> Extract(const std::string& name);

    // The stored names of every entry, in the archive's order.
    std::vector<std::string> EntryNames() const;

private:
    explicit ZipArchive(zip* archive);
    std::optional<FileBytes> ExtractIndex(uint64_t index, const std::string& name);

    zip* archive;
    // Stored names folded to lower case (ASCII letters only); of names that differ only by case the first entry wins.
    std::unordered_map<std::string, uint64_t> indexByFoldedName;
};

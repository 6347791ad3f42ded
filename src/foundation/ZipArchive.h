// A zip archive opened for reading: entries are found by their stored name without regard to letter case and are
// extracted whole into memory, or streamed through in pieces. Archives are outside input: no entry is unpacked
// whose stored size passes MaximumEntrySize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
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
    // The largest unpacked size of any entry. The largest entry of the shipped and sample content is about 1 MB
    // (a video); this leaves wide room for real cases while no archive can make a reader allocate more.
    static constexpr uint64_t MaximumEntrySize = 64 * 1024 * 1024;
    // Receives the bytes of an entry piece by piece, in order.
    using PieceReceiver = std::function<void(const uint8_t* data, size_t size)>;

    // Null when the file is missing or is no zip archive.
    static std::unique_ptr<ZipArchive> Open(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The entry's bytes; nullopt when there is no such entry, or when it cannot be extracted (damaged, encrypted,
    // larger than MaximumEntrySize), which also prints a line naming the entry and what is wrong.
    std::optional<FileBytes> Extract(const std::string& name);
    // Hands the entry's bytes to the receiver in pieces of a fixed buffer, so that memory does not grow with the
    // entry. True when the entry was read whole and checked; false for the cases in which Extract gives nullopt,
    // after the receiver may already have had some pieces.
    bool ReadInPieces(const std::string& name, const PieceReceiver& receive);

    // The stored names of every entry, in the archive's order.
    std::vector<std::string> EntryNames() const;

private:
    explicit ZipArchive(zip* archive);
    std::optional<uint64_t> FindIndex(const std::string& name) const;
    // Reads the entry through, handing each piece to the receiver; the entry's stored size is given to sizeKnown
    // first, before any byte is unpacked. Prints the reason and returns false when it cannot be read whole.
    bool ReadEntry(uint64_t index, const std::string& name, const std::function<bool(uint64_t size)>& sizeKnown,
                   const PieceReceiver& receive);

    zip* archive;
    // Stored names folded to lower case (ASCII letters only); of names that differ only by case the first entry wins.
    std::unordered_map<std::string, uint64_t> indexByFoldedName;
};

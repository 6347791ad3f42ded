// Reading zip archives with libzip.
#include "foundation/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iostream>

namespace
{

std::string FoldCase(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// Entries are read through a buffer of this size.
constexpr size_t PieceSize = 64 * 1024;
static_assert(ZipArchive::MaximumEntrySize <= INT_MAX, "entries are handed on as memory streams, whose size is an int");

struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path)
{
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
    {
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(archive));
}

ZipArchive::ZipArchive(zip* archive) : archive(archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    indexByFoldedName.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (name != nullptr)
        {
            indexByFoldedName.emplace(FoldCase(name), static_cast<uint64_t>(index));
        }
    }
}

ZipArchive::~ZipArchive()
{
    zip_discard(archive);
}

std::optional<uint64_t> ZipArchive::FindIndex(const std::string& name) const
{
    const auto found = indexByFoldedName.find(FoldCase(name));
    if (found == indexByFoldedName.end())
    {
        return std::nullopt;
    }
    return found->second;
}

std::optional<FileBytes> ZipArchive::Extract(const std::string& name)
{
    const std::optional<uint64_t> index = FindIndex(name);
    if (!index)
    {
        return std::nullopt;
    }
    FileBytes bytes;
    size_t done = 0;
    const auto allocate = [&bytes](uint64_t size) {
        // One byte more than needed, so that an empty entry still has a buffer.
        bytes.data.reset(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1)));
        bytes.size = static_cast<size_t>(size);
        return bytes.data != nullptr;
    };
    // ReadEntry never hands on more than the stored size that allocate was given.
    const auto append = [&bytes, &done](const uint8_t* data, size_t size) {
        std::memcpy(bytes.data.get() + done, data, size);
        done += size;
    };
    if (!ReadEntry(*index, name, allocate, append))
    {
        return std::nullopt;
    }
    return bytes;
}

bool ZipArchive::ReadInPieces(const std::string& name, const PieceReceiver& receive)
{
    const std::optional<uint64_t> index = FindIndex(name);
    return index && ReadEntry(*index, name, [](uint64_t) { return true; }, receive);
}

bool ZipArchive::ReadEntry(uint64_t index, const std::string& name, const std::function<bool(uint64_t size)>& sizeKnown,
                           const PieceReceiver& receive)
{
    const auto fail = [&name](const std::string& reason) {
        std::cout << "Couldn't extract \"" << name << "\" from archive: " << reason << std::endl;
        return false;
    };

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    {
        return fail(zip_strerror(archive));
    }
    // The stored size is outside input, but it is also all that is ever read: more data than it fails below.
    if (stat.size > MaximumEntrySize)
    {
        return fail("entry of " + std::to_string(stat.size) + " bytes is larger than the " +
                    std::to_string(MaximumEntrySize) + " bytes an entry may have");
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
    {
        return fail(zip_strerror(archive));
    }
    if (!sizeKnown(stat.size))
    {
        return fail("out of memory");
    }

    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[PieceSize]);
    uint64_t done = 0;
    while (done < stat.size)
    {
        const uint64_t wanted = std::min<uint64_t>(PieceSize, stat.size - done);
        const zip_int64_t read = zip_fread(file.get(), buffer.get(), wanted);
        if (read < 0)
        {
            return fail(zip_file_strerror(file.get()));
        }
        if (read == 0)
        {
            return fail("entry shorter than its stored size");
        }
        receive(buffer.get(), static_cast<size_t>(read));
        done += static_cast<uint64_t>(read);
    }
    // Reading on to the end makes libzip check the CRC and notice data beyond the stored size.
    uint8_t extra;
    const zip_int64_t rest = zip_fread(file.get(), &extra, 1);
    if (rest < 0)
    {
        return fail(zip_file_strerror(file.get()));
    }
    if (rest > 0)
    {
        return fail("entry longer than its stored size");
    }
    return true;
}

std::vector<std::string> ZipArchive::EntryNames() const
{
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (name != nullptr)
        {
            names.emplace_back(name);
        }
    }
    return names;
}

// Reading zip archives with libzip.
#include "foundation/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <climits>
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

// Entries are handed on as memory streams, whose size is an int.
constexpr uint64_t MaximumEntrySize = INT_MAX;
// The declared size of an entry is outside input: memory grows with what really decompresses, from at most this.
constexpr uint64_t FirstAllocation = 16 * 1024 * 1024;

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

std::optional<FileBytes> ZipArchive::Extract(const std::string& name)
{
    const auto found = indexByFoldedName.find(FoldCase(name));
    if (found == indexByFoldedName.end())
    {
        return std::nullopt;
    }
    return ExtractIndex(found->second, name);
}

std::optional<FileBytes> ZipArchive::ExtractIndex(uint64_t index, const std::string& name)
{
    const auto fail = [&name](const char* reason) -> std::optional<FileBytes> {
        std::cout << "Couldn't extract \"" << name << "\" from archive: " << reason << std::endl;
        return std::nullopt;
    };

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    {
        return fail(zip_strerror(archive));
    }
    if (stat.size > MaximumEntrySize)
    {
        return fail("entry too large");
    }
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
    {
        return fail(zip_strerror(archive));
    }

    const uint64_t size = stat.size;
    uint64_t capacity = std::min(size, FirstAllocation);
    FileBytes bytes;
    // One byte more than needed, so that an empty entry still has a buffer.
    bytes.data.reset(static_cast<uint8_t*>(std::malloc(capacity + 1)));
    if (!bytes.data)
    {
        return fail("out of memory");
    }
    uint64_t done = 0;
    while (done < size)
    {
        if (done == capacity)
        {
            capacity = std::min(size, capacity * 2);
            auto* grown = static_cast<uint8_t*>(std::realloc(bytes.data.get(), capacity + 1));
            if (grown == nullptr)
            {
                return fail("out of memory");
            }
            bytes.data.release();
            bytes.data.reset(grown);
        }
        const zip_int64_t read = zip_fread(file.get(), bytes.data.get() + done, capacity - done);
        if (read < 0)
        {
            return fail(zip_file_strerror(file.get()));
        }
        if (read == 0)
        {
            return fail("entry shorter than its stored size");
        }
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
    bytes.size = static_cast<size_t>(size);
    return bytes;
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

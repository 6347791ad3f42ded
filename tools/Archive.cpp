// Zip archives of the content builder, made with libzip in memory.
#include "Archive.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <zip.h>

#include <cstdio>
#include <memory>

namespace content
{

namespace
{

// 2020-01-01 00:00 UTC: a fixed time for every entry, so that unchanged content gives an unchanged archive.
constexpr time_t gEntryTime = 1577836800;

bool IsCompressedAlready(const std::string& name)
{
    for (const char* extension : {".png", ".ogg", ".mov"})
    {
        const std::string suffix = extension;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            return true;
        }
    }
    return false;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what)
{
    throw QuillmereException("Couldn't write the archive " + path + ": " + what);
}

}

void WriteArchive(const std::string& path, const ArchiveEntries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (memory == nullptr)
    {
        Fail(path, zip_error_strerror(&error));
    }
    // Kept past zip_close so that the finished bytes can be read back out of it.
    zip_source_keep(memory);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> memoryOwner(memory, zip_source_free);
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (archive == nullptr)
    {
        Fail(path, zip_error_strerror(&error));
    }
    for (const auto& [name, bytes] : entries)
    {
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
        {
            if (data != nullptr)
            {
                zip_source_free(data);
            }
            const std::string message = zip_strerror(archive);
            zip_discard(archive);
            Fail(path, name + ": " + message);
        }
        zip_set_file_compression(archive, index, IsCompressedAlready(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, index, gEntryTime, 0);
    }
    if (zip_close(archive) != 0)
    {
        const std::string message = zip_strerror(archive);
        zip_discard(archive);
        Fail(path, message);
    }

    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(memory, &stat) != 0 || zip_source_open(memory) != 0)
    {
        Fail(path, "the finished archive could not be read back");
    }
    bytes.resize(stat.size);
    const zip_int64_t read = zip_source_read(memory, bytes.data(), stat.size);
    zip_source_close(memory);
    if (read != static_cast<zip_int64_t>(stat.size))
    {
        Fail(path, "the finished archive could not be read back");
    }
    if (!platform::WriteFileAtomically(path, bytes))
    {
        Fail(path, "the file could not be written");
    }
}

}

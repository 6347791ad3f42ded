// Writing test archives with libzip.
#include "ArchiveFixtures.h"

#include <zip.h>

#include <stdexcept>

namespace testsupport
{

// Builds a zip file from entries in memory: each is added as a buffer source, then given its
// compression and, when the password isn't empty, its encryption. The plain writer calls the
// encrypting one with an empty password. libzip writes the file in zip_close, so a failure before
// that discards the archive and throws.
void WriteEncryptedZipArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries,
                              const std::string& password)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
    {
        throw std::runtime_error("Couldn't create test archive " + path.string());
    }
    for (const ArchiveEntry& entry : entries)
    {
        // libzip reads the buffer when the archive is closed; the entries outlive that.
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            // The archive takes over the source only when the add succeeds, so here it is still
            // ours to free. libzip accepts null, which covers a source that couldn't be made.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("Couldn't add " + entry.name + " to test archive");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (!password.empty() && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                                         password.c_str()) != 0)
        {
            zip_discard(archive);
            throw std::runtime_error("Couldn't encrypt " + entry.name + " in test archive");
        }
    }
    if (zip_close(archive) != 0)
    {
        // A failed close leaves the archive open, so it must still be discarded to free it.
        zip_discard(archive);
        throw std::runtime_error("Couldn't write test archive " + path.string());
    }
}

}

namespace testsupport
{

void WriteZipArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries)
{
    WriteEncryptedZipArchive(path, entries, std::string());
}

}

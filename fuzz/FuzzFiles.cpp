// The fuzz targets' scratch files, zip archives and temporary folders.
#include "FuzzSupport.h"

#include "shell/FileFunctions.h"

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fuzzsupport
{

namespace
{

// Puts input bytes on disk and gives the process a home folder of its own. A ScratchFile is made
// under TemporaryFolder and filled through WriteAll; WriteZipArchive can then replace its contents
// with an archive at the same path. UseTemporaryFolders keeps its folder's name in gHomeFolder,
// where the exit handler finds it.
std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    if (path.back() != '/')
    {
        path += '/';
    }
    return path;
}

std::string gHomeFolder;

void RemoveHomeFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gHomeFolder, ignored);
}

bool WriteAll(int descriptor, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        // write may take fewer bytes than asked, so the loop goes on from there: if 4 of 10 bytes
        // are taken, data moves on by 4 and size becomes 6.
        const ssize_t written = write(descriptor, data, size);
        if (written <= 0)
        {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}

ScratchFile::ScratchFile(const uint8_t* data, size_t size)
{
    std::string pattern = TemporaryFolder() + "quillmere-fuzz-XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
    {
        return;
    }
    const bool written = WriteAll(descriptor, data, size);
    close(descriptor);
    if (!written)
    {
        // The incomplete file is removed here because path stays empty, and the destructor skips
        // an empty path.
        unlink(pattern.c_str());
        return;
    }
    path = std::move(pattern);
}

ScratchFile::ScratchFile(std::string_view bytes)
    : ScratchFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
{
}

ScratchFile::~ScratchFile()
{
    if (!path.empty())
    {
        unlink(path.c_str());
    }
}

bool WriteZipArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
    {
        return false;
    }
    for (const auto& [name, contents] : entries)
    {
        zip_source_t* source = zip_source_buffer(archive, contents.data(), contents.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
        {
            // A source that was not added still belongs to the caller; once added, it belongs to
            // the archive.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // libzip reads the buffers only now, so the entries must stay alive until this call returns. A
    // failed close leaves the archive open, to be discarded.
    if (zip_close(archive) != 0)
    {
        zip_discard(archive);
        return false;
    }
    return true;
}

void UseTemporaryFolders()
{
    static const bool done = [] {
        std::string pattern = TemporaryFolder() + "quillmere-fuzz-home-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        gHomeFolder = pattern;
        std::atexit(RemoveHomeFolder);
        // Both variables must be in place before SetUpFilePaths works out the paths.
        setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
        setenv("QUILLMERE_MACHINE_DIR", (pattern + "/machine/").c_str(), 1);
        FileFunctions::SetUpFilePaths();
        FileFunctions::CreateUserFolders();
        return true;
    }();
    (void)done;
}

}

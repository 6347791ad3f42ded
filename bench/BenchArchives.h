// Archives and folders that the benchmarks make for themselves.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench
{

// One file of an archive: its name inside the archive, its bytes, and whether they are compressed
// or stored as they are.
struct Entry
{
    std::string name;
    std::string contents;
    bool deflate;
};

inline void WriteArchive(const std::filesystem::path& path, const std::vector<Entry>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE empties an archive that is already at the path, so the result holds just the
    // given entries.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
    {
        throw std::runtime_error("Couldn't create " + path.string());
    }
    for (const Entry& entry : entries)
    {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them in zip_close,
        // not here, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
        {
            throw std::runtime_error("Couldn't add " + entry.name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0)
    {
        throw std::runtime_error("Couldn't write " + path.string());
    }
}

// A fresh folder under the temporary folder, removed when the object goes.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // mutable string, and it holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("Couldn't create a scratch folder");
        }
        path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

}

// Opens arbitrary bytes as a case archive and reads every entry through the resource loader.
#include "FuzzSupport.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlDocument.h"
#include "foundation/ZipArchive.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Random bytes seldom form a zip archive, so half of the inputs are recipes: entries (name, contents, stored or
// deflated) separated by zero bytes, written as a valid archive, whose bytes the tail of the input then damages.
bool WriteArchiveFromRecipe(const std::string& path, const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    size_t damageStart = size;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0xFF)
        {
            damageStart = i + 1;
            break;
        }
        if (data[i] == 0)
        {
            parts.emplace_back();
        }
        else
        {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
    {
        return false;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        zip_source_t* source = zip_source_buffer(archive, parts[i + 1].data(), parts[i + 1].size(), 0);
        const zip_int64_t index = zip_file_add(archive, parts[i].c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        if (index < 0)
        {
            zip_source_free(source);
            continue;
        }
        const bool deflate = !parts[i].empty() && (parts[i][0] & 1) != 0;
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0);
    }
    if (zip_close(archive) != 0)
    {
        zip_discard(archive);
        return false;
    }
    // Damage: pairs of (position, value) bytes XORed into the written archive.
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
    {
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    for (size_t i = damageStart; i + 1 < size && length > 0; i += 2)
    {
        const long position = static_cast<long>(data[i]) * length / 256;
        std::fseek(file, position, SEEK_SET);
        const int old = std::fgetc(file);
        std::fseek(file, position, SEEK_SET);
        std::fputc(old ^ data[i + 1], file);
    }
    std::fclose(file);
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // The archive is read from a file, as the game reads case files: the input's own, removed when it is done.
    const bool isRecipe = (data[0] & 1) != 0;
    const fuzzsupport::ScratchFile scratch(isRecipe ? nullptr : data + 1, isRecipe ? 0 : size - 1);
    const std::string& path = scratch.Path();
    if (path.empty() || (isRecipe && !WriteArchiveFromRecipe(path, data + 1, size - 1)))
    {
        return 0;
    }

    ResourceLoader* loader = ResourceLoader::GetInstance();
    if (!loader->LoadCachedCase(path))
    {
        return 0;
    }
    const std::unique_ptr<ZipArchive> listing = ZipArchive::Open(path);
    if (listing)
    {
        for (const std::string& name : listing->EntryNames())
        {
            const std::optional<FileBytes> bytes = loader->ReadFile(name);
            if (bytes && bytes->size > 0)
            {
                // Touch both ends, so that a buffer shorter than its size shows.
                volatile uint8_t first = bytes->data[0];
                volatile uint8_t last = bytes->data[bytes->size - 1];
                (void)first;
                (void)last;
            }
            loader->HashFile(name);
            try
            {
                loader->LoadDocument(name);
            }
            catch (const QuillmereException&)
            {
                // A malformed document is reported to the caller; nothing more to check here.
            }
        }
    }
    loader->UnloadCase();
    return 0;
}

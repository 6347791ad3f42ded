// Extracting every entry of a 50 MB archive of stored and deflated entries through the resource loader, against the
// same extraction with libzip directly. Before timing, both sides must give every entry's bytes as they were written.
#include "foundation/ResourceLoader.h"

#include "BenchArchives.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{

// Builds one archive on disk, checks that the resource loader and libzip both return its exact
// contents, then times each of them extracting all of it. The archive and the outcome of the check
// are function-local statics, so they are made on first use and shared by both benchmarks. Each
// benchmark asks for them before its timed loop, which keeps generation, writing and checking out
// of the figures.
constexpr int EntryCount = 300;
constexpr size_t TotalSize = 50u * 1024 * 1024;

// Keeps the written names and contents in memory beside the file, as the reference the check
// compares against; names[i] and contents[i] belong to the same entry.
class Archive
{
public:
    Archive()
    {
        // The fixed seed gives the same bytes on every run, so timings of separate runs compare
        // the same work.
        std::mt19937 random(42);
        std::vector<bench::Entry> entries;
        // The division rounds down: 52428800 / 300 gives 174762 bytes an entry, 52428600 in all.
        const size_t entrySize = TotalSize / EntryCount;
        for (int i = 0; i < EntryCount; ++i)
        {
            bench::Entry entry;
            // Even entries are deflated and odd ones stored, so the names run data/Text0.bin,
            // image/Picture1.bin, data/Text2.bin and so on.
            entry.deflate = i % 2 == 0;
            entry.name = (entry.deflate ? "data/Text" : "image/Picture") + std::to_string(i) + ".bin";
            entry.contents.resize(entrySize);
            // Deflated entries are text-like and compress; stored ones are noise, as pictures and sounds are.
            for (size_t j = 0; j < entrySize; ++j)
            {
                entry.contents[j] = entry.deflate ? static_cast<char>('a' + (random() % 16 == 0 ? random() % 26 : j % 7))
                                                  : static_cast<char>(random());
            }
            // Name and contents are copied before the entry is moved from below.
            names.push_back(entry.name);
            contents.push_back(entry.contents);
            entries.push_back(std::move(entry));
        }
        path = (folder.Path() / "common.dat").string();
        bench::WriteArchive(path, entries);
    }

    std::string path;
    std::vector<std::string> names;
    std::vector<std::string> contents;

private:
    bench::ScratchFolder folder;
};

Archive& SharedArchive()
{
    static Archive archive;
    return archive;
}

// Whether the resource loader and libzip both give back every entry as written, found once before either is timed.
bool BothSidesGiveTheWrittenBytes()
{
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count; the static runs this check only the first time.
    static const bool agree = [] {
        Archive& archive = SharedArchive();
        ResourceLoader* loader = ResourceLoader::GetInstance();
        int error = 0;
        zip_t* zip = zip_open(archive.path.c_str(), ZIP_RDONLY, &error);
        bool same = loader->LoadCommonResources(archive.path) && zip != nullptr;
        for (size_t i = 0; same && i < archive.names.size(); ++i)
        {
            const std::optional<FileBytes> file = loader->ReadFile(archive.names[i]);
            same = file && std::string(reinterpret_cast<const char*>(file->data.get()), file->size) == archive.contents[i];
            zip_file_t* entry = same ? zip_fopen(zip, archive.names[i].c_str(), 0) : nullptr;
            // One byte more than expected, so that an entry that is too long reads as 174763 bytes
            // and fails the comparison instead of passing as a matching prefix.
            std::string bytes(archive.contents[i].size() + 1, '\0');
            const zip_int64_t read = entry != nullptr ? zip_fread(entry, bytes.data(), bytes.size()) : -1;
            if (entry != nullptr)
            {
                zip_fclose(entry);
            }
            // A failed open or read leaves an empty string, which cannot equal the non-empty
            // contents.
            bytes.resize(read < 0 ? 0 : static_cast<size_t>(read));
            same = same && bytes == archive.contents[i];
        }
        if (zip != nullptr)
        {
            zip_discard(zip);
        }
        ResourceLoader::DestroyInstance();
        return same;
    }();
    return agree;
}

void ExtractThroughTheResourceLoader(benchmark::State& state)
{
    Archive& archive = SharedArchive();
    if (!BothSidesGiveTheWrittenBytes())
    {
        state.SkipWithError("the two sides do not give the bytes written");
        return;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    if (!loader->LoadCommonResources(archive.path))
    {
        state.SkipWithError("archive did not open");
        return;
    }
    // Summed over all iterations, since SetBytesProcessed takes the total for the run and not for
    // one pass.
    size_t bytes = 0;
    for (auto _ : state)
    {
        for (const std::string& name : archive.names)
        {
            // Dereferenced below without a test: the check above has already read each of these
            // names successfully.
            const std::optional<FileBytes> file = loader->ReadFile(name);
            bytes += file->size;
            benchmark::DoNotOptimize(file->data.get());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    ResourceLoader::DestroyInstance();
}
BENCHMARK(ExtractThroughTheResourceLoader)->Unit(benchmark::kMillisecond);

void ExtractWithLibzipDirectly(benchmark::State& state)
{
    Archive& archive = SharedArchive();
    if (!BothSidesGiveTheWrittenBytes())
    {
        state.SkipWithError("the two sides do not give the bytes written");
        return;
    }
    int error = 0;
    zip_t* zip = zip_open(archive.path.c_str(), ZIP_RDONLY, &error);
    size_t bytes = 0;
    for (auto _ : state)
    {
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        // Entries are taken by index, so this side does no look-up by name.
        for (zip_int64_t index = 0; index < count; ++index)
        {
            zip_stat_t stat;
            zip_stat_index(zip, index, 0, &stat);
            zip_file_t* file = zip_fopen_index(zip, index, 0);
            // A new buffer for each entry, so allocation and release are part of the measured
            // time.
            void* data = std::malloc(stat.size);
            bytes += static_cast<size_t>(zip_fread(file, data, stat.size));
            benchmark::DoNotOptimize(data);
            std::free(data);
            zip_fclose(file);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    zip_discard(zip);
}
BENCHMARK(ExtractWithLibzipDirectly)->Unit(benchmark::kMillisecond);

}

// Listing 10, 100 and 1,000 installed copies of the sample case with the case selector, against libzip and pugixml
// reading each case's metadata directly and decoding only the first listed case's two pictures (the row a list shows
// large), in the same run: time per case and peak resident memory. Each copy has a title of its own, so the order
// is checked too. Both run in a hidden window with the software renderer (SDL's dummy drivers without an X
// display); before timing, both sides must list the same titles, texts and versions and decode the same pictures.
#include "foundation/Display.h"
#include "foundation/Image.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseInstallation.h"
#include "shell/FileFunctions.h"
#include "shell/PerUserFiles.h"
#include "ui/Selector.h"

#include "BenchArchives.h"
#include "BenchMemory.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// What a list shows of its rows, and the sizes of the first row's pictures.
struct Listing
{
    // Compared member by member, so one comparison of two listings covers the titles, texts and
    // versions as well as the order of the rows.
    struct Row
    {
        std::string title;
        std::string description;
        int major;
        int minor;
        int revision;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    // The four sizes stay 0 when the first row has no picture or it does not decode; SidesAgree
    // relies on that to tell a listing without pictures.
    int pictureWidth = 0;
    int pictureHeight = 0;
    int fullSizeWidth = 0;
    int fullSizeHeight = 0;
    bool operator==(const Listing&) const = default;
};

// Reads a whole entry in one call. A missing entry, one that cannot be opened and a short read all
// give an empty string, so the caller cannot tell these from an entry that is empty.
std::string ReadEntry(zip_t* archive, const char* name)
{
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    // The entry is opened only once zip_stat has succeeded, so stat.size is filled in wherever it
    // is used below.
    if (zip_stat(archive, name, 0, &stat) != 0 || (file = zip_fopen(archive, name, 0)) == nullptr)
    {
        return std::string();
    }
    std::string text(stat.size, '\0');
    // zip_fread returns -1 on an error and may return fewer bytes than asked for; comparing with
    // the full size turns both into the empty result.
    const zip_int64_t read = zip_fread(file, text.data(), stat.size);
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size) ? text : std::string();
}

// The window, the renderer and "common.dat", made once for the run.
void StartDisplay()
{
    // Later calls return at once, which lets InstallationOf call this each time.
    static bool started = false;
    if (started)
    {
        return;
    }
    started = true;
    if (std::getenv("DISPLAY") == nullptr)
    {
        // The last argument 0 keeps a driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        throw std::runtime_error(SDL_GetError());
    }
    gMainThreadId = SDL_ThreadID();
    gWindow = SDL_CreateWindow("Selector benchmark", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 540,
                               SDL_WINDOW_HIDDEN);
    // A renderer is tried only with a window, so the one check below covers both failures, and
    // SDL_GetError then describes the one that happened. The library side makes its textures with
    // this same renderer.
    gRenderer = gWindow != nullptr ? SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (gRenderer == nullptr)
    {
        throw std::runtime_error(SDL_GetError());
    }
    if (!ResourceLoader::GetInstance()->LoadCommonResources(QUILLMERE_BENCH_COMMON_ARCHIVE))
    {
        throw std::runtime_error("no common archive at " QUILLMERE_BENCH_COMMON_ARCHIVE);
    }
    gVersion = Version(QUILLMERE_BENCH_PROGRAM_VERSION);
}

// A machine folder holding the copies, each titled with its number, counted down so that the title order differs
// from the file order. The sample case's signature covers its "case.xml", which the copies keep, so all are signed.
class Installation
{
public:
    // Reads the sample's metadata once, then for each copy changes nothing but the title and puts
    // the resulting XML in place of the copy's "caseMetadata.xml". Any failure throws, so an
    // object that exists holds all its copies.
    explicit Installation(int count) : root(scratch.Path())
    {
        const std::filesystem::path cases = root / "machine" / "Cases";
        std::filesystem::create_directories(cases);
        int error = 0;
        zip_t* sample = zip_open(QUILLMERE_BENCH_SAMPLE_CASE, ZIP_RDONLY, &error);
        const std::string metadataText = sample != nullptr ? ReadEntry(sample, "caseMetadata.xml") : std::string();
        if (sample != nullptr)
        {
            zip_close(sample);
        }
        pugi::xml_document metadata;
        if (metadataText.empty() || !metadata.load_buffer(metadataText.data(), metadataText.size()))
        {
            throw std::runtime_error("no metadata in " QUILLMERE_BENCH_SAMPLE_CASE);
        }
        pugi::xml_text title = metadata.child("CaseMetadata").child("Title").text();
        // A string of its own, because title.set below overwrites the text in the document; each
        // copy's number is thus added to the sample's title and not to the previous copy's.
        const std::string sampleTitle = title.get();
        for (int i = 0; i < count; i++)
        {
            // 36 characters and the terminating null. For i = 10 the name is
            // 0000000A-0000-5000-8000-00000000000A, so the names rise with i.
            char uuid[37];
            std::snprintf(uuid, sizeof uuid, "%08X-0000-5000-8000-%012X", i, i);
            char number[16];
            // With ten copies, i = 0 gets " 0010" and i = 9 gets " 0001". The zero padding makes
            // the order of the texts the order of the numbers up to 9999.
            std::snprintf(number, sizeof number, " %04d", count - i);
            title.set((sampleTitle + number).c_str());
            std::ostringstream text;
            metadata.save(text, "", pugi::format_raw);
            // libzip does not copy this buffer and reads it when zip_close writes the archive, so
            // it must live unchanged until then. The 0 that ends the zip_source_buffer call leaves
            // its ownership here.
            const std::string bytes = text.str();

            const std::filesystem::path copy = cases / (std::string(uuid) + ".qmrcase");
            std::filesystem::copy_file(QUILLMERE_BENCH_SAMPLE_CASE, copy);
            zip_t* archive = zip_open(copy.c_str(), 0, &error);
            zip_source_t* source =
                archive != nullptr ? zip_source_buffer(archive, bytes.data(), bytes.size(), 0) : nullptr;
            const zip_int64_t index = archive != nullptr ? zip_name_locate(archive, "caseMetadata.xml", 0) : -1;
            // The order of the tests matters: a null archive gives a null source and stops here
            // before it is used, and zip_close, which does the writing, runs only after the entry
            // has been replaced.
            if (source == nullptr || index < 0 || zip_file_replace(archive, index, source, 0) != 0 ||
                zip_close(archive) != 0)
            {
                throw std::runtime_error("Couldn't write " + copy.string());
            }
            paths.push_back(copy.string());
        }
    }

    // Makes this the installed set: the program's folders, then the signature verdicts, as at start-up.
    void Use()
    {
        // The environment belongs to the whole process and is overwritten here, so one
        // installation at a time is the one in use; InstallationOf keeps track of which.
        setenv("XDG_DATA_HOME", (root / "user").c_str(), 1);
        setenv("QUILLMERE_MACHINE_DIR", (root / "machine/").c_str(), 1);
        FileFunctions::SetUpFilePaths();
        FileFunctions::LoadCaseSignatures();
    }

    // In the order the copies were made, which is the reverse of their title order.
    std::vector<std::string> paths;

private:
    // Must stay declared before root: members are initialised in the order of their declaration,
    // and root is made from scratch.Path().
    bench::ScratchFolder scratch;
    std::filesystem::path root;
};

// Makes the copies for a count the first time they are asked for and keeps them until the process
// ends, so both benchmarks list the same files. The folders are switched only when the count
// differs from the last one: 10, 10, 100 calls Use twice.
Installation& InstallationOf(int count)
{
    static std::map<int, std::unique_ptr<Installation>> installations;
    // No count is -1, so the first call puts its installation in use.
    static int inUse = -1;
    StartDisplay();
    std::unique_ptr<Installation>& installation = installations[count];
    if (installation == nullptr)
    {
        installation = std::make_unique<Installation>(count);
    }
    if (inUse != count)
    {
        installation->Use();
        inUse = count;
    }
    return *installation;
}

// The selector's list.
Listing ListOf(const Selector& selector)
{
    Listing listing;
    for (int i = 0; i < selector.GetItemCount(); i++)
    {
        const auto* item = dynamic_cast<const CaseSelectorItem*>(selector.GetItem(static_cast<unsigned int>(i)));
        // Items of another type are left out, which makes the listing shorter than the selector's
        // item count; SidesAgree then finds the row count wrong.
        if (item == nullptr)
        {
            continue;
        }
        listing.rows.push_back({item->title, item->description, item->requiredVersion.major,
                                item->requiredVersion.minor, item->requiredVersion.revision});
        // Pictures are taken from the item at index 0 alone, to match the library side, which
        // decodes those of its first row.
        if (i == 0 && item->image != nullptr)
        {
            listing.pictureWidth = item->image->GetWidth();
            listing.pictureHeight = item->image->GetHeight();
        }
        if (i == 0 && item->fullSizeImage != nullptr)
        {
            listing.fullSizeWidth = item->fullSizeImage->GetWidth();
            listing.fullSizeHeight = item->fullSizeImage->GetHeight();
        }
    }
    return listing;
}

// A texture of the Base64 PNG text, with its size; null when it does not decode.
struct Texture
{
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    Texture() = default;
    // Not copyable, since the destructor destroys the texture and a copy would destroy it a second
    // time.
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture()
    {
        if (texture != nullptr)
        {
            SDL_DestroyTexture(texture);
        }
    }
};

void DecodePicture(const char* base64, Texture& into)
{
    std::string png;
    // With true as its second argument the source pumps the whole text through the decoder inside
    // its constructor, so png is complete on the next line. The source owns the decoder and the
    // sink attached to it.
    CryptoPP::StringSource decoder(base64, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(png)));
    // SDL reads from png's memory without copying it, so png must outlive this call. The final 1
    // has the stream closed whether or not the picture loads.
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (surface == nullptr)
    {
        return;
    }
    into.texture = SDL_CreateTextureFromSurface(gRenderer, surface);
    // The size comes from the surface, so it has to be read before the surface is freed.
    into.width = surface->w;
    into.height = surface->h;
    SDL_FreeSurface(surface);
}

// What the libraries list; the two pictures of the first row stay decoded as long as the pictures object.
struct LibraryPictures
{
    Texture picture;
    Texture fullSize;
};

// Works in two passes, because the first row is known only after sorting: the first pass keeps
// each case's texts, version and path, and the second opens the first row's archive again for its
// pictures. The picture texts of the other cases are therefore never held together in memory.
Listing ListWithLibraries(const std::vector<std::string>& paths, LibraryPictures& pictures)
{
    struct Read
    {
        Listing::Row row;
        std::string path;
    };
    std::vector<Read> reads;
    reads.reserve(paths.size());
    for (const std::string& path : paths)
    {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        // A case that cannot be opened or parsed is passed over, so the listing comes out shorter
        // and SidesAgree reports a difference.
        if (archive == nullptr)
        {
            continue;
        }
        const std::string text = ReadEntry(archive, "caseMetadata.xml");
        zip_close(archive);
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size()))
        {
            continue;
        }
        const pugi::xml_node metadata = document.child("CaseMetadata");
        const pugi::xml_node version = metadata.child("RequiredVersion").child("Version");
        // The texts are copied into strings, as the document they come from ends with this
        // iteration. A missing element gives an empty text or a 0, since pugixml lets calls go
        // through null nodes.
        reads.push_back({{metadata.child_value("Title"), metadata.child_value("Description"),
                          version.child("Major").text().as_int(), version.child("Minor").text().as_int(),
                          version.child("Revision").text().as_int()},
                         path});
    }
    // Titles compare byte by byte as signed values, unlike std::string's own comparison, so the
    // bytes of non-ASCII UTF-8 letters come before ASCII: a title starting with É (first byte
    // 0xC3, here -61) sorts ahead of one starting with A (65). Equal titles keep the order of the
    // paths.
    std::stable_sort(reads.begin(), reads.end(), [](const Read& first, const Read& second) {
        return std::lexicographical_compare(
            first.row.title.begin(), first.row.title.end(), second.row.title.begin(), second.row.title.end(),
            [](char a, char b) { return static_cast<signed char>(a) < static_cast<signed char>(b); });
    });
    Listing listing;
    for (Read& read : reads)
    {
        // Only the row is moved out; the path of the first read is still needed below.
        listing.rows.push_back(std::move(read.row));
    }
    if (!reads.empty())
    {
        int error = 0;
        zip_t* archive = zip_open(reads.front().path.c_str(), ZIP_RDONLY, &error);
        const std::string text = archive != nullptr ? ReadEntry(archive, "caseMetadata.xml") : std::string();
        if (archive != nullptr)
        {
            zip_close(archive);
        }
        pugi::xml_document document;
        document.load_buffer(text.data(), text.size());
        const pugi::xml_node metadata = document.child("CaseMetadata");
        // The textures go into the caller's object, so they are still held when the caller records
        // its memory.
        DecodePicture(metadata.child_value("ImageBeforeCompletion"), pictures.picture);
        DecodePicture(metadata.child_value("ImageBeforeCompletionFullSize"), pictures.fullSize);
        listing.pictureWidth = pictures.picture.width;
        listing.pictureHeight = pictures.picture.height;
        listing.fullSizeWidth = pictures.fullSize.width;
        listing.fullSizeHeight = pictures.fullSize.height;
    }
    return listing;
}

// Whether both sides list the same for this count, found once per count before either is timed.
bool SidesAgree(int count)
{
    // Both benchmarks ask for the same counts, so the second one finds the verdict here and does
    // not list everything again.
    static std::map<int, bool> verdicts;
    const auto known = verdicts.find(count);
    if (known != verdicts.end())
    {
        return known->second;
    }
    const Installation& installation = InstallationOf(count);
    Listing selectorListing;
    {
        // The inner block ends the selector, and whatever it holds, before the libraries make
        // their listing.
        Selector selector(193, 76, 248, 377);
        selector.PopulateWithCases(false);
        selectorListing = ListOf(selector);
    }
    LibraryPictures pictures;
    const Listing libraryListing = ListWithLibraries(installation.paths, pictures);
    // Equality alone is not enough, as two empty listings are equal too; the row count and the
    // picture widths make sure that something was listed and decoded.
    const bool agree = selectorListing == libraryListing &&
                       static_cast<int>(selectorListing.rows.size()) == count && selectorListing.pictureWidth > 0 &&
                       selectorListing.fullSizeWidth > 0;
    verdicts[count] = agree;
    return agree;
}

// Times the loop's whole run and the peak memory of its iterations; reports milliseconds per listed case, the
// process's peak and how far each listing took it above where it began.
class Measurement
{
public:
    // The clock starts here, so the object has to be made after the copies and the agreement
    // check, directly before the loop.
    Measurement(benchmark::State& state, int count)
        : state(state), count(count), start(SDL_GetPerformanceCounter())
    {
    }
    // Reports when the benchmark function returns, which includes leaving the loop early. The time
    // is divided by all cases listed: 3 iterations of 100 copies in 600 ms give 2 ms per case.
    // With no iterations it reports 0 instead of dividing by zero.
    ~Measurement()
    {
        const double ms =
            static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency();
        const double cases = static_cast<double>(state.iterations()) * count;
        state.counters["msPerCase"] = cases > 0 ? ms / cases : 0;
        state.counters["peakMB"] = peakBytes / 1e6;
        state.counters["growthMB"] = growthBytes / 1e6;
    }
    Measurement(const Measurement&) = delete;
    Measurement& operator=(const Measurement&) = delete;

    // Keeps the highest reading of the iterations, not their average.
    void Record(const benchmemory::PeakMemory& memory)
    {
        peakBytes = std::max(peakBytes, memory.PeakBytes());
        growthBytes = std::max(growthBytes, memory.GrowthBytes());
    }

private:
    benchmark::State& state;
    int count;
    // In ticks of SDL's performance counter; the destructor turns the difference into
    // milliseconds.
    uint64_t start;
    double peakBytes = 0;
    double growthBytes = 0;
};

void BM_PopulateWithCases(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Needed although SidesAgree calls it too: for a count with a known verdict SidesAgree returns
    // without switching the installation, and the selector would list whichever one was in use
    // last.
    InstallationOf(count);
    if (!SidesAgree(count))
    {
        state.SkipWithError("the selector and the libraries list differently");
        return;
    }
    Measurement measurement(state, count);
    for (auto _ : state)
    {
        // Made before the selector, so that the growth is counted from before the listing, and
        // recorded while the selector still exists.
        const benchmemory::PeakMemory memory;
        Selector selector(193, 76, 248, 377);
        selector.PopulateWithCases(false);
        measurement.Record(memory);
        if (selector.GetItemCount() != count)
        {
            // SkipWithError does not end the loop by itself, hence the break.
            state.SkipWithError("the copies were not all listed");
            break;
        }
    }
}
BENCHMARK(BM_PopulateWithCases)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LibrariesDirectly(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const Installation& installation = InstallationOf(count);
    if (!SidesAgree(count))
    {
        state.SkipWithError("the selector and the libraries list differently");
        return;
    }
    Measurement measurement(state, count);
    for (auto _ : state)
    {
        const benchmemory::PeakMemory memory;
        // Belongs to the iteration, so the textures are destroyed after the memory is recorded and
        // the next iteration decodes them afresh.
        LibraryPictures pictures;
        const Listing listing = ListWithLibraries(installation.paths, pictures);
        measurement.Record(memory);
        // Keeps the compiler from treating the listing as an unused result.
        benchmark::DoNotOptimize(listing.rows.data());
    }
}
BENCHMARK(BM_LibrariesDirectly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}

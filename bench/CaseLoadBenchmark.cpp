// Loading a generated 5 MB case through Case::LoadFromXml against an XmlReader walk of the same document, and the
// main thread's part of the autosave (screenshot and text) with the atomic write's sync measured apart. Before timing,
// the loaded case must hold what the walk reads: its conversations, their actions and names, and the locations'
// elements.
#include "case/Case.h"
#include "case/CaseContent.h"
#include "case/ContentManager.h"
#include "case/SaveGame.h"
#include "conversation/ContentRegistration.h"
#include "conversation/Conversation.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "foundation/XmlWriter.h"
#include "shell/FileFunctions.h"

#include "BenchArchives.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

// These counts shape the generated document and the lookups in TotalsOfTheLoadedCase. CaseDocument
// adds one exit action to the 21, so the case holds 2000 * 22 = 44000 actions, and 200 * 24 = 4800
// foreground elements.
constexpr int ConversationCount = 2000;
constexpr int ActionsPerConversation = 21;
constexpr int LocationCount = 200;
constexpr int ElementsPerLocation = 24;

// Stand-ins for the field's locations and areas until their readers are registered: each keeps what it reads, as
// the real ones keep their elements. Conversations are read by the conversation subsystem's own reader.
class BenchLocation : public CaseLocation
{
public:
    std::vector<HiddenElementState> GetHiddenElementStates() const override { return hidden; }
    void SetHiddenElementDiscovered(std::size_t index, bool isDiscovered) override
    {
        // at() throws std::out_of_range for an index past the end.
        hidden.at(index).isDiscovered = isDiscovered;
    }
    void ResetInteractionState() override {}
    // Everything but the location's id is a fixed value, so the saved text has the same content
    // for a given location on each run.
    void SaveToSaveFile(XmlWriter& writer) override
    {
        writer.WriteTextElement("CurrentLocationId", id);
        writer.StartElement("PlayerCharacterPosition");
        writer.WriteDoubleElement("X", 480.5);
        writer.WriteDoubleElement("Y", 300.25);
        writer.EndElement();
        writer.WriteTextElement("PlayerCharacterDirection", "Left");
        writer.WriteTextElement("PlayerFieldCharacterDirection", "Down");
        writer.WriteTextElement("CurrentBgm", "None");
        writer.WriteTextElement("CurrentAmbiance", "None");
    }
    void LoadFromSaveFile(XmlReader&) override {}

    // Takes the elements in the order CaseDocument writes them: the id, the foreground elements,
    // then the hidden ones. Each EndElement closes the innermost element still open, so the calls
    // must stay paired with StartElement.
    static std::unique_ptr<CaseLocation> Read(XmlReader& reader)
    {
        auto location = std::make_unique<BenchLocation>();
        reader.StartElement("Location");
        location->id = reader.ReadTextElement("Id");
        reader.StartElement("ForegroundElementList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            location->elementNames.push_back(reader.ReadTextElement("Name"));
            // Keeps X + Y as one number per element, the same sum that Walk adds up, which lets
            // the two sides be compared without storing both coordinates.
            location->positions.push_back(reader.ReadDoubleElement("X") + reader.ReadDoubleElement("Y"));
        }
        reader.EndElement();
        reader.StartElement("HiddenForegroundElementList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            // A hidden element starts undiscovered; the document holds just its name.
            location->hidden.push_back({reader.ReadTextElement("Name"), false});
        }
        reader.EndElement();
        reader.EndElement();
        return location;
    }

    std::string id;
    std::vector<std::string> elementNames;
    // Runs parallel to elementNames: entry e of both belongs to the same element, and
    // TotalsOfTheLoadedCase relies on their equal length.
    std::vector<double> positions;
    std::vector<HiddenElementState> hidden;
};

// The area draws a full-screen picture of gradients, as smooth as drawn scenery, scaled to the thumbnail as the image
// layer does in thumbnail mode.
SDL_Texture* gScenery = nullptr;

class BenchArea : public CaseArea
{
public:
    void ClearCurrentLocation() override { location = nullptr; }
    void SetCurrentLocationById(const std::string& locationId, bool) override
    {
        // The location is looked up in the content of the current Case instance, so the instance
        // must already be in place when this is called.
        location = Case::GetInstance()->GetContentManager()->GetLocationFromId(locationId);
    }
    void Update(int) override {}
    void Draw() override {}
    void DrawForScreenshot() override
    {
        const SDL_Rect thumbnail{0, 0, gThumbnailWidth, gThumbnailHeight};
        // The null source rectangle takes the whole texture, which is then scaled down into the
        // thumbnail's corner of the render target. Both gRenderer and gScenery have to exist by
        // now; AutosaveScene makes them.
        SDL_RenderCopy(gRenderer, gScenery, nullptr, &thumbnail);
    }
    // Needs a current location, since the location writes its own elements straight after the
    // area's id. The id is the one CaseDocument gives its only area.
    void SaveToSaveFile(XmlWriter& writer) override
    {
        writer.WriteTextElement("CurrentAreaId", "Town");
        location->SaveToSaveFile(writer);
    }

    // The generated Area element is empty, so it is entered and left again to move the reader past
    // it.
    static std::unique_ptr<CaseArea> Read(XmlReader& reader)
    {
        reader.StartElement("Area");
        reader.EndElement();
        return std::make_unique<BenchArea>();
    }

    // A borrowed pointer to what GetLocationFromId returned; null until a location is set and
    // again after ClearCurrentLocation.
    CaseLocation* location = nullptr;
};

// A conversation's actions: flags set, music played, evidence and other conversations enabled, then the exit.
std::string Action(int conversation, int action)
{
    // Makes flag and evidence ids unique across the case: conversation 5, action 4 gives "5_4" and
    // so the flag HeardStatement5_4.
    const std::string suffix = std::to_string(conversation) + "_" + std::to_string(action);
    // The four kinds take turns. With 21 actions, numbers 0, 4, up to 20 make six flag actions,
    // and the other three kinds get five each.
    switch (action % 4)
    {
    case 0:
        return "<Entry><SetFlagAction><FlagId>HeardStatement" + suffix + "</FlagId></SetFlagAction></Entry>";
    case 1:
        // The theme depends on the action number alone, so conversations share the same five ids:
        // Theme1, Theme5, Theme9, Theme13 and Theme17.
        return "<Entry><PlayBgmAction><BgmId>Theme" + std::to_string(action) +
               "</BgmId><PreserveBgm>true</PreserveBgm></PlayBgmAction></Entry>";
    case 2:
        return "<Entry><EnableEvidenceAction><EvidenceId>Exhibit" + suffix + "</EvidenceId></EnableEvidenceAction>"
               "</Entry>";
    default:
        // The modulo keeps the target inside the case: conversation 1999 enables Conversation0,
        // not a Conversation2000 that doesn't exist.
        return "<Entry><EnableConversationAction><ConversationId>Conversation" +
               std::to_string((conversation + 1) % ConversationCount) +
               "</ConversationId></EnableConversationAction></Entry>";
    }
}

// Every manager's element, the bulk in the conversations and the locations.
std::string CaseDocument()
{
    // The managers that the benchmark doesn't exercise get empty elements, so nearly all of the
    // text lies in the two loops below.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Case>"
                       "<AnimationManager><AnimationByIdHashMap /><VideoByIdHashMap /></AnimationManager>"
                       "<AudioManager><BgmIdToFilePathDictionary /><SfxIdToFilePathDictionary />"
                       "<FootstepSoundIdListByTexture /></AudioManager><Content><ConversationByIdHashMap>";
    for (int conversation = 0; conversation < ConversationCount; ++conversation)
    {
        const std::string id = "Conversation" + std::to_string(conversation);
        // The id appears twice, once as the map entry's key and once inside the conversation, and
        // Walk reads both. Every third conversation is enabled, starting with number 0, which
        // makes 667 of the 2000.
        text += "<Entry><Id>" + id + "</Id><Conversation><Id>" + id + "</Id><Name>Questions for witness " +
                std::to_string(conversation) + "</Name><IsEnabled>" + (conversation % 3 == 0 ? "true" : "false") +
                "</IsEnabled><HasBeenCompleted>false</HasBeenCompleted><ActionList>";
        for (int action = 0; action < ActionsPerConversation; ++action)
        {
            text += Action(conversation, action);
        }
        // The exit comes on top of ActionsPerConversation and has no children, unlike the other
        // kinds.
        text += "<Entry><ExitEncounterAction /></Entry></ActionList></Conversation></Entry>";
    }
    text += "</ConversationByIdHashMap><EncounterByIdHashMap /><LocationByIdHashMap>";
    for (int location = 0; location < LocationCount; ++location)
    {
        const std::string id = "Location" + std::to_string(location);
        text += "<Entry><Id>" + id + "</Id><Location><Id>" + id + "</Id><ForegroundElementList>";
        for (int element = 0; element < ElementsPerLocation; ++element)
        {
            // std::to_string writes six decimals, so element 2 gets X 25.000000 and Y 6.500000.
            // Multiples of 12.5 and 3.25 survive this exactly, which the comparison of the
            // position sums depends on.
            text += "<Entry><Name>Element " + std::to_string(element) + " of " + id + "</Name><X>" +
                    std::to_string(element * 12.5) + "</X><Y>" + std::to_string(element * 3.25) + "</Y></Entry>";
        }
        // One hidden element per location, enough to check that the hidden list is read as well.
        text += "</ForegroundElementList><HiddenForegroundElementList><Entry><Name>Clue of " + id +
                "</Name></Entry></HiddenForegroundElementList></Location></Entry>";
    }
    // The initial ids must name entries that exist: Town is the one area here, and Location0 is
    // the first location of the loop above.
    text += "</LocationByIdHashMap><AreaByIdHashMap><Entry><Id>Town</Id><Area /></Entry></AreaByIdHashMap>"
            "<InitialAreaId>Town</InitialAreaId><InitialLocationId>Location0</InitialLocationId></Content>"
            "<DialogCharacterManager><CharacterByIdHashMap /></DialogCharacterManager>"
            "<DialogCutsceneManager><IdToAnimationHashMap /><IdToElementHashMap /></DialogCutsceneManager>"
            "<EvidenceManager><IdToItemDictionary /><IdPairToCombinationConversationDictionary /><IdList />"
            "<WrongCombinationConversation><Conversation><IsEnabled>false</IsEnabled><HasBeenCompleted>false"
            "</HasBeenCompleted><ActionList /></Conversation>"
            "</WrongCombinationConversation></EvidenceManager>"
            "<FieldCharacterManager><CharacterByIdDictionary /><PlayerCharacterId>Inspector</PlayerCharacterId>"
            "</FieldCharacterManager><FieldCutsceneManager><IdToCutsceneHashMap /></FieldCutsceneManager>"
            "<FlagManager /><PartnerManager><PartnerByIdHashMap /></PartnerManager>"
            "<SpriteManager><SpriteByIdHashMap /><SpriteSheetIdToFilePathHashMap /></SpriteManager>"
            "<ParentLocationListsBySpriteSheetId /><ParentLocationListsByVideoId /></Case>";
    return text;
}

// The archive with the generated "case.xml", open as the resource loader's case archive for the whole run.
struct CaseArchive
{
    // The readers and the global paths are set before anything can load the case. The archive has
    // to be written and closed before the resource loader opens it.
    CaseArchive()
    {
        RegisterConversationContent();
        CaseLocation::SetReader(&BenchLocation::Read);
        CaseArea::SetReader(&BenchArea::Read);
        gPathSeparator = "/";
        gDialogSeenListsPath = folder.Path().string() + "/";
        gSavesPath = folder.Path().string() + "/Saves/";
        document = CaseDocument();
        path = (folder.Path() / "BENCH-CASE.qmrcase").string();
        bench::WriteArchive(path, {{"case.xml", document, true}});
        if (!ResourceLoader::GetInstance()->LoadCachedCase(path))
        {
            throw std::runtime_error("Couldn't open the benchmark's case archive");
        }
    }

    // Declared first, so it is made before the constructor's body uses it and destroyed after the
    // other members.
    bench::ScratchFolder folder;
    // The uncompressed text is kept because its size gives the benchmarks their bytes per second.
    std::string document;
    std::string path;
};

// Built on the first call and shared by all the benchmarks, so the document is generated once; the
// scratch folder goes when the program ends.
CaseArchive& Archive()
{
    static CaseArchive archive;
    return archive;
}

// Declared ahead because LoadThroughCase needs it before Totals and Walk, on which it is built,
// are defined.
bool SidesAgree();

void LoadThroughCase(benchmark::State& state)
{
    CaseArchive& archive = Archive();
    // Checked ahead of the timing loop, so the check's own load and walk don't count towards the
    // result.
    if (!SidesAgree())
    {
        state.SkipWithError("the load and the walk read differently");
        return;
    }
    for (auto _ : state)
    {
        Case::LoadFromXml(archive.path);
        state.PauseTiming();
        // The replaced instance goes on the main thread later, not in the load.
        Case::DeleteRetiredInstances();
        state.ResumeTiming();
    }
    // Counts the XML text, not the compressed archive, so the rate can be compared directly with
    // that of WalkThroughXmlReader.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.document.size()));
    state.SetLabel(std::to_string(archive.document.size()) + " bytes");
}

// What both sides must agree on: the conversations, their actions and names, and the locations' elements.
struct Totals
{
    size_t conversations = 0;
    size_t actions = 0;
    size_t nameBytes = 0;
    size_t elementNameBytes = 0;
    size_t hiddenNameBytes = 0;
    // Compared with == although it is a double. The sums are exact: a location adds 15.75 * (0 + 1
    // + ... + 23) = 4347, and 200 of them make 869400.
    double positions = 0;
    // The defaulted comparison covers each member, so a total added here is checked too, provided
    // both Walk and TotalsOfTheLoadedCase fill it.
    bool operator==(const Totals&) const = default;
};

// What the load reads, read by hand and kept nowhere but in the totals.
Totals Walk()
{
    Totals totals;
    // Values that are read but not compared are gathered in these two, which are handed to
    // DoNotOptimize at the end so that the compiler can't drop the work.
    size_t textBytes = 0;
    double numbers = 0;
    XmlReader reader("case.xml");
    reader.StartElement("Case");
    // Goes straight to Content by name; the animation and audio managers before it are not read.
    reader.StartElement("Content");
    reader.StartElement("ConversationByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        textBytes += reader.ReadTextElement("Id").size();
        reader.StartElement("Conversation");
        textBytes += reader.ReadTextElement("Id").size();
        totals.conversations++;
        totals.nameBytes += reader.ReadTextElement("Name").size();
        // A boolean adds 0 or 1, which is enough to make use of the value.
        numbers += reader.ReadBooleanElement("IsEnabled");
        numbers += reader.ReadBooleanElement("HasBeenCompleted");
        reader.StartElement("ActionList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            // Counted before the kind is known, so the exit action is included: 22 for each
            // conversation, which GetActionCount has to match.
            totals.actions++;
            // The action's kind is the one child the entry has, found by name as the reader finds it.
            if (reader.ElementExists("SetFlagAction"))
            {
                reader.StartElement("SetFlagAction");
                textBytes += reader.ReadTextElement("FlagId").size();
                reader.EndElement();
            }
            else if (reader.ElementExists("PlayBgmAction"))
            {
                reader.StartElement("PlayBgmAction");
                textBytes += reader.ReadTextElement("BgmId").size();
                numbers += reader.ReadBooleanElement("PreserveBgm");
                reader.EndElement();
            }
            else if (reader.ElementExists("EnableEvidenceAction"))
            {
                reader.StartElement("EnableEvidenceAction");
                textBytes += reader.ReadTextElement("EvidenceId").size();
                reader.EndElement();
            }
            else if (reader.ElementExists("EnableConversationAction"))
            {
                reader.StartElement("EnableConversationAction");
                textBytes += reader.ReadTextElement("ConversationId").size();
                reader.EndElement();
            }
            else
            {
                // The exit action has nothing inside to read, so finding it is all there is to do.
                numbers += reader.ElementExists("ExitEncounterAction");
            }
        }
        reader.EndElement();
        reader.EndElement();
    }
    reader.EndElement();
    reader.StartElement("LocationByIdHashMap");
    reader.StartList("Entry");
    while (reader.MoveToNextListItem())
    {
        textBytes += reader.ReadTextElement("Id").size();
        reader.StartElement("Location");
        textBytes += reader.ReadTextElement("Id").size();
        reader.StartElement("ForegroundElementList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            totals.elementNameBytes += reader.ReadTextElement("Name").size();
            totals.positions += reader.ReadDoubleElement("X") + reader.ReadDoubleElement("Y");
        }
        reader.EndElement();
        reader.StartElement("HiddenForegroundElementList");
        reader.StartList("Entry");
        while (reader.MoveToNextListItem())
        {
            totals.hiddenNameBytes += reader.ReadTextElement("Name").size();
        }
        reader.EndElement();
        reader.EndElement();
    }
    reader.EndElement();
    // Both ids are children of Content, so the location map must be closed before they are read.
    // The area map between them is passed over.
    textBytes += reader.ReadTextElement("InitialAreaId").size();
    textBytes += reader.ReadTextElement("InitialLocationId").size();
    reader.EndElement();
    reader.EndElement();
    benchmark::DoNotOptimize(textBytes);
    benchmark::DoNotOptimize(numbers);
    return totals;
}

// The same totals from the case as it was loaded.
Totals TotalsOfTheLoadedCase()
{
    Totals totals;
    // Fetched from the current instance, so the case must have been loaded before this is called.
    ContentManager* content = Case::GetInstance()->GetContentManager();
    for (int i = 0; i < ConversationCount; ++i)
    {
        const auto* conversation =
            dynamic_cast<const Conversation*>(content->GetConversationFromId("Conversation" + std::to_string(i)));
        if (conversation == nullptr)
        {
            continue;
        }
        totals.conversations++;
        totals.actions += conversation->GetActionCount();
        totals.nameBytes += conversation->GetName().size();
    }
    for (int i = 0; i < LocationCount; ++i)
    {
        const auto* location =
            dynamic_cast<const BenchLocation*>(content->GetLocationFromId("Location" + std::to_string(i)));
        if (location == nullptr)
        {
            continue;
        }
        // Adds the stored X + Y sums element by element, as Walk does while reading.
        for (size_t e = 0; e < location->elementNames.size(); ++e)
        {
            totals.elementNameBytes += location->elementNames[e].size();
            totals.positions += location->positions[e];
        }
        for (const auto& hidden : location->hidden)
        {
            totals.hiddenNameBytes += hidden.name.size();
        }
    }
    return totals;
}

// Whether the load keeps what the walk reads, found once before either is timed.
bool SidesAgree()
{
    // The lambda runs at the first call and its answer is kept, so whichever benchmark runs first
    // pays for the check and later calls just return the result.
    static const bool agree = [] {
        Archive();
        Case::LoadFromXml(Archive().path);
        const Totals loaded = TotalsOfTheLoadedCase();
        Case::DeleteRetiredInstances();
        // The count is checked against the constant as well, because two sides that both read
        // nothing would have equal totals.
        return loaded.conversations == static_cast<size_t>(ConversationCount) && loaded == Walk();
    }();
    return agree;
}

void WalkThroughXmlReader(benchmark::State& state)
{
    CaseArchive& archive = Archive();
    if (!SidesAgree())
    {
        state.SkipWithError("the load and the walk read differently");
        return;
    }
    for (auto _ : state)
    {
        // Each iteration makes its own XmlReader inside Walk, so opening the document is part of
        // the measured time, along with reading it.
        benchmark::DoNotOptimize(Walk());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * archive.document.size()));
    state.SetLabel(std::to_string(archive.document.size()) + " bytes");
}

// A software renderer over a surface of the virtual screen, the generated case loaded, reset and started.
struct AutosaveScene
{
    // The steps build on each other: the renderer needs its target surface, the texture needs the
    // renderer, and the case is loaded, reset and started last. Constructing a scene replaces the
    // global renderer, the scenery and the current Case instance.
    AutosaveScene()
    {
        gMainThreadId = SDL_ThreadID();
        target = SDL_CreateRGBSurfaceWithFormat(0, gScreenWidth, gScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
        gRenderer = SDL_CreateSoftwareRenderer(target);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, gScreenWidth, gScreenHeight, 32,
                                                             SDL_PIXELFORMAT_RGBA32);
        auto* pixels = static_cast<uint32_t*>(picture->pixels);
        // One running index can cross the rows because a row of 32-bit pixels has no padding: i %
        // gScreenWidth is the column and i / gScreenWidth the row.
        for (int i = 0; i < gScreenWidth * gScreenHeight; ++i)
        {
            pixels[i] = static_cast<uint32_t>(((i % gScreenWidth) / 4) << 24 | ((i / gScreenWidth) / 3) << 16) | 0xFF;
        }
        gScenery = SDL_CreateTextureFromSurface(gRenderer, picture);
        // The texture has its own copy of the pixels, so the surface is no longer needed.
        SDL_FreeSurface(picture);
        Case::LoadFromXml(Archive().path);
        Case::GetInstance()->Reset();
        Case::GetInstance()->Start();
    }

    // The software renderer draws into this surface, so it must stay alive for as long as
    // gRenderer is used.
    SDL_Surface* target = nullptr;
};

// Takes the samples by value, so sorting leaves the caller's order alone. The index is fraction *
// size cut to a whole number: 300 samples at 0.99 give index 297. The min keeps a fraction of 1 on
// the last sample.
double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
    {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()))];
}

// The screenshot and the text, all that the autosave does on the main thread before the file is written.
void AutosaveMainThreadPart(benchmark::State& state)
{
    // Must come before the instance is fetched: making the scene loads a new Case, and a reference
    // taken earlier would be to the replaced one.
    static AutosaveScene scene;
    Case& current = *Case::GetInstance();
    const std::string path = FileFunctions::GetSaveFolderPathForCase(current.GetCaseUuid()) +
                             SaveGame::AutosaveFileName;
    std::vector<double> milliseconds;
    std::vector<double> screenshotMilliseconds;
    // An empty type of its own, so that the catch below takes just this deliberate exit and a real
    // error still leaves the benchmark.
    struct NotWritten
    {
    };
    for (auto _ : state)
    {
        // A writer left by an exception never commits: the write is measured below.
        try
        {
            const auto start = std::chrono::steady_clock::now();
            const std::vector<uint8_t> screenshot = current.TakeScreenshot();
            // Splits the interval: start to shot is the screenshot alone, start to end the
            // screenshot and the text together.
            const auto shot = std::chrono::steady_clock::now();
            XmlWriter writer(path);
            SaveGame::Write(current, writer, SaveGame::AutosaveName, screenshot);
            benchmark::DoNotOptimize(writer.GetText().size());
            // Taken before the throw, so unwinding and the writer's destruction stay out of the
            // samples, though the framework's own time for the iteration includes them.
            const auto end = std::chrono::steady_clock::now();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            screenshotMilliseconds.push_back(std::chrono::duration<double, std::milli>(shot - start).count());
            throw NotWritten();
        }
        catch (const NotWritten&)
        {
        }
    }
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
    state.counters["screenshot_p50_ms"] = Percentile(screenshotMilliseconds, 0.50);
}

// The atomic write of the same text: temporary file, sync, rename.
void AutosaveAtomicWrite(benchmark::State& state)
{
    // A separate static from the one in AutosaveMainThreadPart, so this benchmark loads the case
    // afresh and doesn't depend on the other having run.
    static AutosaveScene scene;
    Case& current = *Case::GetInstance();
    const std::string folder = FileFunctions::GetSaveFolderPathForCase(current.GetCaseUuid());
    // The folder must exist before the first commit; one that is already there is not an error.
    std::filesystem::create_directories(folder);
    std::vector<double> milliseconds;
    for (auto _ : state)
    {
        // Taking the screenshot and building the text are kept out of the time, and each iteration
        // gets a fresh writer to commit.
        state.PauseTiming();
        XmlWriter writer(folder + SaveGame::AutosaveFileName);
        SaveGame::Write(current, writer, SaveGame::AutosaveName, current.TakeScreenshot());
        state.ResumeTiming();
        // The framework reports an average over the iterations, so the percentiles need each
        // commit timed on its own.
        const auto start = std::chrono::steady_clock::now();
        // A failed commit ends the run before its time is recorded. If the first one fails, there
        // are no samples and Percentile returns 0.
        if (!writer.Commit())
        {
            state.SkipWithError("the autosave could not be written");
            break;
        }
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                                   .count());
    }
    state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
    state.counters["p50_ms"] = Percentile(milliseconds, 0.50);
}

}

BENCHMARK(LoadThroughCase)->Unit(benchmark::kMillisecond);
BENCHMARK(WalkThroughXmlReader)->Unit(benchmark::kMillisecond);
// The iteration count is fixed so that the percentiles rest on a known number of samples: with
// 300, two lie above the one reported as p99.
BENCHMARK(AutosaveMainThreadPart)->Unit(benchmark::kMillisecond)->Iterations(300);
// With 100 samples the p99 index is 99, so p99_ms here is the slowest commit of the run.
BENCHMARK(AutosaveAtomicWrite)->Unit(benchmark::kMillisecond)->Iterations(100);

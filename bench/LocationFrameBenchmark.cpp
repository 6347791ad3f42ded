// The frame of a location with 20 characters, 30 scenery objects, 4 crowds playing the sample case's rain video and an
// exit at each end, over the sample case's pictures:
// Location::Update alone (its p99 and the heap allocations of a frame in which nothing changes, counted by a
// replaced operator new), and update and draw with the software renderer against SDL drawing the same frame directly:
// the texture copies the game's frame makes, recorded once through the linker's wrapping of SDL_RenderCopyEx, are
// made again with SDL alone, and their pixels are checked against the game's before the baseline is timed.
#include "HeadlessDisplay.h"
#include "case/Case.h"
#include "case/CaseDataServices.h"
#include "case/FieldCutsceneManager.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "field/Location.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"
#include "shell/MouseHelper.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::atomic<long long> gAllocations{0};

// One texture copy as the game's frame made it, with the texture's modulation and the clipping at that moment.
struct RecordedCopy
{
    SDL_Texture* texture;
    SDL_Rect source;
    SDL_Rect destination;
    SDL_RendererFlip flip;
    Uint8 red, green, blue, alpha;
    bool clipped;
    SDL_Rect clip;
};

std::vector<RecordedCopy>* gRecording = nullptr;

}

// Every SDL_RenderCopyEx of the program comes here (the bench is linked with --wrap=SDL_RenderCopyEx).
extern "C" int __real_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                                       const SDL_Rect* destination, double angle, const SDL_Point* centre,
                                       SDL_RendererFlip flip);

extern "C" int __wrap_SDL_RenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                                       const SDL_Rect* destination, double angle, const SDL_Point* centre,
                                       SDL_RendererFlip flip)
{
    if (gRecording != nullptr && source != nullptr && destination != nullptr && angle == 0 && centre == nullptr)
    {
        RecordedCopy copy{texture, *source, *destination, flip, 255, 255, 255, 255, false, {}};
        SDL_GetTextureColorMod(texture, &copy.red, &copy.green, &copy.blue);
        SDL_GetTextureAlphaMod(texture, &copy.alpha);
        copy.clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &copy.clip);
        gRecording->push_back(copy);
    }
    return __real_SDL_RenderCopyEx(renderer, texture, source, destination, angle, centre, flip);
}

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// The compiler cannot see that operator new above is malloc underneath.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace
{

std::string Vector(double x, double y)
{
    std::ostringstream text;
    text << "<Vector2><X>" << x << "</X><Y>" << y << "</Y></Vector2>";
    return text.str();
}

std::string Rect(double x, double y, double w, double h)
{
    std::ostringstream text;
    text << "<Entry><CollidableObject><Vertices><VertexEntry>" << Vector(0, 0) << "</VertexEntry><VertexEntry>"
         << Vector(0, h) << "</VertexEntry><VertexEntry>" << Vector(w, h) << "</VertexEntry><VertexEntry>"
         << Vector(w, 0) << "</VertexEntry></Vertices><Normals><NormalEntry>" << Vector(1, 0)
         << "</NormalEntry><NormalEntry>" << Vector(0, 1) << "</NormalEntry></Normals><Position>" << Vector(x, y)
         << "</Position></CollidableObject></Entry>";
    return text.str();
}

std::string Polygon(double x, double y, double w, double h)
{
    std::ostringstream text;
    text << "<Polygon><Vertex><X>" << x << "</X><Y>" << y << "</Y></Vertex><Vertex><X>" << x + w << "</X><Y>" << y
         << "</Y></Vertex><Vertex><X>" << x + w << "</X><Y>" << y + h << "</Y></Vertex><Vertex><X>" << x
         << "</X><Y>" << y + h << "</Y></Vertex></Polygon>";
    return text.str();
}

std::string CharacterXml(double x, double y)
{
    std::string standing;
    for (const char* direction : {"Up", "DiagonalUp", "Side", "DiagonalDown", "Down"})
    {
        standing += std::string("<Entry><Direction>") + direction + "</Direction><Id>LamplighterStand" + direction +
                    "</Id></Entry>";
    }
    return "<Entry><FieldCharacter><Id>Lamplighter</Id><Name>Lamplighter</Name><CharacterStandingAnimationIds>" +
           standing + "</CharacterStandingAnimationIds><CharacterWalkingAnimationIds/><CharacterRunningAnimationIds/>"
           "<Position>" + Vector(x, y) + "</Position><HitBox><CollidableObjectList>" + Rect(15, 140, 50, 20) +
           "</CollidableObjectList></HitBox><Direction>Left</Direction><SpriteDirection>Side</SpriteDirection>"
           "<AnchorPosition>150</AnchorPosition><ClickRect><Rectangle><X>10</X><Y>0</Y><Width>60</Width><Height>160"
           "</Height></Rectangle></ClickRect><InteractFromAnywhere>false</InteractFromAnywhere></FieldCharacter>"
           "</Entry>";
}

std::string LampXml(double x, double y)
{
    return "<Entry><ForegroundElement><Name>Lamp</Name><SpriteId>Lamp01</SpriteId><Position>" + Vector(x, y) +
           "</Position><AnchorPosition>64</AnchorPosition><InteractFromAnywhere>false</InteractFromAnywhere>"
           "<ClickPolygon>" + Polygon(x, y, 32, 64) + "</ClickPolygon><Animations><Entry><ForegroundElementAnimation>"
           "<AnimationId>LampFlicker</AnimationId><Position>" + Vector(0, 0) +
           "</Position></ForegroundElementAnimation></Entry></Animations></ForegroundElement></Entry>";
}

std::string CrowdXml(double x, double y)
{
    return "<Entry><Crowd><Name>Crowd</Name><AnchorPosition>170</AnchorPosition><Position>" + Vector(x, y) +
           "</Position><HitBox><CollidableObjectList>" + Rect(x + 40, y + 160, 240, 20) +
           "</CollidableObjectList></HitBox><ClickPolygon>" + Polygon(x, y, 320, 180) +
           "</ClickPolygon><InteractFromAnywhere>false</InteractFromAnywhere><VideoId>SampleRain</VideoId></Crowd>"
           "</Entry>";
}

// An exit at each end of the street, as the sample case's locations have them.
std::string TransitionXml(const char* targetId, double x, const char* direction)
{
    return std::string("<Entry><Transition><TargetLocationId>") + targetId + "</TargetLocationId><TargetLocationName>" +
           targetId + "</TargetLocationName><HitBox><HitBox><CollidableObjectList>" + Rect(x, 300, 60, 240) +
           "</CollidableObjectList></HitBox></HitBox><TransitionDirection>" + direction +
           "</TransitionDirection><InteractionLocation>" + Vector(x + 30, 420) +
           "</InteractionLocation><InteractFromAnywhere>false</InteractFromAnywhere><TransitionEndSfxId>DoorKnock"
           "</TransitionEndSfxId><HideWhenLocked>false</HideWhenLocked></Transition></Entry>";
}

std::string BenchLocationXml()
{
    std::string characters;
    std::string lamps;
    std::string crowds;
    for (int i = 0; i < 20; ++i)
    {
        characters += CharacterXml(60 + (i % 10) * 90, 120 + (i / 10) * 200);
    }
    for (int i = 0; i < 30; ++i)
    {
        lamps += LampXml(20 + (i % 15) * 62, 40 + (i / 15) * 400);
    }
    for (int i = 0; i < 4; ++i)
    {
        crowds += CrowdXml(20 + i * 230, 300);
    }
    return "<Root><Location><Id>SampleStreetCorner</Id><BackgroundSpriteId>SampleStreetCornerBackground"
           "</BackgroundSpriteId><HitBox><CollidableObjectList/></HitBox><CutsceneIdList/><ForegroundElementList>" +
           lamps + "</ForegroundElementList><HiddenForegroundElementList/><ZoomedViewList/><CharacterList>" +
           characters + "</CharacterList><CrowdList>" + crowds +
           "</CrowdList><TransitionList>" + TransitionXml("SampleAlley", 900, "East") +
           TransitionXml("SampleStreetCorner", 0, "West") +
           "</TransitionList><PreviousLocationIdToStartPositionDictionary/><StartPositionFromMap>"
           "<StartPosition><Position>" + Vector(440, 200) + "</Position><Direction>Left</Direction><FieldDirection>"
           "Side</FieldDirection></StartPosition></StartPositionFromMap>"
           "<PreviousLocationIdToPartnerStartPositionDictionary/><HeightMapList/><LoopingSoundList/></Location>"
           "</Root>";
}

void LoadSprites()
{
    Case::GetInstance()->StartLoadingSprites();
    ResourceLoader* loader = ResourceLoader::GetInstance();
    loader->FlushSteps();
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    testsupport::HeadlessDisplay::Get().FinishTextures();
    Case::GetInstance()->ClearSpritesRequested();
}

// The sample case loaded and a location of the benchmark's size entered and faded in, shared by the benchmarks.
struct Scene
{
    Scene()
    {
        testsupport::HeadlessDisplay::Get();
        CaseDataServices::Register();
        RegisterConversationContent();
        RegisterFieldContent();
        const CaseResult result = Case::LoadCaseOnLoadingThread(QUILLMERE_BENCH_SAMPLE_CASE);
        if (!result.succeeded)
        {
            std::fprintf(stderr, "The sample case did not load: %s\n", result.message.c_str());
            std::exit(1);
        }
        Case::DeleteRetiredInstances();
        Case::GetInstance()->Reset();
        XmlReader reader;
        reader.ParseXmlContent(BenchLocationXml());
        reader.StartElement("Root");
        location = std::make_unique<Location>(reader);
        Case::GetInstance()->LoadSpritesForLocation("SampleStreetCorner", true);
        LoadSprites();
        MouseHelper::Init();
        MouseHelper::UpdateState(false, 5, 5, true);
        location->Begin("");
        for (int i = 0; i < 40; ++i)
        {
            location->Update(16);
            location->UpdateTabs(16);
        }
        if (!location->IsInputAllowed())
        {
            std::fprintf(stderr, "The location did not fade in.\n");
            std::exit(1);
        }
    }

    std::unique_ptr<Location> location;
};

Scene* gScene = nullptr;

// The location, then the case, go before the shared singletons that the process ends with: a handler registered
// after those were made runs before they are destroyed.
void DeleteScene()
{
    delete gScene;
    gScene = nullptr;
    Case::DeleteInstance();
}

Scene& GetScene()
{
    if (gScene == nullptr)
    {
        gScene = new Scene;
        std::atexit(DeleteScene);
    }
    return *gScene;
}

void Frame(Location& location)
{
    location.Update(16);
    location.UpdateTabs(16);
}

void BM_LocationUpdate(benchmark::State& state)
{
    Location& location = *GetScene().location;
    std::vector<double> durations;
    durations.reserve(1 << 20);
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state)
    {
        const long long before = gAllocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        Frame(location);
        const auto end = std::chrono::steady_clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
        if (durations.size() < durations.capacity())
        {
            durations.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(durations.begin(), durations.end());
    if (!durations.empty())
    {
        state.counters["p99_ms"] = durations[std::min(durations.size() - 1, durations.size() * 99 / 100)];
    }
    state.counters["allocations_per_frame"] = frames == 0 ? 0 : static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_LocationUpdate)->Unit(benchmark::kMicrosecond);

void BM_LocationUpdateAndDraw(benchmark::State& state)
{
    Location& location = *GetScene().location;
    for (auto _ : state)
    {
        Frame(location);
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        location.Draw();
        SDL_RenderFlush(gRenderer);
    }
}
BENCHMARK(BM_LocationUpdateAndDraw)->Unit(benchmark::kMicrosecond);

// The whole window as the renderer holds it, in ARGB.
std::vector<uint32_t> ReadWindow()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(gScreenWidth) * gScreenHeight);
    SDL_RenderReadPixels(gRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), gScreenWidth * 4);
    return pixels;
}

// Where the direct drawing differs from the game's frame, pixel by pixel over the whole window; the empty text when
// they agree.
std::string CompareWithGameFrame(Location& location, const std::function<void()>& drawDirect)
{
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    location.Draw();
    const std::vector<uint32_t> frame = ReadWindow();
    drawDirect();
    const std::vector<uint32_t> direct = ReadWindow();
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < frame.size(); ++i)
    {
        if (direct[i] != frame[i])
        {
            first = differing == 0 ? i : first;
            ++differing;
        }
    }
    if (differing == 0)
    {
        return "";
    }
    char text[160];
    std::snprintf(text, sizeof(text), "%zu of %zu pixels differ, the first at (%zu, %zu): %08X for %08X", differing,
                  frame.size(), first % gScreenWidth, first / gScreenWidth, direct[first], frame[first]);
    return text;
}

// The game's frame drawn by SDL alone: the texture copies the frame made, on the same textures (the sprite sheets,
// the crowds' video, the tabs and their text), with the same modulation and clipping. Before it is timed, its
// pixels must be the game's.
void BM_DirectSdlDraw(benchmark::State& state)
{
    Location& location = *GetScene().location;
    std::vector<RecordedCopy> copies;
    gRecording = &copies;
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    SDL_RenderClear(gRenderer);
    location.Draw();
    gRecording = nullptr;
    // The crowds' video pictures are the frame's only copies 180 pixels high.
    const auto crowdCopies = std::count_if(copies.begin(), copies.end(),
                                           [](const RecordedCopy& copy) { return copy.source.h == 180; });
    if (crowdCopies < 4)
    {
        state.SkipWithError("the game's frame does not show its four crowds");
        return;
    }
    const auto drawDirect = [&copies] {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        for (const RecordedCopy& copy : copies)
        {
            SDL_RenderSetClipRect(gRenderer, copy.clipped ? &copy.clip : nullptr);
            SDL_SetTextureColorMod(copy.texture, copy.red, copy.green, copy.blue);
            SDL_SetTextureAlphaMod(copy.texture, copy.alpha);
            __real_SDL_RenderCopyEx(gRenderer, copy.texture, &copy.source, &copy.destination, 0, nullptr, copy.flip);
        }
        SDL_RenderSetClipRect(gRenderer, nullptr);
    };
    const std::string difference = CompareWithGameFrame(location, drawDirect);
    if (!difference.empty())
    {
        state.SkipWithError(("the direct drawing is not the game's frame: " + difference).c_str());
        return;
    }
    for (auto _ : state)
    {
        drawDirect();
        SDL_RenderFlush(gRenderer);
    }
    state.counters["copies"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_DirectSdlDraw)->Unit(benchmark::kMicrosecond);

}

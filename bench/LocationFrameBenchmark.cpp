// The frame of a location with 20 characters, 30 scenery objects, 4 crowds playing the sample case's rain video and an
// exit at each end, over the sample case's pictures:
// Location::Update alone (its p99 and the heap allocations of a frame in which nothing changes, counted by a
// replaced operator new), and update and draw with the software renderer against drawing the same sprites with SDL
// directly.
#include "HeadlessDisplay.h"
#include "case/AnimationManager.h"
#include "case/Case.h"
#include "case/CaseDataServices.h"
#include "case/FieldCutsceneManager.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "field/Location.h"
#include "foundation/Display.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Video.h"
#include "foundation/XmlReader.h"
#include "shell/MouseHelper.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::atomic<long long> gAllocations{0};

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

SDL_Texture* LoadTexture(const char* entry)
{
    const std::optional<FileBytes> bytes = ResourceLoader::GetInstance()->ReadFile(entry);
    if (!bytes)
    {
        std::fprintf(stderr, "No %s in the case.\n", entry);
        std::exit(1);
    }
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes->data.get(), static_cast<int>(bytes->size)), 1);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(gRenderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// The same pictures at the same places, drawn with SDL alone: the background under the camera, the characters'
// standing frames, the lamps with their flicker frame over them and the crowds' video frame, as the renderer drew it.
void BM_DirectSdlDraw(benchmark::State& state)
{
    GetScene();
    SDL_Texture* background = LoadTexture("image/SampleCase/LocationSheet.png");
    SDL_Texture* characters = LoadTexture("image/SampleCase/LamplighterFieldSheet.png");
    SDL_Texture* lamps = LoadTexture("image/SampleCase/LampSheet.png");
    // The crowds' texture holds the frame their video shows, read back as the renderer drew it.
    const Video* rain = Case::GetInstance()->GetAnimationManager()->GetVideoFromId("SampleRain");
    if (rain == nullptr || !rain->IsReady())
    {
        state.SkipWithError("the crowds' video shows no frame");
        return;
    }
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 0);
    SDL_RenderClear(gRenderer);
    rain->Draw(Vector2(0, 0));
    std::vector<uint32_t> frame(static_cast<size_t>(rain->GetWidth()) * rain->GetHeight());
    const SDL_Rect frameRect{0, 0, rain->GetWidth(), rain->GetHeight()};
    SDL_RenderReadPixels(gRenderer, &frameRect, SDL_PIXELFORMAT_ARGB8888, frame.data(), rain->GetWidth() * 4);
    const bool drawn = std::any_of(frame.begin(), frame.end(), [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; });
    if (!drawn)
    {
        state.SkipWithError("the crowds' video frame is empty");
        return;
    }
    SDL_Texture* crowd = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           rain->GetWidth(), rain->GetHeight());
    SDL_UpdateTexture(crowd, nullptr, frame.data(), rain->GetWidth() * 4);
    SDL_SetTextureBlendMode(crowd, SDL_BLENDMODE_BLEND);
    for (auto _ : state)
    {
        SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        SDL_RenderClear(gRenderer);
        const SDL_Rect view{0, 0, 960, 540};
        SDL_RenderCopy(gRenderer, background, &view, &view);
        for (int i = 0; i < 30; ++i)
        {
            const SDL_Rect frame{0, 0, 32, 64};
            const SDL_Rect at{20 + (i % 15) * 62, 40 + (i / 15) * 400, 32, 64};
            SDL_RenderCopy(gRenderer, lamps, &frame, &at);
            SDL_RenderCopy(gRenderer, lamps, &frame, &at);
        }
        for (int i = 0; i < 4; ++i)
        {
            const SDL_Rect at{20 + i * 230, 300, rain->GetWidth(), rain->GetHeight()};
            SDL_RenderCopy(gRenderer, crowd, nullptr, &at);
        }
        for (int i = 0; i < 21; ++i)
        {
            const SDL_Rect frame{0, 0, 80, 160};
            const SDL_Rect at{60 + (i % 10) * 90, 120 + (i / 10) * 200, 80, 160};
            SDL_RenderCopyEx(gRenderer, characters, &frame, &at, 0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(gRenderer);
    }
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(characters);
    SDL_DestroyTexture(lamps);
    SDL_DestroyTexture(crowd);
}
BENCHMARK(BM_DirectSdlDraw)->Unit(benchmark::kMicrosecond);

}

// Creating the twelve start-up fonts (atlases and pair widths) against opening the same fonts and rendering their
// 96 glyphs once with SDL2_ttf.
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"

#include "BenchArchives.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

struct StartupFont
{
    const char* file;
    int pointSize;
    int shadowOffset;
};

// The start-up fonts with their sizes and shadows.
const StartupFont startupFonts[] = {
    {"fonts/SolvaneMediumRedux1.5.ttf", 30, 1},          {"fonts/PellinsMousewriting_quotemapped.ttf", 37, 0},
    {"fonts/SolvaneMediumRedux1.5.ttf", 20, 0},          {"fonts/PellinsMousewriting_quotemapped.ttf", 24, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 22, 0}, {"fonts/SolvaneMediumRedux1.5.ttf", 100, 0},
    {"fonts/SolvaneMediumRedux1.5.ttf", 21, 0},          {"fonts/Orrelbee.ttf", 48, 0},
    {"fonts/Orrelbee.ttf", 36, 0},                       {"fonts/Orrelbee.ttf", 22, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 42, 0}, {"fonts/PellinsMousewriting_quotemapped.ttf", 48, 0},
};

// Free stand-ins from Debian's DejaVu family under the file names the game uses.
const std::map<std::string, std::string> standIns = {
    {"fonts/SolvaneMediumRedux1.5.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {"fonts/Orrelbee.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class Fonts
{
public:
    Fonts()
    {
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        std::vector<bench::Entry> entries;
        for (const auto& [name, path] : standIns)
        {
            bytes[name] = ReadFile(path);
            entries.push_back({name, bytes[name], false});
        }
        bench::WriteArchive(folder.Path() / "common.dat", entries);
        ResourceLoader::GetInstance()->LoadCommonResources((folder.Path() / "common.dat").string());
    }
    ~Fonts() { ResourceLoader::DestroyInstance(); }

    std::map<std::string, std::string> bytes;

private:
    bench::ScratchFolder folder;
};

Fonts& SharedFonts()
{
    static Fonts fonts;
    return fonts;
}

void CreateStartupFonts(benchmark::State& state)
{
    SharedFonts();
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<Font>> fonts;
        for (const StartupFont& entry : startupFonts)
        {
            fonts.push_back(std::make_unique<Font>(entry.file, entry.pointSize, entry.shadowOffset, false));
        }
        benchmark::DoNotOptimize(fonts.back()->GetWidth("Quillmere"));
        // The atlases' textures are made on the main thread later; their queue entries go with the fonts.
        ResourceLoader::GetInstance()->ClearImagesToFinish();
    }
}
BENCHMARK(CreateStartupFonts)->Unit(benchmark::kMillisecond);

void OpenAndRenderGlyphsDirectly(benchmark::State& state)
{
    Fonts& shared = SharedFonts();
    for (auto _ : state)
    {
        for (const StartupFont& entry : startupFonts)
        {
            const std::string& file = shared.bytes[entry.file];
            TTF_Font* font = TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1,
                                            entry.pointSize);
            for (int c = 32; c <= 127; ++c)
            {
                const char text[2] = {static_cast<char>(c), '\0'};
                SDL_FreeSurface(TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
            }
            TTF_CloseFont(font);
        }
    }
}
BENCHMARK(OpenAndRenderGlyphsDirectly)->Unit(benchmark::kMillisecond);

}

// Creating the twelve start-up fonts of "common.dat" (atlases and pair widths) against opening the same fonts and
// rendering their 96 glyphs once with SDL2_ttf: from the files already in memory, and with the files read from the
// archive as creating the fonts reads them. Goal: at most 3 times either (aim: 1.5). Before timing, each font must
// measure every glyph as the library renders it.
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"

#include "StartupFontFigures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The start-up fonts' files as "common.dat" ships them, read once; the loader keeps the archive open.
class Fonts
{
public:
    Fonts()
    {
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        ResourceLoader* loader = ResourceLoader::GetInstance();
        if (!loader->LoadCommonResources(QUILLMERE_COMMON_ARCHIVE))
        {
            throw std::runtime_error("no common archive at " QUILLMERE_COMMON_ARCHIVE);
        }
        for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
        {
            if (bytes.count(figures.fileName) == 0)
            {
                std::optional<FileBytes> file = loader->ReadFile(figures.fileName);
                if (!file)
                {
                    throw std::runtime_error(std::string("common.dat has no ") + figures.fileName);
                }
                bytes[figures.fileName] = std::string(reinterpret_cast<const char*>(file->data.get()), file->size);
            }
        }
    }
    ~Fonts() { ResourceLoader::DestroyInstance(); }

    std::map<std::string, std::string> bytes;
};

Fonts& SharedFonts()
{
    static Fonts fonts;
    return fonts;
}

// Whether every start-up font measures each of its 95 printable characters as SDL2_ttf renders it from the same
// file at the same size (the width of the rendered glyph); found once before either side is timed.
bool SidesAgree()
{
    static const bool agree = [] {
        Fonts& shared = SharedFonts();
        bool same = true;
        for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
        {
            const Font font(figures.fileName, figures.pointSize, figures.shadowOffset, false);
            ResourceLoader::GetInstance()->ClearImagesToFinish();
            const std::string& file = shared.bytes[figures.fileName];
            TTF_Font* library =
                TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, figures.pointSize);
            if (library == nullptr)
            {
                return false;
            }
            for (int c = 32; c < 127; ++c)
            {
                const char text[2] = {static_cast<char>(c), '\0'};
                SDL_Surface* glyph = TTF_RenderUTF8_Blended(library, text, SDL_Color{255, 255, 255, 255});
                const int width = glyph != nullptr ? glyph->w : -1;
                SDL_FreeSurface(glyph);
                if (width != font.GetWidth(text))
                {
                    std::fprintf(stderr, "%s %d, '%c': the font measures %d, the library renders %d\n",
                                 figures.fileName, figures.pointSize, c, font.GetWidth(text), width);
                    same = false;
                }
            }
            TTF_CloseFont(library);
        }
        return same;
    }();
    return agree;
}

void CreateStartupFonts(benchmark::State& state)
{
    SharedFonts();
    if (!SidesAgree())
    {
        state.SkipWithError("the fonts measure their glyphs otherwise than the library renders them");
        return;
    }
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<Font>> fonts;
        for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
        {
            fonts.push_back(std::make_unique<Font>(figures.fileName, figures.pointSize, figures.shadowOffset, false));
        }
        benchmark::DoNotOptimize(fonts.back()->GetWidth("Quillmere"));
        // The atlases' textures are made on the main thread later; their queue entries go with the fonts.
        ResourceLoader::GetInstance()->ClearImagesToFinish();
    }
}
BENCHMARK(CreateStartupFonts)->Unit(benchmark::kMillisecond);

void OpenAndRenderGlyphs(TTF_Font* font)
{
    for (int c = 32; c <= 127; ++c)
    {
        const char text[2] = {static_cast<char>(c), '\0'};
        SDL_FreeSurface(TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
    }
    TTF_CloseFont(font);
}

// The files already in memory: opening and rendering alone.
void OpenAndRenderGlyphsDirectly(benchmark::State& state)
{
    Fonts& shared = SharedFonts();
    if (!SidesAgree())
    {
        state.SkipWithError("the fonts measure their glyphs otherwise than the library renders them");
        return;
    }
    for (auto _ : state)
    {
        for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
        {
            const std::string& file = shared.bytes[figures.fileName];
            OpenAndRenderGlyphs(TTF_OpenFontRW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1,
                                               figures.pointSize));
        }
    }
}
BENCHMARK(OpenAndRenderGlyphsDirectly)->Unit(benchmark::kMillisecond);

// The same with each of the three files read from "common.dat" once per pass, as creating the fonts reads them.
void ReadOpenAndRenderGlyphsDirectly(benchmark::State& state)
{
    SharedFonts();
    if (!SidesAgree())
    {
        state.SkipWithError("the fonts measure their glyphs otherwise than the library renders them");
        return;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    for (auto _ : state)
    {
        std::map<std::string, FileBytes> files;
        for (const testsupport::StartupFontFigures& figures : testsupport::gStartupFontFigures)
        {
            auto file = files.find(figures.fileName);
            if (file == files.end())
            {
                file = files.emplace(figures.fileName, *loader->ReadFile(figures.fileName)).first;
            }
            OpenAndRenderGlyphs(TTF_OpenFontRW(
                SDL_RWFromConstMem(file->second.data.get(), static_cast<int>(file->second.size)), 1,
                figures.pointSize));
        }
    }
}
BENCHMARK(ReadOpenAndRenderGlyphsDirectly)->Unit(benchmark::kMillisecond);

}

// Building a dialog from a 400-character line with 20 tags (wrapping, parsing, the box's widgets) against SDL2_ttf
// measuring the same plain text once with the same font (TTF_SizeUTF8; goal: the build at most 0.5 times that);
// and the spread of single builds, whose 99th percentile must stay under a millisecond since a line is built inside
// a frame. Before timing, the dialog font must measure the text, and every run of its words, as the library does.
#include "conversation/Dialog.h"
#include "foundation/Font.h"
#include "foundation/ResourceLoader.h"

#include "BenchArchives.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const char* const gTags[] = {"{fullstop}", "{halfstop}", "{emotion:Angry}", "{pause:300}", "{aside}", "{/aside}",
                             "{speed:20}", "{playsound:Ding}", "{shake}", "{ellipsis}", "{emphasis}", "{/emphasis}",
                             "{mouth:off}", "{mouth:on}", "{zoom}", "{endzoom}", "{otheremotion:Calm}",
                             "{screenshake:30}", "{nextframe}", "{halfstop:;}"};

// 400 characters of words with one of the twenty tags after every few words.
struct Line
{
    std::string markup;
    std::string plain;
};

Line MakeLine()
{
    const char* const words[] = {"the", "witness", "said", "she", "saw", "nothing", "unusual", "that", "night",
                                 "but", "her", "story", "changed", "twice"};
    Line line;
    int word = 0;
    int tag = 0;
    while (line.plain.size() < 400)
    {
        if (!line.plain.empty())
        {
            line.plain += ' ';
            line.markup += ' ';
        }
        const std::string next = words[word++ % 14];
        line.plain += next;
        line.markup += next;
        if (word % 3 == 0 && tag < 20)
        {
            line.markup += gTags[tag++];
        }
    }
    while (tag < 20)
    {
        line.markup += gTags[tag++];
    }
    line.plain = Dialog::StripEvents(line.markup);
    return line;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class DialogSetting
{
public:
    DialogSetting()
    {
        SDL_Init(SDL_INIT_VIDEO);
        TTF_Init();
        // The free stand-in of the dialog font, as the content builder uses it.
        const std::string font = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
        bench::WriteArchive(folder.Path() / "common.dat", {{"fonts/PellinsMousewriting_quotemapped.ttf", font, false}});
        ResourceLoader::GetInstance()->LoadCommonResources((folder.Path() / "common.dat").string());
        dialogFont = std::make_unique<Font>("fonts/PellinsMousewriting_quotemapped.ttf", 37, 0, false);
        ResourceLoader::GetInstance()->ClearImagesToFinish();
        Dialog::Initialize(3, 370, 954, 167, 30, dialogFont.get());
        line = MakeLine();
        fontBytes = font;
        libraryFont = TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size())), 1, 37);
    }

    // Whether the font measures the plain text, and every run of its words, as the library does.
    bool WidthsAgree() const
    {
        if (libraryFont == nullptr)
        {
            return false;
        }
        std::vector<std::string> texts{line.plain};
        for (size_t start = 0; start < line.plain.size();)
        {
            const size_t end = line.plain.find(' ', start);
            texts.push_back(line.plain.substr(0, end));
            texts.push_back(line.plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? line.plain.size() : end + 1;
        }
        bool agree = true;
        for (const std::string& text : texts)
        {
            int width = 0;
            TTF_SizeUTF8(libraryFont, text.c_str(), &width, nullptr);
            if (width != dialogFont->GetWidth(text))
            {
                std::fprintf(stderr, "\"%s\": the font measures %d, the library %d\n", text.c_str(),
                             dialogFont->GetWidth(text), width);
                agree = false;
            }
        }
        return agree;
    }

    std::unique_ptr<Font> dialogFont;
    TTF_Font* libraryFont = nullptr;
    Line line;

private:
    bench::ScratchFolder folder;
    std::string fontBytes;  // the library's font reads them for as long as it is open
};

DialogSetting& Setting()
{
    static DialogSetting setting;
    return setting;
}

std::unique_ptr<Dialog> Build(const std::string& markup)
{
    return Dialog::CreateFromText(markup, "", 0, -1, false, false, false, false, false, false, true);
}

void CreateDialogFromMarkedUpLine(benchmark::State& state)
{
    DialogSetting& setting = Setting();
    for (auto _ : state)
    {
        std::unique_ptr<Dialog> dialog = Build(setting.line.markup);
        benchmark::DoNotOptimize(dialog->GetText().size());
    }
    state.counters["tags"] = 20;
    state.counters["characters"] = static_cast<double>(setting.line.plain.size());
}
BENCHMARK(CreateDialogFromMarkedUpLine)->Unit(benchmark::kMicrosecond);

// The library measuring the same plain text with the same font file and size.
void MeasurePlainTextWithTheLibrary(benchmark::State& state)
{
    DialogSetting& setting = Setting();
    if (!setting.WidthsAgree())
    {
        state.SkipWithError("the font's widths differ from the library's");
        return;
    }
    for (auto _ : state)
    {
        int width = 0;
        TTF_SizeUTF8(setting.libraryFont, setting.line.plain.c_str(), &width, nullptr);
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(MeasurePlainTextWithTheLibrary)->Unit(benchmark::kMicrosecond);

// Single builds timed one by one; the counters are microseconds.
void CreateDialogPercentiles(benchmark::State& state)
{
    DialogSetting& setting = Setting();
    std::vector<double> micros;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Dialog> dialog = Build(setting.line.markup);
        benchmark::DoNotOptimize(dialog->GetText().size());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
BENCHMARK(CreateDialogPercentiles)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}

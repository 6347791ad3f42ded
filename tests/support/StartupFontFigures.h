// The files, sizes and shadows of the twelve fonts that start-up makes, for the pair-width test and the font
// benchmark. The case data's start-up font table holds the same figures; this copy lets the foundation's test and
// benchmark run without the case data, and goes once they can use that table.
#pragma once

#include <array>

namespace testsupport
{

struct StartupFontFigures
{
    const char* fileName;
    int pointSize;
    int shadowOffset;
};

inline constexpr std::array<StartupFontFigures, 12> gStartupFontFigures = {{
    {"fonts/SolvaneMediumRedux1.5.ttf", 30, 1},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 37, 0},
    {"fonts/SolvaneMediumRedux1.5.ttf", 20, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 24, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 22, 0},
    {"fonts/SolvaneMediumRedux1.5.ttf", 100, 0},
    {"fonts/SolvaneMediumRedux1.5.ttf", 21, 0},
    {"fonts/Orrelbee.ttf", 48, 0},
    {"fonts/Orrelbee.ttf", 36, 0},
    {"fonts/Orrelbee.ttf", 22, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 42, 0},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 48, 0},
}};

}

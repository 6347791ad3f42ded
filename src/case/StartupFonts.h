// The twelve fonts that start-up makes for the whole user interface, as one table, and the call that makes them and
// registers all but the last in the shared font registry; game initialisation and the tests share both.
#pragma once

#include <array>
#include <memory>

class Font;

struct StartupFont
{
    const char* fileName;
    int pointSize;
    int shadowOffset;
    // The id in the shared font registry; null for the one font that is handed out unregistered.
    const char* registeredId;
};

// In the order of creation. None is bold.
inline constexpr std::array<StartupFont, 12> gStartupFonts = {{
    {"fonts/SolvaneMediumRedux1.5.ttf", 30, 1, "MouseOverFont"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 37, 0, "DialogFont"},
    {"fonts/SolvaneMediumRedux1.5.ttf", 20, 0, "EvidenceSelectorNameFont"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 24, 0, "EvidenceSelectorDescriptionFont"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 22, 0, "PartnerInformationFont"},
    {"fonts/SolvaneMediumRedux1.5.ttf", 100, 0, "ConfrontationNumberingFont"},
    {"fonts/SolvaneMediumRedux1.5.ttf", 21, 0, "TabFont"},
    {"fonts/Orrelbee.ttf", 48, 0, "HandwritingLargeFont"},
    {"fonts/Orrelbee.ttf", 36, 0, "HandwritingMediumFont"},
    {"fonts/Orrelbee.ttf", 22, 0, "HandwritingSmallFont"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 42, 0, "PromptOverlayFont"},
    {"fonts/PellinsMousewriting_quotemapped.ttf", 48, 0, nullptr},  // the prompt overlay's text field
}};

// Makes every font of the table in order, then registers the registered ones in table order in the font manager of
// the shared case resources (creating the holder on first use), and hands back the unregistered one, which the
// caller keeps for the prompt overlay. Needs the common archive open and the font library started; main thread.
// Throws QuillmereException "Couldn't load font <file name>" when a font file is missing, before anything is
// registered.
std::unique_ptr<Font> MakeStartupFonts();

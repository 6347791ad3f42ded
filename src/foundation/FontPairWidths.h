// The width that SDL_ttf's TTF_SizeUTF8 gives for every ordered pair of a font's atlas characters, found without
// measuring each pair on its own.
//
// Most pairs are two glyphs that no lookup of the font's shaping plan can touch together: their width follows from
// the two glyphs shaped alone, by the bounding-box rule that SDL_ttf measures with. Only the other pairs (and every
// pair of a font whose shaping this cannot see through) are measured with TTF_SizeUTF8, so every width is exactly the
// one TTF_SizeUTF8 gives.
#pragma once

#include "foundation/ZipArchive.h"

#include <SDL_ttf.h>

#include <vector>

struct FontPairWidthRequest
{
    TTF_Font* font;
    // The bytes the font was opened from and its point size: the shaping analysis opens its own face over them.
    const FileBytes* bytes;
    int pointSize;
    // TTF_GetFontStyle as the font was opened: the face's own bold or italic, without styles set since.
    int openedStyle;
    // Characters firstCharacter, firstCharacter + 1, ...; only pairs of two measured characters get a width.
    int firstCharacter;
    std::vector<bool> measured;
};

// Indexed by first * count + second (offsets from firstCharacter); unmeasured pairs, and pairs that TTF_SizeUTF8
// cannot measure, hold notMeasured.
std::vector<int> MeasureFontPairWidths(const FontPairWidthRequest& request, int notMeasured);
// Whether each pair (indexed as above) has its width from the two glyphs shaped alone, so that nothing measures it;
// all false when the font's shaping cannot be seen through.
std::vector<bool> FindPlainFontPairs(const FontPairWidthRequest& request);

// Pair widths of a font: which pairs SDL_ttf's shaping can change (the HarfBuzz plan of the font's own bytes with
// SDL_ttf's settings, and its old kerning table), the bounding-box rule for the others, and TTF_SizeUTF8 for the rest.
#include "foundation/FontPairWidths.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace
{

struct ShapingFaceDeleter
{
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct ShapingFontDeleter
{
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct ShapingBufferDeleter
{
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
struct GlyphSetDeleter
{
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
struct ShapePlanDeleter
{
    void operator()(hb_shape_plan_t* plan) const { hb_shape_plan_destroy(plan); }
};
struct BlobDeleter
{
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
using ShapingFace = std::unique_ptr<hb_face_t, ShapingFaceDeleter>;
using ShapingFont = std::unique_ptr<hb_font_t, ShapingFontDeleter>;
using ShapingBuffer = std::unique_ptr<hb_buffer_t, ShapingBufferDeleter>;
using GlyphSet = std::unique_ptr<hb_set_t, GlyphSetDeleter>;
using ShapePlan = std::unique_ptr<hb_shape_plan_t, ShapePlanDeleter>;
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;

// A character that the shaping sets as it is: its pen advance (26.6 fixed point) and the horizontal extent of its
// picture relative to the pen (whole pixels, as SDL_ttf caches it).
struct SingleGlyph
{
    int xAdvance = 0;
    int left = 0;
    int right = 0;
};

int FloorToPixels(int fixed)
{
    return fixed >> 6;
}

// SDL_ttf's measured width of glyphs set one after another from pen position 0: the box around their pictures at
// their pen positions (floored to pixels), stretched to the final pen position.
int BoxWidth(const SingleGlyph* const* glyphs, int count)
{
    int pen = 0;
    int minX = 0;
    int maxX = 0;
    for (int i = 0; i < count; ++i)
    {
        const SingleGlyph& glyph = *glyphs[i];
        const int x = FloorToPixels(pen) + glyph.left;
        pen += glyph.xAdvance;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + (glyph.right - glyph.left));
    }
    maxX = std::max(maxX, FloorToPixels(pen));
    return maxX - minX;
}

// TTF_SizeUTF8 of the two characters; nullopt when the library cannot measure them.
std::optional<int> MeasurePair(TTF_Font* font, int first, int second)
{
    const char text[3] = {static_cast<char>(first), static_cast<char>(second), '\0'};
    int width = 0;
    // The atlas characters are ASCII, which reads the same as Latin-1 text; UTF-8 skips a conversion.
    if (TTF_SizeUTF8(font, text, &width, nullptr) != 0)
    {
        return std::nullopt;
    }
    return width;
}

uint16_t ReadUint16(const uint8_t* data)
{
    return static_cast<uint16_t>((data[0] << 8) | data[1]);
}

struct KernPair
{
    hb_codepoint_t left;
    hb_codepoint_t right;
};

// The pairs of the font's old kerning table, which the shaper may apply beside its lookups. False when the table is of
// a kind not read here; a font without the table has no pairs.
bool ReadKernPairs(hb_face_t* face, std::vector<KernPair>& pairs)
{
    const Blob blob(hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n')));
    unsigned int length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob.get(), &length));
    if (length == 0)
    {
        return true;
    }
    if (length < 4 || ReadUint16(data) != 0)
    {
        return false;
    }
    const unsigned int tableCount = ReadUint16(data + 2);
    size_t offset = 4;
    for (unsigned int t = 0; t < tableCount; ++t)
    {
        constexpr size_t headerSize = 14;
        if (offset + headerSize > length)
        {
            return false;
        }
        const uint8_t* subtable = data + offset;
        const unsigned int declaredLength = ReadUint16(subtable + 2);
        const unsigned int format = ReadUint16(subtable + 4) >> 8;
        if (format != 0)
        {
            return false;
        }
        const size_t pairCount = ReadUint16(subtable + 6);
        const size_t size = headerSize + 6 * pairCount;
        if (offset + size > length)
        {
            return false;
        }
        for (size_t p = 0; p < pairCount; ++p)
        {
            const uint8_t* pair = subtable + headerSize + 6 * p;
            pairs.push_back({ReadUint16(pair), ReadUint16(pair + 2)});
        }
        // A large subtable's 16-bit length may have wrapped; the pairs it holds say where it really ends.
        if (declaredLength != size && t + 1 < tableCount)
        {
            return false;
        }
        offset += size;
    }
    return true;
}

// How far a lookup's matching reaches: one glyph at a time; sequences of glyphs that it lists; or sequences whose
// further glyphs may be matched by class, where the class of every glyph not listed matches too.
enum class LookupReach
{
    OneGlyph,
    ListedGlyphs,
    AnyGlyph,
};

// The reach of each lookup of the substitution (GSUB) or positioning (GPOS) table, by lookup index; nullopt when the
// table cannot be read. A font without the table has no lookups.
std::optional<std::vector<LookupReach>> ReadLookupReaches(hb_face_t* face, hb_tag_t tag)
{
    const Blob blob(hb_face_reference_table(face, tag));
    unsigned int length = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob.get(), &length));
    std::vector<LookupReach> reaches;
    if (length == 0)
    {
        return reaches;
    }
    const auto fits = [length](size_t offset, size_t size) { return offset <= length && size <= length - offset; };
    if (!fits(0, 10))
    {
        return std::nullopt;
    }
    const bool substitution = tag == HB_OT_TAG_GSUB;
    const unsigned int extensionType = substitution ? 7 : 9;
    const size_t lookupList = ReadUint16(data + 8);
    if (!fits(lookupList, 2))
    {
        return std::nullopt;
    }
    const unsigned int lookupCount = ReadUint16(data + lookupList);
    if (!fits(lookupList + 2, 2 * size_t{lookupCount}))
    {
        return std::nullopt;
    }
    for (unsigned int l = 0; l < lookupCount; ++l)
    {
        const size_t lookup = lookupList + ReadUint16(data + lookupList + 2 + 2 * l);
        if (!fits(lookup, 6))
        {
            return std::nullopt;
        }
        const unsigned int lookupType = ReadUint16(data + lookup);
        const unsigned int subtableCount = ReadUint16(data + lookup + 4);
        if (!fits(lookup + 6, 2 * size_t{subtableCount}))
        {
            return std::nullopt;
        }
        LookupReach reach = LookupReach::OneGlyph;
        for (unsigned int t = 0; t < subtableCount; ++t)
        {
            size_t subtable = lookup + ReadUint16(data + lookup + 6 + 2 * t);
            unsigned int type = lookupType;
            if (type == extensionType)
            {
                if (!fits(subtable, 8))
                {
                    return std::nullopt;
                }
                type = ReadUint16(data + subtable + 2);
                subtable += (size_t{ReadUint16(data + subtable + 4)} << 16) | ReadUint16(data + subtable + 6);
            }
            if (!fits(subtable, 2) || type == extensionType)
            {
                return std::nullopt;
            }
            const unsigned int format = ReadUint16(data + subtable);
            const bool oneGlyph = substitution ? type <= 3 : type == 1;
            const bool byClass = format == 2 && (substitution ? (type == 5 || type == 6) : (type == 2 || type >= 7));
            if (byClass)
            {
                reach = LookupReach::AnyGlyph;
            }
            else if (!oneGlyph && reach == LookupReach::OneGlyph)
            {
                reach = LookupReach::ListedGlyphs;
            }
        }
        reaches.push_back(reach);
    }
    return reaches;
}

// Which pairs of a font SDL_ttf's shaping may set otherwise than two glyphs side by side at their own advances.
class PairAnalysis
{
public:
    explicit PairAnalysis(const FontPairWidthRequest& request)
        : request(request), count(static_cast<int>(request.measured.size())), singles(count),
          plain(count, false), toMeasure(static_cast<size_t>(count) * count, true)
    {
    }

    // False when the font's shaping cannot be seen through: then every pair is measured.
    bool Run();

    const SingleGlyph& Single(int index) const { return singles[index]; }
    // Whether every pair of the two has its width from the glyphs alone.
    bool IsPlainPair(int first, int second) const
    {
        return plain[first] && plain[second] && !toMeasure[static_cast<size_t>(first) * count + second];
    }

private:
    bool OpenFace();
    bool FindCharactersTheLookupsTouch();
    bool FindPairsTheKerningTableLists();
    bool ChecksAgreeWithTheLibrary() const;
    // Every pair of a first character and a second one that the two lists hold is measured.
    void MarkPairs(const std::vector<bool>& firsts, const std::vector<bool>& seconds);

    const FontPairWidthRequest& request;
    const int count;
    Blob blob;
    ShapingFace face;
    std::vector<hb_codepoint_t> nominalGlyphs;
    std::vector<SingleGlyph> singles;
    std::vector<bool> plain;
    std::vector<bool> toMeasure;
};

bool PairAnalysis::Run()
{
    TTF_Font* font = request.font;
    // Styles made by the library (the face's own bold or italic is no change), outlines and other hinting change the
    // pictures or the pens beyond what is read here; hinted advances are whole pixels, which is what lets the
    // library's rounded advances stand for the shaper's.
    if (TTF_GetFontStyle(font) != request.openedStyle || TTF_GetFontOutline(font) != 0 ||
        TTF_GetFontHinting(font) != TTF_HINTING_NORMAL || request.bytes == nullptr || !OpenFace())
    {
        return false;
    }
    std::fill(toMeasure.begin(), toMeasure.end(), false);
    return FindCharactersTheLookupsTouch() && FindPairsTheKerningTableLists() && ChecksAgreeWithTheLibrary();
}

bool PairAnalysis::OpenFace()
{
    blob.reset(hb_blob_create(reinterpret_cast<const char*>(request.bytes->data.get()),
                              static_cast<unsigned int>(request.bytes->size), HB_MEMORY_MODE_READONLY, nullptr,
                              nullptr));
    // SDL_ttf opens the first face of the file.
    face.reset(hb_face_create(blob.get(), 0));
    if (hb_face_get_glyph_count(face.get()) == 0 || hb_aat_layout_has_substitution(face.get()) ||
        hb_aat_layout_has_positioning(face.get()) || hb_aat_layout_has_tracking(face.get()))
    {
        return false;
    }
    // The characters must map to the glyphs that SDL_ttf's own face maps them to.
    const ShapingFont font(hb_font_create(face.get()));
    nominalGlyphs.assign(count, 0);
    for (int i = 0; i < count; ++i)
    {
        const Uint32 character = static_cast<Uint32>(request.firstCharacter + i);
        hb_font_get_nominal_glyph(font.get(), character, &nominalGlyphs[i]);
        if (static_cast<int>(nominalGlyphs[i]) != TTF_GlyphIsProvided32(request.font, character))
        {
            return false;
        }
    }
    return true;
}

bool PairAnalysis::FindCharactersTheLookupsTouch()
{
    // The plan SDL_ttf's shaping gets: left to right, no script or language, kerning as the font is set.
    const ShapingBuffer buffer(hb_buffer_create());
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.get(), HB_SCRIPT_UNKNOWN);
    hb_segment_properties_t properties;
    hb_buffer_get_segment_properties(buffer.get(), &properties);
    const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), static_cast<uint32_t>(TTF_GetFontKerning(request.font)),
                               HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    const ShapePlan plan(hb_shape_plan_create_cached(face.get(), &properties, &kerning, 1, nullptr));

    // A lookup acts only where a glyph that it lists stands first, so two characters that no lookup lists are set
    // as the two alone would be. A lookup that matches its further glyphs by listed glyphs changes a pair only when
    // it lists both; one that may match them by class can take any glyph after or before one it lists.
    std::vector<bool> anyPartner(count, false);
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS})
    {
        const std::optional<std::vector<LookupReach>> reaches = ReadLookupReaches(face.get(), table);
        if (!reaches)
        {
            return false;
        }
        const GlyphSet lookups(hb_set_create());
        hb_ot_shape_plan_collect_lookups(plan.get(), table, lookups.get());
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);)
        {
            if (lookup >= reaches->size())
            {
                return false;
            }
            const LookupReach reach = (*reaches)[lookup];
            if (reach == LookupReach::OneGlyph)
            {
                // Acts on each glyph alone: the characters shaped alone below show it.
                continue;
            }
            const GlyphSet glyphs(hb_set_create());
            hb_ot_layout_lookup_collect_glyphs(face.get(), table, lookup, glyphs.get(), glyphs.get(), glyphs.get(),
                                               glyphs.get());
            std::vector<bool> listed(count, false);
            for (int i = 0; i < count; ++i)
            {
                listed[i] = hb_set_has(glyphs.get(), nominalGlyphs[i]);
                anyPartner[i] = anyPartner[i] || (listed[i] && reach == LookupReach::AnyGlyph);
            }
            MarkPairs(listed, listed);
        }
    }

    // Each character shaped alone with the plan must come out as its own glyph at its own advance; a mark is left
    // to the library too, as the shaper may clear its advance.
    const ShapingFont font(hb_font_create(face.get()));
    hb_font_set_ppem(font.get(), static_cast<unsigned int>(request.pointSize),
                     static_cast<unsigned int>(request.pointSize));
    hb_font_set_scale(font.get(), request.pointSize * 64, request.pointSize * 64);
    for (int i = 0; i < count; ++i)
    {
        if (!request.measured[i] || anyPartner[i] ||
            hb_ot_layout_get_glyph_class(face.get(), nominalGlyphs[i]) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
        {
            continue;
        }
        const char text[2] = {static_cast<char>(request.firstCharacter + i), '\0'};
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer.get(), HB_SCRIPT_UNKNOWN);
        hb_buffer_add_utf8(buffer.get(), text, 1, 0, 1);
        hb_shape(font.get(), buffer.get(), &kerning, 1);
        unsigned int glyphCount = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &glyphCount);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &glyphCount);
        if (glyphCount != 1 || infos[0].codepoint != nominalGlyphs[i] || positions[0].x_offset != 0 ||
            positions[0].y_offset != 0 ||
            positions[0].x_advance != hb_font_get_glyph_h_advance(font.get(), nominalGlyphs[i]))
        {
            continue;
        }
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        int advance = 0;
        if (TTF_GlyphMetrics32(request.font, static_cast<Uint32>(request.firstCharacter + i), &minX, &maxX, &minY,
                               &maxY, &advance) != 0)
        {
            continue;
        }
        singles[i] = {advance * 64, minX, maxX};
        plain[i] = true;
    }
    return true;
}

void PairAnalysis::MarkPairs(const std::vector<bool>& firsts, const std::vector<bool>& seconds)
{
    for (int a = 0; a < count; ++a)
    {
        for (int b = 0; b < count && firsts[a]; ++b)
        {
            if (seconds[b])
            {
                toMeasure[static_cast<size_t>(a) * count + b] = true;
            }
        }
    }
}

bool PairAnalysis::FindPairsTheKerningTableLists()
{
    // The old kerning table acts on the pairs it lists, and only on those.
    std::vector<KernPair> kernPairs;
    if (!ReadKernPairs(face.get(), kernPairs))
    {
        return false;
    }
    std::unordered_map<hb_codepoint_t, std::vector<int>> charactersOfGlyph;
    for (int i = 0; i < count; ++i)
    {
        charactersOfGlyph[nominalGlyphs[i]].push_back(i);
    }
    for (const KernPair& pair : kernPairs)
    {
        const auto firsts = charactersOfGlyph.find(pair.left);
        const auto seconds = charactersOfGlyph.find(pair.right);
        if (firsts == charactersOfGlyph.end() || seconds == charactersOfGlyph.end())
        {
            continue;
        }
        for (int a : firsts->second)
        {
            for (int b : seconds->second)
            {
                toMeasure[static_cast<size_t>(a) * count + b] = true;
            }
        }
    }
    return true;
}

bool PairAnalysis::ChecksAgreeWithTheLibrary() const
{
    // Each plain character before and after the space: these widths rest on the advances, so any difference in
    // the advances or the box rule shows here, and then nothing read above is trusted.
    const int space = ' ' - request.firstCharacter;
    if (space < 0 || space >= count || !plain[space])
    {
        return true;
    }
    for (int i = 0; i < count; ++i)
    {
        if (!plain[i])
        {
            continue;
        }
        for (const auto& [first, second] : {std::pair{i, space}, std::pair{space, i}})
        {
            if (toMeasure[static_cast<size_t>(first) * count + second])
            {
                continue;
            }
            const SingleGlyph* pair[2] = {&singles[first], &singles[second]};
            if (MeasurePair(request.font, request.firstCharacter + first, request.firstCharacter + second) !=
                BoxWidth(pair, 2))
            {
                return false;
            }
        }
    }
    return true;
}

}

std::vector<int> MeasureFontPairWidths(const FontPairWidthRequest& request, int notMeasured)
{
    const int count = static_cast<int>(request.measured.size());
    std::vector<int> widths(static_cast<size_t>(count) * count, notMeasured);
    PairAnalysis analysis(request);
    const bool seen = analysis.Run();
    for (int a = 0; a < count; ++a)
    {
        for (int b = 0; b < count && request.measured[a]; ++b)
        {
            if (!request.measured[b])
            {
                continue;
            }
            int& width = widths[static_cast<size_t>(a) * count + b];
            if (seen && analysis.IsPlainPair(a, b))
            {
                const SingleGlyph* pair[2] = {&analysis.Single(a), &analysis.Single(b)};
                width = BoxWidth(pair, 2);
                continue;
            }
            if (const std::optional<int> measured =
                    MeasurePair(request.font, request.firstCharacter + a, request.firstCharacter + b))
            {
                width = *measured;
            }
        }
    }
    return widths;
}

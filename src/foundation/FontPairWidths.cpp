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

struct GlyphPair
{
    hb_codepoint_t first;
    hb_codepoint_t second;
};

// The pairs of the font's old kerning table, which the shaper may apply beside its lookups. False when the table is of
// a kind not read here; a font without the table has no pairs.
bool ReadKernPairs(hb_face_t* face, std::vector<GlyphPair>& pairs)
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

// How far a lookup's matching reaches in a text of two glyphs: one glyph at a time; the pairs that it names one by one
// (ligatures, and contexts of coverages whose nested lookups act on one glyph); the pairs of glyphs that it lists; or
// sequences whose further glyphs may be matched by class, where the class of every glyph not listed matches too.
enum class ReachKind
{
    OneGlyph,
    NamedPairs,
    ListedGlyphs,
    AnyGlyph,
};

struct LookupReach
{
    ReachKind kind = ReachKind::OneGlyph;
    // For NamedPairs: every pair of glyphs that the lookup can join.
    std::vector<GlyphPair> pairs;
};

// A substitution (GSUB) or positioning (GPOS) table, read with every offset checked against its length.
class LayoutTable
{
public:
    // Only the glyphs given (sorted) are looked for in the lookups' coverages.
    LayoutTable(hb_face_t* face, hb_tag_t tag, std::vector<hb_codepoint_t> glyphsOfInterest)
        : blob(hb_face_reference_table(face, tag)), substitution(tag == HB_OT_TAG_GSUB),
          extensionType(substitution ? 7 : 9), glyphsOfInterest(std::move(glyphsOfInterest))
    {
        data = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob.get(), &length));
    }

    bool Empty() const { return length == 0; }
    // The reach of each lookup, by lookup index; nullopt when the table cannot be read.
    std::optional<std::vector<LookupReach>> ReadReaches() const;

private:
    struct Subtable
    {
        unsigned int type;
        size_t offset;
    };

    bool Fits(size_t offset, size_t size) const { return offset <= length && size <= length - offset; }
    std::optional<size_t> Lookup(unsigned int index) const;
    // The lookup's subtable with an extension resolved to the subtable it points to.
    std::optional<Subtable> SubtableOf(size_t lookup, unsigned int index) const;
    // Whether the lookup acts on one glyph at a time, whatever stands around it.
    bool IsOneGlyphLookup(unsigned int index) const;
    bool IsOneGlyphType(unsigned int type) const { return substitution ? type >= 1 && type <= 3 : type == 1; }
    // The glyphs of interest that a coverage table holds, each with its coverage index.
    bool ReadCoverage(size_t offset, std::vector<std::pair<size_t, hb_codepoint_t>>& covered) const;
    bool IsOfInterest(hb_codepoint_t glyph) const
    {
        return std::binary_search(glyphsOfInterest.begin(), glyphsOfInterest.end(), glyph);
    }
    bool ReadLigaturePairs(size_t subtable, std::vector<GlyphPair>& pairs) const;
    bool ReadContextPairs(const Subtable& subtable, std::vector<GlyphPair>& pairs) const;

    Blob blob;
    const uint8_t* data = nullptr;
    unsigned int length = 0;
    const bool substitution;
    const unsigned int extensionType;
    const std::vector<hb_codepoint_t> glyphsOfInterest;
};

std::optional<size_t> LayoutTable::Lookup(unsigned int index) const
{
    if (!Fits(0, 10))
    {
        return std::nullopt;
    }
    const size_t lookupList = ReadUint16(data + 8);
    if (!Fits(lookupList, 2) || index >= ReadUint16(data + lookupList) || !Fits(lookupList + 2 + 2 * index, 2))
    {
        return std::nullopt;
    }
    const size_t lookup = lookupList + ReadUint16(data + lookupList + 2 + 2 * index);
    if (!Fits(lookup, 6) || !Fits(lookup + 6, 2 * size_t{ReadUint16(data + lookup + 4)}))
    {
        return std::nullopt;
    }
    return lookup;
}

std::optional<LayoutTable::Subtable> LayoutTable::SubtableOf(size_t lookup, unsigned int index) const
{
    Subtable subtable{ReadUint16(data + lookup), lookup + ReadUint16(data + lookup + 6 + 2 * index)};
    if (subtable.type == extensionType)
    {
        if (!Fits(subtable.offset, 8))
        {
            return std::nullopt;
        }
        const size_t target = (size_t{ReadUint16(data + subtable.offset + 4)} << 16) |
                              ReadUint16(data + subtable.offset + 6);
        subtable = {ReadUint16(data + subtable.offset + 2), subtable.offset + target};
    }
    if (!Fits(subtable.offset, 2) || subtable.type == extensionType)
    {
        return std::nullopt;
    }
    return subtable;
}

bool LayoutTable::IsOneGlyphLookup(unsigned int index) const
{
    const std::optional<size_t> lookup = Lookup(index);
    if (!lookup)
    {
        return false;
    }
    const unsigned int subtableCount = ReadUint16(data + *lookup + 4);
    for (unsigned int t = 0; t < subtableCount; ++t)
    {
        const std::optional<Subtable> subtable = SubtableOf(*lookup, t);
        if (!subtable || !IsOneGlyphType(subtable->type))
        {
            return false;
        }
    }
    return true;
}

bool LayoutTable::ReadCoverage(size_t offset, std::vector<std::pair<size_t, hb_codepoint_t>>& covered) const
{
    if (!Fits(offset, 4))
    {
        return false;
    }
    const unsigned int format = ReadUint16(data + offset);
    const size_t count = ReadUint16(data + offset + 2);
    if (format == 1)
    {
        if (!Fits(offset + 4, 2 * count))
        {
            return false;
        }
        for (size_t i = 0; i < count; ++i)
        {
            const hb_codepoint_t glyph = ReadUint16(data + offset + 4 + 2 * i);
            if (IsOfInterest(glyph))
            {
                covered.emplace_back(i, glyph);
            }
        }
        return true;
    }
    if (format != 2 || !Fits(offset + 4, 6 * count))
    {
        return false;
    }
    for (size_t r = 0; r < count; ++r)
    {
        const uint8_t* range = data + offset + 4 + 6 * r;
        const hb_codepoint_t start = ReadUint16(range);
        const hb_codepoint_t end = ReadUint16(range + 2);
        const size_t startIndex = ReadUint16(range + 4);
        for (auto glyph = std::lower_bound(glyphsOfInterest.begin(), glyphsOfInterest.end(), start);
             glyph != glyphsOfInterest.end() && *glyph <= end; ++glyph)
        {
            covered.emplace_back(startIndex + (*glyph - start), *glyph);
        }
    }
    return true;
}

// A ligature subtable (format 1): each ligature of two or more components joins its first glyph with its second
// component, and a text of two glyphs holds no other of its sequences.
bool LayoutTable::ReadLigaturePairs(size_t subtable, std::vector<GlyphPair>& pairs) const
{
    if (!Fits(subtable, 6) || ReadUint16(data + subtable) != 1)
    {
        return false;
    }
    std::vector<std::pair<size_t, hb_codepoint_t>> firsts;
    const size_t setCount = ReadUint16(data + subtable + 4);
    if (!ReadCoverage(subtable + ReadUint16(data + subtable + 2), firsts) || !Fits(subtable + 6, 2 * setCount))
    {
        return false;
    }
    for (const auto& [index, first] : firsts)
    {
        if (index >= setCount)
        {
            return false;
        }
        const size_t set = subtable + ReadUint16(data + subtable + 6 + 2 * index);
        if (!Fits(set, 2) || !Fits(set + 2, 2 * size_t{ReadUint16(data + set)}))
        {
            return false;
        }
        const size_t ligatureCount = ReadUint16(data + set);
        for (size_t l = 0; l < ligatureCount; ++l)
        {
            const size_t ligature = set + ReadUint16(data + set + 2 + 2 * l);
            if (!Fits(ligature, 4))
            {
                return false;
            }
            if (ReadUint16(data + ligature + 2) < 2)
            {
                continue;
            }
            if (!Fits(ligature + 4, 2))
            {
                return false;
            }
            const hb_codepoint_t second = ReadUint16(data + ligature + 4);
            if (IsOfInterest(second))
            {
                pairs.push_back({first, second});
            }
        }
    }
    return true;
}

// A context or chained-context subtable of coverages (format 3) whose nested lookups each act on one glyph: it changes
// a text of two glyphs only when its whole sequence (backtrack, input and look-ahead) is those two glyphs. A sequence
// of one glyph acts on that glyph wherever it stands, as the glyph shaped alone shows.
bool LayoutTable::ReadContextPairs(const Subtable& subtable, std::vector<GlyphPair>& pairs) const
{
    const bool chained = subtable.type == (substitution ? 6u : 8u);
    const bool context = subtable.type == (substitution ? 5u : 7u);
    size_t at = subtable.offset;
    if (!(chained || context) || !Fits(at, 6) || ReadUint16(data + at) != 3)
    {
        return false;
    }
    // The coverage offsets of the sequence in text order; a chained rule lists its backtrack nearest glyph first.
    std::vector<size_t> sequence;
    const auto readOffsets = [&](size_t position, size_t count, bool reversed) {
        if (!Fits(position, 2 * count))
        {
            return false;
        }
        std::vector<size_t> offsets;
        for (size_t i = 0; i < count; ++i)
        {
            offsets.push_back(subtable.offset + ReadUint16(data + position + 2 * i));
        }
        if (reversed)
        {
            std::reverse(offsets.begin(), offsets.end());
        }
        sequence.insert(sequence.end(), offsets.begin(), offsets.end());
        return true;
    };
    size_t recordCount = 0;
    at += 2;
    if (chained)
    {
        for (bool backtrack : {true, false, false})
        {
            if (!Fits(at, 2))
            {
                return false;
            }
            const size_t count = ReadUint16(data + at);
            if (!readOffsets(at + 2, count, backtrack))
            {
                return false;
            }
            at += 2 + 2 * count;
        }
        if (!Fits(at, 2))
        {
            return false;
        }
        recordCount = ReadUint16(data + at);
        at += 2;
    }
    else
    {
        const size_t count = ReadUint16(data + at);
        recordCount = ReadUint16(data + at + 2);
        if (!readOffsets(at + 4, count, false))
        {
            return false;
        }
        at += 4 + 2 * count;
    }
    if (!Fits(at, 4 * recordCount))
    {
        return false;
    }
    for (size_t r = 0; r < recordCount; ++r)
    {
        if (!IsOneGlyphLookup(ReadUint16(data + at + 4 * r + 2)))
        {
            return false;
        }
    }
    if (sequence.size() != 2)
    {
        return true;
    }
    std::vector<std::pair<size_t, hb_codepoint_t>> firsts;
    std::vector<std::pair<size_t, hb_codepoint_t>> seconds;
    if (!ReadCoverage(sequence[0], firsts) || !ReadCoverage(sequence[1], seconds))
    {
        return false;
    }
    for (const auto& first : firsts)
    {
        for (const auto& second : seconds)
        {
            pairs.push_back({first.second, second.second});
        }
    }
    return true;
}

std::optional<std::vector<LookupReach>> LayoutTable::ReadReaches() const
{
    std::vector<LookupReach> reaches;
    if (Empty())
    {
        return reaches;
    }
    if (!Fits(0, 10) || !Fits(ReadUint16(data + 8), 2))
    {
        return std::nullopt;
    }
    const unsigned int lookupCount = ReadUint16(data + ReadUint16(data + 8));
    for (unsigned int l = 0; l < lookupCount; ++l)
    {
        const std::optional<size_t> lookup = Lookup(l);
        if (!lookup)
        {
            return std::nullopt;
        }
        const unsigned int subtableCount = ReadUint16(data + *lookup + 4);
        LookupReach reach;
        bool namedPairsOnly = subtableCount > 0;
        for (unsigned int t = 0; t < subtableCount; ++t)
        {
            const std::optional<Subtable> subtable = SubtableOf(*lookup, t);
            if (!subtable)
            {
                return std::nullopt;
            }
            const unsigned int type = subtable->type;
            const unsigned int format = ReadUint16(data + subtable->offset);
            const bool byClass = format == 2 && (substitution ? (type == 5 || type == 6) : (type == 2 || type >= 7));
            constexpr unsigned int ligatureType = 4;
            namedPairsOnly = namedPairsOnly && (substitution && type == ligatureType
                                                    ? ReadLigaturePairs(subtable->offset, reach.pairs)
                                                    : ReadContextPairs(*subtable, reach.pairs));
            // More pairs than the glyphs of interest make can only repeat them: the lookup is taken as listing its
            // glyphs instead, which keeps the work bounded whatever the font holds.
            namedPairsOnly = namedPairsOnly && reach.pairs.size() <= glyphsOfInterest.size() * glyphsOfInterest.size();
            if (byClass)
            {
                reach.kind = ReachKind::AnyGlyph;
            }
            else if (!IsOneGlyphType(type) && reach.kind == ReachKind::OneGlyph)
            {
                reach.kind = ReachKind::ListedGlyphs;
            }
        }
        if (namedPairsOnly)
        {
            reach.kind = ReachKind::NamedPairs;
        }
        else
        {
            reach.pairs.clear();
        }
        reaches.push_back(std::move(reach));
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
    // Every pair of characters whose glyphs make one of the pairs is measured.
    void MarkGlyphPairs(const std::vector<GlyphPair>& pairs);

    const FontPairWidthRequest& request;
    const int count;
    Blob blob;
    ShapingFace face;
    std::vector<hb_codepoint_t> nominalGlyphs;
    // The characters that map to each glyph.
    std::unordered_map<hb_codepoint_t, std::vector<int>> charactersOfGlyph;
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
        charactersOfGlyph[nominalGlyphs[i]].push_back(i);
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
    // as the two alone would be. A ligature lookup changes only the pairs it names; another lookup that matches its
    // further glyphs by listed glyphs changes a pair only when it lists both; one that may match them by class can
    // take any glyph after or before one it lists.
    std::vector<bool> anyPartner(count, false);
    std::vector<hb_codepoint_t> glyphsOfInterest(nominalGlyphs);
    std::sort(glyphsOfInterest.begin(), glyphsOfInterest.end());
    glyphsOfInterest.erase(std::unique(glyphsOfInterest.begin(), glyphsOfInterest.end()), glyphsOfInterest.end());
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS})
    {
        const std::optional<std::vector<LookupReach>> reaches =
            LayoutTable(face.get(), table, glyphsOfInterest).ReadReaches();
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
            const LookupReach& reach = (*reaches)[lookup];
            if (reach.kind == ReachKind::OneGlyph)
            {
                // Acts on each glyph alone: the characters shaped alone below show it.
                continue;
            }
            if (reach.kind == ReachKind::NamedPairs)
            {
                MarkGlyphPairs(reach.pairs);
                continue;
            }
            const GlyphSet glyphs(hb_set_create());
            hb_ot_layout_lookup_collect_glyphs(face.get(), table, lookup, glyphs.get(), glyphs.get(), glyphs.get(),
                                               glyphs.get());
            std::vector<bool> listed(count, false);
            for (int i = 0; i < count; ++i)
            {
                listed[i] = hb_set_has(glyphs.get(), nominalGlyphs[i]);
                anyPartner[i] = anyPartner[i] || (listed[i] && reach.kind == ReachKind::AnyGlyph);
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

void PairAnalysis::MarkGlyphPairs(const std::vector<GlyphPair>& pairs)
{
    for (const GlyphPair& pair : pairs)
    {
        const auto firsts = charactersOfGlyph.find(pair.first);
        const auto seconds = charactersOfGlyph.find(pair.second);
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
}

bool PairAnalysis::FindPairsTheKerningTableLists()
{
    // The old kerning table acts on the pairs it lists, and only on those.
    std::vector<GlyphPair> kernPairs;
    if (!ReadKernPairs(face.get(), kernPairs))
    {
        return false;
    }
    MarkGlyphPairs(kernPairs);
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

std::vector<bool> FindPlainFontPairs(const FontPairWidthRequest& request)
{
    const int count = static_cast<int>(request.measured.size());
    std::vector<bool> plain(static_cast<size_t>(count) * count, false);
    PairAnalysis analysis(request);
    if (!analysis.Run())
    {
        return plain;
    }
    for (int a = 0; a < count; ++a)
    {
        for (int b = 0; b < count; ++b)
        {
            plain[static_cast<size_t>(a) * count + b] =
                request.measured[a] && request.measured[b] && analysis.IsPlainPair(a, b);
        }
    }
    return plain;
}

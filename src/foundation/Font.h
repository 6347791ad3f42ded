// A TrueType font drawn from one glyph atlas: the 96 characters 32 to 127 in a white face row (and, for a font with
// a shadow, a black shadow row), with the width of every pair of them measured once for kerning.
//
// Performance: every call into the font library happens when the atlas is built, except GetTextHeight, GetLineHeight
// and GetAscent. Of the up to 9,216 pair widths only those that the font's shaping can change are measured one by one
// (FontPairWidths). Measuring looks widths up in tables, and drawing makes one textured copy per visible glyph per
// pass; neither allocates.
// Threads: a font has no lock and is used by one thread at a time (the main thread once start-up is over).
#pragma once

#include "foundation/Color.h"
#include "foundation/Image.h"
#include "foundation/Rectangle.h"
#include "foundation/ResourceLoader.h"
#include "foundation/Vector2.h"

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <string>

class Font
{
public:
    // The first and the last character of the atlas.
    static constexpr int FirstCharacter = 32;
    static constexpr int LastCharacter = 127;
    static constexpr int CharacterCount = LastCharacter - FirstCharacter + 1;

    // Opens the font from the archives (common first, then the case) and builds the atlas. A shadow offset of 0 or
    // less means no shadow. Throws QuillmereException "Couldn't load font <file name>" when the font cannot be opened.
    Font(const std::string& fileName, int pointSize, int shadowOffset, bool bold);
    // Opens the TrueType file on disk instead (the updater has no archives) and makes the atlas texture at once, so
    // the font draws from the first frame: main thread only. Throws QuillmereException "Couldn't load font <path>".
    static std::unique_ptr<Font> FromFile(const std::string& path, int pointSize, int shadowOffset, bool bold);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // (Re)builds the atlas and the tables. The new atlas image gets its texture later on the main thread, so the font
    // draws nothing until then; measuring works at once.
    void BuildGlyphAtlas();

    // The width in pixels at scale 1; the shadow is not part of it.
    int GetWidth(const std::string& text) const;
    int GetTextHeight(const std::string& text) const;
    int GetLineHeight() const;
    int GetAscent() const;
    // The pair's width set together less the two glyphs' widths: negative where they overlap. A pair that was not
    // measured (a character outside the atlas, or one without a picture) has none.
    int GetKerning(char first, char second) const;

    // The clip's X is the pixels to skip from the start of the text, Width the pixels to draw after them, Y the
    // pixels to cut from the top of each glyph and Height the greatest glyph height; a negative Width draws unclipped.
    void DrawClipped(const std::string& text, Vector2 position, Color color, Rectangle clipRect) const;
    void DrawScaled(const std::string& text, Vector2 position, Color color, double scale) const;
    void DrawTinted(const std::string& text, Vector2 position, Color color) const;
    void DrawScaledWhite(const std::string& text, Vector2 position, double scale) const;
    void Draw(const std::string& text, Vector2 position) const;

    // One copy from the atlas to the screen.
    struct GlyphCopy
    {
        Vector2 position;
        Rectangle source;
    };
    // Every copy that drawing the text makes, in drawing order (both shadow passes before the face), whether or not
    // the atlas texture exists yet.
    void ForEachGlyphCopy(const std::string& text, Vector2 position, Rectangle clipRect, double scale,
                          const std::function<void(const GlyphCopy&)>& visit) const;

    const Image* GetAtlas() const { return atlas.get(); }
    bool HasShadow() const { return shadowOffset > 0; }

    static constexpr Rectangle NoClip = Rectangle(-1, -1, -1, -1);

private:
    Font(std::unique_ptr<ArchivedFont> opened, const std::string& name, int shadowOffset, bool bold,
         bool createAtlasTextureNow);

    using GlyphRow = std::array<Rectangle, CharacterCount>;

    static int Index(char c) { return static_cast<unsigned char>(c) - FirstCharacter; }
    static const Rectangle& Glyph(const GlyphRow& row, char c);
    template <typename Visit>
    void LayOut(const std::string& text, Vector2 position, Rectangle clipRect, double scale, Visit&& visit) const;
    template <typename Visit>
    void LayOutRow(const GlyphRow& row, const std::string& text, Vector2 position, Rectangle clipRect, double scale,
                   Visit&& visit) const;
    void DrawInternal(const std::string& text, Vector2 position, Color color, Rectangle clipRect,
                      double scale) const;

    std::unique_ptr<ArchivedFont> font;
    int shadowOffset;
    bool createAtlasTextureNow;
    std::unique_ptr<Image> atlas;
    GlyphRow faceGlyphs{};
    GlyphRow shadowGlyphs{};
    // Indexed by first * CharacterCount + second; NotMeasured where the pair was not measured.
    static constexpr int NotMeasured = INT_MIN;
    void MeasurePairWidths();
    std::array<int, CharacterCount * CharacterCount> pairWidths{};
};

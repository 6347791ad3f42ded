// Building a font's glyph atlas and pair widths, and measuring and drawing text from them.
#include "foundation/Font.h"

#include "foundation/FontPairWidths.h"
#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Renders a font's characters once into a single atlas image and lays out text as copies of parts
// of it. Construction opens the font, sets its style and builds the atlas: a face row, a shadow
// row below it if there is a shadow, and a table of pair widths for kerning. Measuring and drawing
// then look characters up in the glyph rows, and drawing waits until the atlas is ready. A glyph
// width of 0, as in this constant, marks a character without a picture throughout.
const Rectangle EmptyGlyph;

// One row of the atlas before copying. pictures is indexed like the glyph row and holds null where
// there is no picture; width is the sum of the picture widths and height the tallest one.
struct RenderedRow
{
    std::vector<SurfacePointer> pictures;
    int width = 0;
    int height = 0;
};

// Renders each character on its own; a character without a picture keeps the empty rectangle.
RenderedRow RenderRow(TTF_Font* font, SDL_Color color, double top, std::array<Rectangle, Font::CharacterCount>& row)
{
    RenderedRow rendered;
    rendered.pictures.resize(Font::CharacterCount);
    for (int i = 0; i < Font::CharacterCount; ++i)
    {
        const char text[2] = {static_cast<char>(Font::FirstCharacter + i), '\0'};
        SurfacePointer picture(TTF_RenderUTF8_Blended(font, text, color));
        row[i] = EmptyGlyph;
        if (picture && picture->w > 0)
        {
            // The pictures stand side by side without gaps: after widths 5 and 7 the next one
            // starts at x = 12.
            row[i] = Rectangle(rendered.width, top, picture->w, picture->h);
            rendered.width += picture->w;
            rendered.height = std::max(rendered.height, picture->h);
            rendered.pictures[i] = std::move(picture);
        }
    }
    return rendered;
}

// The row must come from the same RenderRow call as the pictures, since it supplies their places.
void CopyRow(RenderedRow& rendered, const std::array<Rectangle, Font::CharacterCount>& row, SDL_Surface* atlas)
{
    for (int i = 0; i < Font::CharacterCount; ++i)
    {
        SDL_Surface* picture = rendered.pictures[i].get();
        if (picture == nullptr)
        {
            continue;
        }
        // The picture's pixels, alpha included, replace the atlas pixels.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        // A separate rectangle, because SDL_BlitSurface writes the clipped result back into its
        // target and would otherwise change the glyph's entry.
        SDL_Rect target{static_cast<int>(row[i].x), static_cast<int>(row[i].y), picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, atlas, &target);
    }
}

}

Font::Font(const std::string& fileName, int pointSize, int shadowOffset, bool bold)
    : Font(ResourceLoader::GetInstance()->LoadFont(fileName, pointSize), fileName, shadowOffset, bold, false)
{
}

// An unreadable file or a font that does not open leaves opened null, and the constructor then
// throws, so the caller gets an exception and not a null font.
std::unique_ptr<Font> Font::FromFile(const std::string& path, int pointSize, int shadowOffset, bool bold)
{
    std::unique_ptr<ArchivedFont> opened;
    if (const std::optional<std::string> contents = platform::ReadWholeFile(path))
    {
        FileBytes bytes;
        // At least one byte is requested because malloc(0) may return null, which would look like
        // a failed allocation.
        bytes.data.reset(static_cast<uint8_t*>(std::malloc(std::max<size_t>(contents->size(), 1))));
        bytes.size = contents->size();
        if (bytes.data)
        {
            std::memcpy(bytes.data.get(), contents->data(), contents->size());
            // SDL reads from these bytes without copying them, so they must live as long as the
            // font. Moving them into the ArchivedFont beside the handle ensures that.
            SDL_RWops* stream = SDL_RWFromConstMem(bytes.data.get(), static_cast<int>(bytes.size));
            // The 1 hands the stream to SDL_ttf, which closes it, also when opening fails.
            if (TTF_Font* handle = TTF_OpenFontRW(stream, 1, pointSize))
            {
                opened = std::make_unique<ArchivedFont>(std::make_shared<const FileBytes>(std::move(bytes)), handle,
                                                        pointSize);
            }
        }
    }
    return std::unique_ptr<Font>(new Font(std::move(opened), path, shadowOffset, bold, true));
}

Font::Font(std::unique_ptr<ArchivedFont> opened, const std::string& name, int shadowOffset, bool bold,
           bool createAtlasTextureNow)
    : font(std::move(opened)), shadowOffset(shadowOffset), createAtlasTextureNow(createAtlasTextureNow)
{
    if (!font)
    {
        throw QuillmereException("Couldn't load font " + name);
    }
    if (bold)
    {
        // Set before the atlas is built, as the style changes the pictures rendered there.
        TTF_SetFontStyle(font->Get(), TTF_STYLE_BOLD);
    }
    BuildGlyphAtlas();
}

Font::~Font() = default;

// Runs at construction and again on a reload, so it resets every table it fills. The order
// matters: the shadow row needs the face row's height, and the pair widths need the finished
// faceGlyphs.
void Font::BuildGlyphAtlas()
{
    TTF_Font* handle = font->Get();
    pairWidths.fill(NotMeasured);
    // RenderRow resets only the row it is given, and the shadow row is not rendered without a
    // shadow.
    shadowGlyphs.fill(EmptyGlyph);

    RenderedRow face = RenderRow(handle, SDL_Color{255, 255, 255, 255}, 0, faceGlyphs);
    RenderedRow shadow;
    if (HasShadow())
    {
        // The shadow row starts where the face row ends: with both 20 high, its top is 20 and the
        // atlas is 40 high.
        shadow = RenderRow(handle, SDL_Color{0, 0, 0, 255}, face.height, shadowGlyphs);
    }

    const SDL_Surface* space = face.pictures[Index(' ')].get();
    // Taking the format of a rendered picture lets the rows be copied without converting pixels;
    // the fixed format serves when the space has no picture.
    const Uint32 format = space != nullptr ? space->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(face.width, shadow.width),
                                                          face.height + shadow.height, 32, format));
    if (surface)
    {
        // Areas no picture covers, such as those under a shorter glyph or right of the shorter
        // row, stay transparent.
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
        CopyRow(face, faceGlyphs, surface.get());
        if (HasShadow())
        {
            CopyRow(shadow, shadowGlyphs, surface.get());
        }
    }

    MeasurePairWidths();
    // The font renderer keeps every glyph's pixels it rendered, which the atlas now holds: setting the hinting it
    // has empties that cache. Measuring afterwards needs only the glyphs' metrics.
    TTF_SetFontHinting(handle, TTF_GetFontHinting(handle));

    // When a reload runs this, the old atlas owns the source that called it: nothing of that source is used after.
    atlas.reset();
    atlas = Image::CreateFromSurface(std::move(surface), createAtlasTextureNow);
    // Set anew on each build, because the old image took its source with it.
    atlas->SetFontSource(this);
}

// Marks which characters have a face picture, in character order, and stores the returned widths.
// The result must not hold more than pairWidths has room for, since the copy does not check.
void Font::MeasurePairWidths()
{
    FontPairWidthRequest request{font->Get(), &font->Bytes(), font->PointSize(), font->OpenedStyle(), FirstCharacter,
                                 {}};
    for (const Rectangle& glyph : faceGlyphs)
    {
        request.measured.push_back(glyph.width != 0);
    }
    const std::vector<int> widths = MeasureFontPairWidths(request, NotMeasured);
    std::copy(widths.begin(), widths.end(), pairWidths.begin());
}

// Looks up a single byte of the text; one outside the character range gets the empty glyph. The
// reference points into the row, so a rebuild changes what it shows.
const Rectangle& Font::Glyph(const GlyphRow& row, char c)
{
    const int index = Index(c);
    if (index < 0 || index >= CharacterCount)
    {
        return EmptyGlyph;
    }
    return row[index];
}

// The correction to add between two neighbours: a pair measured at 17 with face widths 10 and 9
// gives -2. Characters out of range and unmeasured pairs give 0, which leaves them side by side.
int Font::GetKerning(char first, char second) const
{
    const int a = Index(first);
    const int b = Index(second);
    if (a < 0 || a >= CharacterCount || b < 0 || b >= CharacterCount)
    {
        return 0;
    }
    // The first character selects the block of CharacterCount entries and the second the entry in
    // it, so the order of the pair matters.
    const int pairWidth = pairWidths[a * CharacterCount + b];
    if (pairWidth == NotMeasured)
    {
        return 0;
    }
    return static_cast<int>(pairWidth - (faceGlyphs[a].width + faceGlyphs[b].width));
}

// Adds up glyph widths and kerning, so widths 10 and 9 with a kerning of -2 give 17. Characters
// without a picture add nothing, and the sum is truncated once at the end. The offset between the
// shadow passes is not included.
int Font::GetWidth(const std::string& text) const
{
    const GlyphRow& row = HasShadow() ? shadowGlyphs : faceGlyphs;
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Rectangle& glyph = Glyph(row, text[i]);
        if (glyph.width == 0)
        {
            continue;
        }
        width += glyph.width;
        if (i + 1 < text.size())
        {
            width += GetKerning(text[i], text[i + 1]);
        }
    }
    return static_cast<int>(width);
}

// The text goes to SDL_ttf whole, as UTF-8, and not byte by byte as in GetWidth. A failed
// measurement gives 0.
int Font::GetTextHeight(const std::string& text) const
{
    int height = 0;
    TTF_SizeUTF8(font->Get(), text.c_str(), nullptr, &height);
    return height;
}

int Font::GetLineHeight() const
{
    return TTF_FontHeight(font->Get());
}

int Font::GetAscent() const
{
    return TTF_FontAscent(font->Get());
}

// Walks one glyph row and calls visit with the pen position and the atlas part of each visible
// glyph. Drawing itself is left to visit, so the same walk serves drawing and reporting.
template <typename Visit>
void Font::LayOutRow(const GlyphRow& row, const std::string& text, Vector2 position, Rectangle clipRect,
                     double scale, Visit&& visit) const
{
    Vector2 pen = position;
    double toSkip = clipRect.x;
    double toDraw = clipRect.width;
    // A negative width turns off clipping altogether, including clipRect's y and height.
    const bool clipping = toDraw >= 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const Rectangle& glyph = Glyph(row, text[i]);
        if (glyph.width == 0)
        {
            continue;
        }
        double advance;
        if (clipping && glyph.width <= toSkip)
        {
            advance = glyph.width;
        }
        else
        {
            Rectangle part = glyph;
            if (clipping)
            {
                if (toSkip > 0)
                {
                    part.x += toSkip;
                    part.width -= toSkip;
                }
                // The last glyph is cut at the remaining width: with 6 left, a glyph 10 wide shows
                // its first 6 columns.
                part.width = std::min(part.width, toDraw);
                if (clipRect.y > 0)
                {
                    // Limited to the glyph's height, so a clip starting below the glyph leaves
                    // height 0 and the test below drops it.
                    const double cut = std::min(clipRect.y, part.height);
                    part.y += cut;
                    part.height -= cut;
                }
                part.height = std::min(part.height, clipRect.height);
            }
            if (part.width > 0 && part.height > 0)
            {
                visit(GlyphCopy{pen, part});
            }
            advance = part.width;
        }
        if (i + 1 < text.size())
        {
            advance += GetKerning(text[i], text[i + 1]);
        }
        // The pen moves in target pixels, the advance is in atlas pixels: an advance of 8 at scale
        // 2 moves it by 16.
        pen.x += advance * scale;
        if (clipping)
        {
            toSkip -= advance * scale;
            toDraw -= advance * scale;
            if (toDraw <= 0)
            {
                break;
            }
        }
    }
}

template <typename Visit>
void Font::LayOut(const std::string& text, Vector2 position, Rectangle clipRect, double scale, Visit&& visit) const
{
    if (text.empty())
    {
        return;
    }
    if (!HasShadow())
    {
        LayOutRow(faceGlyphs, text, position, clipRect, scale, visit);
        return;
    }
    // Two black copies around the coloured one; the offset is not scaled. The shifted clips keep clipping: a width
    // that would fall below 0 becomes 0, so no pass draws beyond the clip.
    const double s = shadowOffset;
    const bool clipping = clipRect.width >= 0;
    const auto shifted = [&clipRect](double by) {
        // Moving the start by the offset and shortening the width by the same amount keeps the
        // right edge in place: for width 50 and offset 2, the second shadow starts at +4 with 46
        // left. A height below 0 needs no limit, because LayOutRow skips parts without height.
        return Rectangle(clipRect.x - by, clipRect.y - by, std::max(0.0, clipRect.width - by), clipRect.height - by);
    };
    // The face comes last so that it lies on top of both shadows. An offset of 2 puts the shadows
    // at +0 and +4 and the face at +2.
    LayOutRow(shadowGlyphs, text, position, clipRect, scale, visit);
    LayOutRow(shadowGlyphs, text, position + Vector2(2 * s, 2 * s), clipping ? shifted(2 * s) : clipRect, scale,
              visit);
    LayOutRow(faceGlyphs, text, position + Vector2(s, s), clipping ? shifted(s) : clipRect, scale, visit);
}

// Reports the copies DrawInternal would draw, in the same order, but without needing the atlas to
// be ready.
void Font::ForEachGlyphCopy(const std::string& text, Vector2 position, Rectangle clipRect, double scale,
                            const std::function<void(const GlyphCopy&)>& visit) const
{
    LayOut(text, position, clipRect, scale, visit);
}

void Font::DrawInternal(const std::string& text, Vector2 position, Color color, Rectangle clipRect,
                        double scale) const
{
    // Until the atlas is ready the text is left out for that call, without an error.
    if (!atlas->IsReady())
    {
        return;
    }
    const Image& image = *atlas;
    LayOut(text, position, clipRect, scale, [&image, &color, scale](const GlyphCopy& copy) {
        image.DrawClipped(copy.position, copy.source, false, false, scale, color);
    });
}

// The clip's x and y count from the text's own top left corner, not from the screen: x = 0, y = 0
// and width 50 keep the first 50 pixels.
void Font::DrawClipped(const std::string& text, Vector2 position, Color color, Rectangle clipRect) const
{
    DrawInternal(text, position, color, clipRect, 1);
}

void Font::DrawScaled(const std::string& text, Vector2 position, Color color, double scale) const
{
    DrawInternal(text, position, color, NoClip, scale);
}

void Font::DrawTinted(const std::string& text, Vector2 position, Color color) const
{
    DrawInternal(text, position, color, NoClip, 1);
}

void Font::DrawScaledWhite(const std::string& text, Vector2 position, double scale) const
{
    DrawInternal(text, position, Color::White, NoClip, scale);
}

void Font::Draw(const std::string& text, Vector2 position) const
{
    DrawInternal(text, position, Color::White, NoClip, 1);
}

// Building a font's glyph atlas and pair widths, and measuring and drawing text from them.
#include "foundation/Font.h"

#include "foundation/QuillmereException.h"
#include "platform/FileSystem.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

const Rectangle EmptyGlyph;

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
            row[i] = Rectangle(rendered.width, top, picture->w, picture->h);
            rendered.width += picture->w;
            rendered.height = std::max(rendered.height, picture->h);
            rendered.pictures[i] = std::move(picture);
        }
    }
    return rendered;
}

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
        SDL_Rect target{static_cast<int>(row[i].x), static_cast<int>(row[i].y), picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, atlas, &target);
    }
}

}

Font::Font(const std::string& fileName, int pointSize, int shadowOffset, bool bold)
    : Font(ResourceLoader::GetInstance()->LoadFont(fileName, pointSize), fileName, shadowOffset, bold, false)
{
}

std::unique_ptr<Font> Font::FromFile(const std::string& path, int pointSize, int shadowOffset, bool bold)
{
    std::unique_ptr<ArchivedFont> opened;
    if (const std::optional<std::string> contents = platform::ReadWholeFile(path))
    {
        FileBytes bytes;
        bytes.data.reset(static_cast<uint8_t*>(std::malloc(std::max<size_t>(contents->size(), 1))));
        bytes.size = contents->size();
        if (bytes.data)
        {
            std::memcpy(bytes.data.get(), contents->data(), contents->size());
            SDL_RWops* stream = SDL_RWFromConstMem(bytes.data.get(), static_cast<int>(bytes.size));
            if (TTF_Font* handle = TTF_OpenFontRW(stream, 1, pointSize))
            {
                opened = std::make_unique<ArchivedFont>(std::move(bytes), handle, pointSize);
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
        TTF_SetFontStyle(font->Get(), TTF_STYLE_BOLD);
    }
    BuildGlyphAtlas();
}

Font::~Font() = default;

void Font::BuildGlyphAtlas()
{
    TTF_Font* handle = font->Get();
    pairWidths.fill(NotMeasured);
    shadowGlyphs.fill(EmptyGlyph);

    RenderedRow face = RenderRow(handle, SDL_Color{255, 255, 255, 255}, 0, faceGlyphs);
    RenderedRow shadow;
    if (HasShadow())
    {
        shadow = RenderRow(handle, SDL_Color{0, 0, 0, 255}, face.height, shadowGlyphs);
    }

    const SDL_Surface* space = face.pictures[Index(' ')].get();
    const Uint32 format = space != nullptr ? space->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SurfacePointer surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(face.width, shadow.width),
                                                          face.height + shadow.height, 32, format));
    if (surface)
    {
        SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
        CopyRow(face, faceGlyphs, surface.get());
        if (HasShadow())
        {
            CopyRow(shadow, shadowGlyphs, surface.get());
        }
    }

    MeasurePairWidths();

    // When a reload runs this, the old atlas owns the source that called it: nothing of that source is used after.
    atlas.reset();
    atlas = Image::CreateFromSurface(std::move(surface), createAtlasTextureNow);
    atlas->SetFontSource(this);
}

namespace
{

// One thread's share of the pair widths: the first characters congruent to its number modulo the thread count.
struct PairWidthShare
{
    TTF_Font* font;
    int number;
    int count;
    const std::array<Rectangle, Font::CharacterCount>* faceGlyphs;
    int* pairWidths;
};

int MeasureShare(void* data)
{
    const auto& share = *static_cast<PairWidthShare*>(data);
    const auto& glyphs = *share.faceGlyphs;
    for (int a = share.number; a < Font::CharacterCount; a += share.count)
    {
        if (glyphs[a].width == 0)
        {
            continue;
        }
        for (int b = 0; b < Font::CharacterCount; ++b)
        {
            if (glyphs[b].width == 0)
            {
                continue;
            }
            const char pair[3] = {static_cast<char>(Font::FirstCharacter + a),
                                  static_cast<char>(Font::FirstCharacter + b), '\0'};
            int width = 0;
            // The atlas characters are ASCII, which reads the same as Latin-1 text; UTF-8 skips a conversion.
            if (TTF_SizeUTF8(share.font, pair, &width, nullptr) == 0)
            {
                share.pairWidths[a * Font::CharacterCount + b] = width;
            }
        }
    }
    return 0;
}

// Past this many, the threads mostly wait on each other inside the text-shaping library.
constexpr int MaximumMeasuringThreads = 8;

}

void Font::MeasurePairWidths()
{
    const int threadCount = std::clamp(SDL_GetCPUCount(), 1, MaximumMeasuringThreads);
    // Font handles are opened and closed on this thread only; each thread then measures with its own handle.
    std::vector<TTF_Font*> copies;
    for (int i = 1; i < threadCount; ++i)
    {
        if (TTF_Font* copy = font->OpenCopy())
        {
            copies.push_back(copy);
        }
    }
    const int count = static_cast<int>(copies.size()) + 1;
    std::vector<PairWidthShare> shares;
    shares.push_back({font->Get(), 0, count, &faceGlyphs, pairWidths.data()});
    for (int i = 1; i < count; ++i)
    {
        shares.push_back({copies[i - 1], i, count, &faceGlyphs, pairWidths.data()});
    }
    std::vector<SDL_Thread*> threads;
    for (int i = 1; i < count; ++i)
    {
        SDL_Thread* thread = SDL_CreateThread(MeasureShare, "FontMeasuringThread", &shares[i]);
        if (thread == nullptr)
        {
            // Measured here instead, after this thread's own share.
            threads.push_back(nullptr);
            continue;
        }
        threads.push_back(thread);
    }
    MeasureShare(&shares[0]);
    for (size_t i = 0; i < threads.size(); ++i)
    {
        if (threads[i] != nullptr)
        {
            SDL_WaitThread(threads[i], nullptr);
        }
        else
        {
            shares[i + 1].font = font->Get();
            MeasureShare(&shares[i + 1]);
        }
    }
    for (TTF_Font* copy : copies)
    {
        TTF_CloseFont(copy);
    }
}

const Rectangle& Font::Glyph(const GlyphRow& row, char c)
{
    const int index = Index(c);
    if (index < 0 || index >= CharacterCount)
    {
        return EmptyGlyph;
    }
    return row[index];
}

int Font::GetKerning(char first, char second) const
{
    const int a = Index(first);
    const int b = Index(second);
    if (a < 0 || a >= CharacterCount || b < 0 || b >= CharacterCount)
    {
        return 0;
    }
    const int pairWidth = pairWidths[a * CharacterCount + b];
    if (pairWidth == NotMeasured)
    {
        return 0;
    }
    return static_cast<int>(pairWidth - (faceGlyphs[a].width + faceGlyphs[b].width));
}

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

template <typename Visit>
void Font::LayOutRow(const GlyphRow& row, const std::string& text, Vector2 position, Rectangle clipRect,
                     double scale, Visit&& visit) const
{
    Vector2 pen = position;
    double toSkip = clipRect.x;
    double toDraw = clipRect.width;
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
                part.width = std::min(part.width, toDraw);
                if (clipRect.y > 0)
                {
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
        return Rectangle(clipRect.x - by, clipRect.y - by, std::max(0.0, clipRect.width - by), clipRect.height - by);
    };
    LayOutRow(shadowGlyphs, text, position, clipRect, scale, visit);
    LayOutRow(shadowGlyphs, text, position + Vector2(2 * s, 2 * s), clipping ? shifted(2 * s) : clipRect, scale,
              visit);
    LayOutRow(faceGlyphs, text, position + Vector2(s, s), clipping ? shifted(s) : clipRect, scale, visit);
}

void Font::ForEachGlyphCopy(const std::string& text, Vector2 position, Rectangle clipRect, double scale,
                            const std::function<void(const GlyphCopy&)>& visit) const
{
    LayOut(text, position, clipRect, scale, visit);
}

void Font::DrawInternal(const std::string& text, Vector2 position, Color color, Rectangle clipRect,
                        double scale) const
{
    if (!atlas->IsReady())
    {
        return;
    }
    const Image& image = *atlas;
    LayOut(text, position, clipRect, scale, [&image, &color, scale](const GlyphCopy& copy) {
        image.DrawClipped(copy.position, copy.source, false, false, scale, color);
    });
}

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

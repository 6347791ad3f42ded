// Labelled pictures for the content builder, drawn on SDL surfaces with SDL2_ttf.
#include "Pictures.h"

#include "foundation/QuillmereException.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace content
{

namespace
{

// FNV-1a: a stable hash, so a picture keeps its colour from build to build.
unsigned HashOf(const std::string& text)
{
    unsigned hash = 2166136261u;
    for (unsigned char c : text)
    {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

unsigned FromHsv(double hue, double saturation, double value, unsigned alpha)
{
    const double c = value * saturation;
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h))
    {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    const double m = value - c;
    auto byte = [&](double v) { return static_cast<unsigned>(std::lround((v + m) * 255)); };
    return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | alpha;
}

Uint32 Mapped(SDL_Surface* surface, unsigned rgba)
{
    return SDL_MapRGBA(surface->format, rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
}

// Lighter or darker by the factor, keeping alpha.
unsigned Shaded(unsigned rgba, double factor)
{
    auto channel = [&](int shift) {
        const double v = ((rgba >> shift) & 0xFF) * factor;
        return static_cast<unsigned>(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return channel(24) | channel(16) | channel(8) | (rgba & 0xFF);
}

// Towards white by the share, keeping alpha: a lighter shade that shows on black too.
unsigned Lightened(unsigned rgba, double share)
{
    auto channel = [&](int shift) {
        const double v = (rgba >> shift) & 0xFF;
        return static_cast<unsigned>(std::clamp(v + (255 - v) * share, 0.0, 255.0)) << shift;
    };
    return channel(24) | channel(16) | channel(8) | (rgba & 0xFF);
}

bool IsLight(unsigned rgba)
{
    const double luma = 0.299 * (rgba >> 24) + 0.587 * ((rgba >> 16) & 0xFF) + 0.114 * ((rgba >> 8) & 0xFF);
    return luma > 140;
}

SurfacePtr NewSurface(int width, int height)
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
    {
        throw QuillmereException(std::string("Couldn't create a picture: ") + SDL_GetError());
    }
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    return surface;
}

// A filled rectangle with a one-pixel frame (two when there is room) in a darker shade.
void FillFramed(SDL_Surface* surface, const SDL_Rect& area, unsigned colour)
{
    const unsigned frame = Shaded(colour, 0.55);
    SDL_Rect rect = area;
    SDL_FillRect(surface, &rect, Mapped(surface, frame));
    const int border = std::min(area.w, area.h) >= 24 ? 2 : 1;
    rect = {area.x + border, area.y + border, area.w - 2 * border, area.h - 2 * border};
    if (rect.w > 0 && rect.h > 0)
    {
        SDL_FillRect(surface, &rect, Mapped(surface, colour));
    }
}

// Blending a label onto the fill rounds its alpha down by one here and there; a picture keeps its fill's alpha
// throughout, so that a sprite cut from an opaque cell is fully opaque.
void SetAlpha(SDL_Surface* surface, const SDL_Rect& area, unsigned char alpha)
{
    SDL_LockSurface(surface);
    for (int y = area.y; y < area.y + area.h; ++y)
    {
        auto* row = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch;
        for (int x = area.x; x < area.x + area.w; ++x)
        {
            row[4 * x + 3] = alpha;  // RGBA32 keeps alpha in the fourth byte of each pixel
        }
    }
    SDL_UnlockSurface(surface);
}

std::string StemOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string SizeText(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

}

LabelWriter::LabelWriter(std::string fontPath) : fontPath(std::move(fontPath)) {}

LabelWriter::~LabelWriter()
{
    for (auto& [size, font] : fonts)
    {
        TTF_CloseFont(font);
    }
}

TTF_Font* LabelWriter::FontOfSize(int points)
{
    auto found = fonts.find(points);
    if (found != fonts.end())
    {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), points);
    if (font == nullptr)
    {
        throw QuillmereException("Couldn't open the label font " + fontPath + ": " + TTF_GetError());
    }
    fonts.emplace(points, font);
    return font;
}

void LabelWriter::DrawInCorner(SDL_Surface* target, const SDL_Rect& area, const std::string& text, unsigned colour)
{
    // Small enough to stay out of the way of the game's own text, large enough to read in a screenshot.
    constexpr int LargestPoints = 11;
    constexpr int SmallestPoints = 6;
    constexpr int Inset = 4;
    const int usableWidth = area.w - 2 * Inset;
    const int usableHeight = area.h - 2 * Inset;
    const size_t blank = text.find(' ');
    std::vector<std::vector<std::string>> layouts = {{text}};
    if (blank != std::string::npos)
    {
        layouts.push_back({text.substr(0, blank), text.substr(blank + 1)});
        layouts.push_back({text.substr(0, blank)});
    }
    for (const std::vector<std::string>& lines : layouts)
    {
        for (int points = std::min(LargestPoints, std::max(SmallestPoints, usableHeight / 3)); points >= SmallestPoints;
             --points)
        {
            TTF_Font* font = FontOfSize(points);
            int widest = 0;
            for (const std::string& line : lines)
            {
                int width = 0;
                int height = 0;
                TTF_SizeUTF8(font, line.c_str(), &width, &height);
                widest = std::max(widest, width);
            }
            const int lineHeight = TTF_FontLineSkip(font);
            if (widest > usableWidth || lineHeight * static_cast<int>(lines.size()) > usableHeight)
            {
                continue;
            }
            // A shade of the picture's own colour: it reads when looked for and recedes behind drawn text.
            const unsigned shade = IsLight(colour) ? Shaded(colour, 0.5) : Lightened(colour, 0.45);
            const SDL_Color textColour{static_cast<Uint8>(shade >> 24), static_cast<Uint8>((shade >> 16) & 0xFF),
                                       static_cast<Uint8>((shade >> 8) & 0xFF), 255};
            int y = area.y + area.h - Inset - lineHeight * static_cast<int>(lines.size());
            for (const std::string& line : lines)
            {
                SurfacePtr rendered(TTF_RenderUTF8_Blended(font, line.c_str(), textColour));
                if (!rendered)
                {
                    throw QuillmereException(std::string("Couldn't draw a label: ") + TTF_GetError());
                }
                SDL_Rect place{area.x + area.w - Inset - rendered->w, y, rendered->w, rendered->h};
                SDL_BlitSurface(rendered.get(), nullptr, target, &place);
                y += lineHeight;
            }
            return;
        }
    }
}

unsigned ColourOf(const ManifestEntry& entry)
{
    if (entry.colour != 0)
    {
        return entry.colour;
    }
    const unsigned hash = HashOf(entry.path);
    return FromHsv(hash % 360, 0.45 + (hash >> 9) % 30 / 100.0, 0.62 + (hash >> 17) % 30 / 100.0, 0xFF);
}

SurfacePtr DrawPicture(const ManifestEntry& entry, LabelWriter& labels)
{
    SurfacePtr surface = NewSurface(entry.width, entry.height);
    const unsigned colour = ColourOf(entry);
    if (entry.kind == EntryKind::Grid || entry.kind == EntryKind::Rows)
    {
        // Each cell shows its sprite number; rows of a Rows sheet get their own colours, and neighbouring cells
        // alternate in shade so that a cell that is cut wrongly shows at once.
        for (const SheetCell& cell : entry.Cells())
        {
            const unsigned rowColour =
                entry.kind == EntryKind::Rows ? FromHsv((HashOf(entry.path) + cell.row * 47) % 360, 0.55, 0.85, 0xFF)
                                              : colour;
            const unsigned cellColour = Shaded(rowColour, (cell.number % 2 == 0) ? 0.8 : 1.0);
            const SDL_Rect rect{cell.x, cell.y, cell.width, cell.height};
            FillFramed(surface.get(), rect, cellColour);
            char number[16];
            SDL_snprintf(number, sizeof number, "%02d", cell.number);
            labels.DrawInCorner(surface.get(), rect, number, cellColour);
            SetAlpha(surface.get(), rect, 0xFF);
        }
        return surface;
    }
    const SDL_Rect area = entry.area.width > 0 ? SDL_Rect{entry.area.x, entry.area.y, entry.area.width, entry.area.height}
                                               : SDL_Rect{0, 0, entry.width, entry.height};
    FillFramed(surface.get(), area, colour);
    labels.DrawInCorner(surface.get(), area, StemOf(entry.path) + " " + SizeText(entry.width, entry.height), colour);
    SetAlpha(surface.get(), area, colour & 0xFF);
    return surface;
}

SurfacePtr DrawVideoPoster(const ManifestEntry& entry, LabelWriter& labels)
{
    SurfacePtr surface = NewSurface(entry.width, entry.height);
    const unsigned colour = entry.hasAlpha ? (ColourOf(entry) & 0xFFFFFF00) | 0xA0 : ColourOf(entry);
    const SDL_Rect area{0, 0, entry.width, entry.height};
    FillFramed(surface.get(), area, colour);
    // The encoder writes the frame number in the upper left corner.
    labels.DrawInCorner(surface.get(), area,
                        StemOf(entry.path) + " " + SizeText(entry.width, entry.height) + ", " +
                            std::to_string(entry.frameCount) + " frames of " + std::to_string(entry.milliseconds) +
                            " ms",
                        colour);
    return surface;
}

void SavePng(SDL_Surface* surface, const std::string& path)
{
    if (IMG_SavePNG(surface, path.c_str()) != 0)
    {
        throw QuillmereException("Couldn't write " + path + ": " + IMG_GetError());
    }
}

}

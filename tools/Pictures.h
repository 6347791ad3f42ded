// Draws the generated pictures: coloured rectangles labelled in a corner, numbered sheet cells and video posters.
#pragma once

#include "ContentManifest.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>

namespace content
{

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Labels are drawn small in one font, so that the text the game draws over a picture stays legible; the font file is
// read once per size.
class LabelWriter
{
public:
    explicit LabelWriter(std::string fontPath);
    ~LabelWriter();
    LabelWriter(const LabelWriter&) = delete;
    LabelWriter& operator=(const LabelWriter&) = delete;

    // Draws the text in small letters in the lower right corner of the rectangle, on one line when it fits, else
    // broken at its first blank onto two, else only its first word; nothing when even that does not fit.
    void DrawInCorner(SDL_Surface* target, const SDL_Rect& area, const std::string& text, unsigned colour);

private:
    TTF_Font* FontOfSize(int points);

    std::string fontPath;
    std::map<int, TTF_Font*> fonts;
};

// The picture of an Image, Grid, Rows or Metadata entry.
SurfacePtr DrawPicture(const ManifestEntry& entry, LabelWriter& labels);

// The still picture a video's frames are made from; the frame numbers are added by the encoder.
SurfacePtr DrawVideoPoster(const ManifestEntry& entry, LabelWriter& labels);

// The fill colour of an entry as 0xRRGGBBAA: the manifest's, else one derived from the path so that every picture
// differs from its neighbours.
unsigned ColourOf(const ManifestEntry& entry);

// Writes the surface as a PNG file; throws QuillmereException on failure.
void SavePng(SDL_Surface* surface, const std::string& path);

}

// Draws the generated pictures: labelled coloured rectangles, numbered sheet cells and video posters.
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

// Labels are drawn in one font at whatever size fits; the font file is read once.
class LabelWriter
{
public:
    explicit LabelWriter(std::string fontPath);
    ~LabelWriter();
    LabelWriter(const LabelWriter&) = delete;
    LabelWriter& operator=(const LabelWriter&) = delete;

    // Draws the lines centred in the rectangle, as large as fits (nothing when even the smallest size does not).
    void Draw(SDL_Surface* target, const SDL_Rect& area, const std::string& firstLine, const std::string& secondLine,
              bool darkText);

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

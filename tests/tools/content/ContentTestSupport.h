// Helpers of the content tests: reading the built archives and decoding what they hold.
#pragma once

#include "ContentManifest.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace contenttest
{

// Where the content builder wrote: the per-machine sample folder and the sample cases.
std::filesystem::path ContentDir();
std::filesystem::path CommonArchivePath();
std::filesystem::path SampleCasePath(const std::string& fileName);
std::vector<content::ManifestEntry> CommonManifest();
std::vector<content::ManifestEntry> SampleCaseManifest();

// Every entry of the zip archive by name; nullopt when the file is not a zip archive.
std::optional<std::map<std::string, std::string>> ReadArchive(const std::filesystem::path& path);

// The lower-cased name, as the game compares archive names.
std::string Lowered(std::string text);

struct DecodedPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> alpha;  // one value per pixel, row by row
    std::vector<unsigned> colours;     // 0xRRGGBB per pixel, row by row

    unsigned char AlphaAt(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    unsigned ColourAt(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};
// Decodes with SDL2_image; nullopt when the bytes are not a picture.
std::optional<DecodedPicture> DecodePicture(const std::string& bytes);

struct DecodedVideo
{
    int width = 0;
    int height = 0;
    int frameCount = 0;
    bool hasAlpha = false;
};
// Decodes every frame with FFmpeg; nullopt when the bytes are not a video.
std::optional<DecodedVideo> DecodeVideo(const std::string& bytes);

// Decodes with SDL2_mixer (which is opened on the dummy audio driver); nullopt when the bytes are not a sound.
std::optional<int> SoundMilliseconds(const std::string& bytes);
// Whether SDL2_mixer also takes the bytes as music.
bool DecodesAsMusic(const std::string& bytes);

// Whether SDL2_ttf opens the font and it has the glyphs of "Quillmere".
bool DecodesAsFont(const std::string& bytes);

}

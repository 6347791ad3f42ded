// The content manifest: every generated entry of an archive with its kind, size and the parameters that make it.
#pragma once

#include <string>
#include <vector>

namespace content
{

enum class EntryKind
{
    Font,      // a font file copied from the system's fonts
    Image,     // one labelled picture
    Grid,      // a sprite sheet of equal cells, row by row
    Rows,      // a sprite sheet of rows stacked from the top, each row its own cell size and count
    Sound,     // an Ogg Vorbis tone (sounds and both parts of music)
    Video,     // a video with numbered frames
    Metadata,  // a picture embedded in a case's "caseMetadata.xml" as Base64, not an archive entry
};

// One row of a Rows sheet: count cells of width by height, starting at x 0 and at the row's y.
struct SheetRow
{
    int y = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int count = 0;
};

// A cell of a sheet, in its sheet's pixels; number is the one drawn on it.
struct SheetCell
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int number = 0;
    int row = 0;
};

struct ManifestEntry
{
    EntryKind kind = EntryKind::Image;
    std::string path;        // the entry's name in the archive (for Metadata, the element name)
    int line = 0;            // line in the manifest, for messages
    int width = 0;           // pictures, sheets and videos
    int height = 0;
    // Fill colour as 0xRRGGBBAA; 0 means "derived from the path".
    unsigned colour = 0;
    // Pictures: the filled and labelled part; outside it the picture is transparent. Empty: the whole picture.
    SheetCell area;
    // Grid sheets.
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int cellCount = 0;
    int firstNumber = 1;     // number drawn on the first cell (the sprite names' numbering)
    // Rows sheets.
    std::vector<SheetRow> rows;
    // Sounds: one tone per pitch, each for an equal share of the duration.
    std::vector<int> pitches;
    int milliseconds = 0;    // sounds: duration; videos: duration of one frame
    // Videos.
    int frameCount = 0;
    bool hasAlpha = false;   // drawn over other pictures: encoded with an alpha channel
    bool loops = false;      // the game plays it in a loop (shown on its frames; the file itself is the same)
    // Fonts: the source file, relative to the system's font folder.
    std::string source;

    // The cells of a Grid or Rows sheet, in sprite order.
    std::vector<SheetCell> Cells() const;
};

// Reads a manifest; throws QuillmereException naming the file and line of the first fault.
std::vector<ManifestEntry> ReadManifest(const std::string& path);
std::vector<ManifestEntry> ParseManifest(const std::string& text, const std::string& nameForMessages);

// The entry's file extension is the one its kind writes (".png", ".ogg", ".mov" or ".ttf").
const char* ExtensionOf(EntryKind kind);

}

// Makes the bytes of every entry of a manifest: pictures, copied fonts, tones and videos.
#pragma once

#include "Archive.h"
#include "ContentManifest.h"
#include "Media.h"

#include <string>
#include <vector>

namespace content
{

struct BuildSettings
{
    std::string fontFolder;     // the system's font folder, ending in "/"
    std::string labelFontPath;  // the font labels and frame numbers are drawn in
    Programs programs;
};

// Writes every entry into the work folder (ending in "/") under its own name and returns the bytes by name;
// Metadata pictures come back under their element names. Input files read (fonts) are added to inputs.
ArchiveEntries MakeEntries(const std::vector<ManifestEntry>& entries, const std::string& workFolder,
                           const BuildSettings& settings, std::vector<std::string>& inputs);

}

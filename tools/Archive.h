// Writes zip archives from named byte strings, the same bytes for the same input.
#pragma once

#include <map>
#include <string>

namespace content
{

// Entry name to its bytes; names use "/" as the archive format requires.
using ArchiveEntries = std::map<std::string, std::string>;

// Builds the archive in memory and writes it atomically; throws QuillmereException on failure.
void WriteArchive(const std::string& path, const ArchiveEntries& entries);

}

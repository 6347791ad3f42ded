// The save-game file: writing the case in play with its name, timestamp and screenshot, and reading a save back,
// checked whole against the case before any of it is applied.
#pragma once

#include "foundation/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Case;
class CaseArea;
class XmlReader;
class XmlWriter;

// A save that has been read and checked, waiting to be applied.
class PendingSave
{
public:
    // Reads the file from disk (never from a case archive, within the bounds of SaveGame::ReadSaveFileText), checks
    // its "Case" element against the case and its "CaseMetadata" as the lists read it. Throws QuillmereException
    // with a message naming what is wrong: a section held twice, a boolean other than "true" or "false", an id the
    // case does not have among them.
    PendingSave(const std::string& filePath, const Case& checkedCase);
    ~PendingSave();
    PendingSave(const PendingSave&) = delete;
    PendingSave& operator=(const PendingSave&) = delete;

    // Lets the managers and the saved area read their elements, in the order the location needs them (the partner
    // before the location builds the partner's character). Returns the area that becomes current.
    CaseArea* ApplyTo(Case& targetCase);

    const std::string& GetFilePath() const { return filePath; }

private:
    std::string filePath;
    std::unique_ptr<XmlReader> reader;
};

namespace SaveGame
{

// The autosave's file name in the case's save folder.
inline constexpr const char* AutosaveFileName = "00000000-0000-0000-0000-000000000000.sav";
inline constexpr const char* AutosaveName = "Autosave";
inline constexpr int ScreenshotWidth = 246;
inline constexpr int ScreenshotHeight = 138;
// A real save is a few hundred kilobytes at most (the screenshot is most of it); anything larger is not read.
inline constexpr std::size_t MaximumSaveFileSize = gSaveDocumentLimits.maxBytes;

// The bytes of a save file on disk. Only a regular file of at most MaximumSaveFileSize is read, and it is opened
// without blocking: a pipe or a device under a save's name is refused at once. Throws QuillmereException naming the
// file and what is wrong ("Couldn't load <path>" when it is missing or unreadable).
std::string ReadSaveFileText(const std::string& filePath);

// Seconds since 1970-01-01 00:00 UTC. Tests install their own source; null restores the system clock.
using TimestampSource = int64_t (*)();
void SetTimestampSource(TimestampSource source);
int64_t CurrentTimestamp();

// Writes "Case" and "CaseMetadata" of a save of the case in play; the current area must have a current location.
void Write(Case& savedCase, XmlWriter& writer, const std::string& saveName, const std::vector<uint8_t>& screenshot);

// The area drawn by DrawForScreenshot in thumbnail mode, read back and encoded as PNG; empty without a renderer or
// an area, or when encoding fails. Main thread.
std::vector<uint8_t> TakeScreenshot(CaseArea* area);

// What the save and load screens list of a save.
struct Metadata
{
    std::string saveName;
    int64_t timestamp = 0;
};
// Reads "SaveName" and "Timestamp" of the save file on disk ("Screenshot" is read by XmlReader::ReadPngElement);
// throws QuillmereException when they are missing or malformed.
Metadata ReadMetadata(const std::string& filePath);
// The same two elements from a reader that has "CaseMetadata" open, where it leaves the reader; the timestamp as
// all of its 64 bits.
Metadata ReadMetadata(XmlReader& reader);

}

// The one reader of a case archive's "caseMetadata.xml", shared by the signature check and the case lists,
// and the scoped opening of a case file that reading it needs.
#pragma once

#include "foundation/Image.h"
#include "foundation/Version.h"

#include <memory>
#include <string>

class ResourceLoader;
class XmlReader;

namespace FileFunctions
{

// Opens a case file as the resource loader's case archive for its lifetime and puts the previous archive back
// however the scope ends. A file that does not open leaves the previous archive in place untouched.
class TemporaryCaseArchive
{
public:
    TemporaryCaseArchive(ResourceLoader& loader, const std::string& caseFilePath);
    ~TemporaryCaseArchive();
    TemporaryCaseArchive(const TemporaryCaseArchive&) = delete;
    TemporaryCaseArchive& operator=(const TemporaryCaseArchive&) = delete;

    bool IsOpen() const { return isOpen; }

private:
    ResourceLoader& loader;
    bool isOpen;
};

// Parses "caseMetadata.xml" from the bytes of the resource loader's open case archive, never through a path that
// could fall back to a file on disk when the archive lacks it ("common.dat" holds no case files). The reader is left
// on the root "CaseMetadata". Throws QuillmereException when the entry is missing or malformed or its root is not
// "CaseMetadata".
std::unique_ptr<XmlReader> OpenCaseMetadata(ResourceLoader& loader);

// What the lists keep of a case: the version it needs, its title and text. Its pictures are read apart, only while
// the case is shown large, so that a list of many cases holds no decoded picture per row.
struct CaseMetadata
{
    Version requiredVersion;
    std::string title;
    std::string description;
};

// The pictures of a case for its completion state.
struct CaseMetadataPictures
{
    std::unique_ptr<Image> image;
    std::unique_ptr<Image> fullSizeImage;  // null when the archive has none
};

// The version a case needs when its metadata names none.
extern const Version gAbsentRequiredVersion;

// Reads the metadata of the open case archive in its fixed order (picture, full-size picture, "RequiredVersion",
// "Title", "Description"), the pictures "After" or "Before" completion only looked for, not decoded. Throws
// QuillmereException naming what is wrong: the entry missing or malformed, a required element missing.
CaseMetadata ReadCaseMetadata(ResourceLoader& loader, bool isCompleted);

// Decodes the pictures "After" or "Before" completion of the open case archive. Throws QuillmereException naming what
// is wrong: the entry missing or malformed, the picture missing, a picture that does not decode.
CaseMetadataPictures ReadCaseMetadataPictures(ResourceLoader& loader, bool isCompleted);

// The one check that the open case archive's metadata holds all that the case lists read, whether they show the case
// as completed or not: installation refuses a case that fails it, as the lists would leave it out for ever. Throws
// QuillmereException as ReadCaseMetadata does.
void ValidateCaseMetadata(ResourceLoader& loader);

}

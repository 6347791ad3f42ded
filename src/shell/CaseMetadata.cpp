// Reading "caseMetadata.xml" from the open case archive.
#include "shell/CaseMetadata.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"

#include <optional>
#include <string>

namespace FileFunctions
{

// Reads the metadata document out of whichever case archive the loader has open, in two separate
// passes: one for version and texts, one for decoded pictures. Each pass parses the document anew
// and asks for its elements in a fixed order. A QuillmereException raised while an element is read
// leaves here with that element's name in front. To read a case other than the open one, a
// TemporaryCaseArchive must be alive, and open, around these calls.
const Version gAbsentRequiredVersion(0, 9, 0);

namespace
{

// A picture element of the metadata, which must decode.
std::unique_ptr<Image> ReadPicture(XmlReader& reader, const char* name)
{
    std::unique_ptr<Image> image = reader.ReadPngElement(name);
    // An image of zero width counts as a failure just as null does, so callers get either a usable
    // picture or an exception.
    if (image == nullptr || image->GetWidth() == 0)
    {
        throw QuillmereException("The picture does not decode.");
    }
    return image;
}

// Runs one read of the metadata, naming its element in the error it raises.
template <typename Read>
auto ReadNamed(const char* name, Read&& read)
{
    try
    {
        return read();
    }
    catch (const QuillmereException& e)
    {
        // A failure in the title thus reads: caseMetadata.xml, "Title": and then the first
        // message. Exceptions of other types pass through unchanged.
        throw QuillmereException(std::string("caseMetadata.xml, \"") + name + "\": " + e.what());
    }
}

}

TemporaryCaseArchive::TemporaryCaseArchive(ResourceLoader& loader, const std::string& caseFilePath)
    : loader(loader), isOpen(loader.TemporarilyLoadCase(caseFilePath))
{
}

TemporaryCaseArchive::~TemporaryCaseArchive()
{
    // Undo only what the constructor did: after a failed open the previous archive is still the
    // current one.
    if (isOpen)
    {
        loader.UnloadTemporaryCase();
    }
}

std::unique_ptr<XmlReader> OpenCaseMetadata(ResourceLoader& loader)
{
    const std::optional<FileBytes> metadata = loader.ReadFile("caseMetadata.xml");
    if (!metadata)
    {
        throw QuillmereException("The case has no caseMetadata.xml.");
    }
    auto reader = std::make_unique<XmlReader>();
    ReadNamed("CaseMetadata", [&] {
        // The size is passed explicitly, so the text does not depend on a terminating zero after
        // the bytes.
        reader->ParseXmlContent(std::string(reinterpret_cast<const char*>(metadata->data.get()), metadata->size),
                                gCaseMetadataDocumentLimits);
        reader->StartElement("CaseMetadata");
    });
    return reader;
}

namespace
{

const char* PictureName(bool isCompleted)
{
    return isCompleted ? "ImageAfterCompletion" : "ImageBeforeCompletion";
}

const char* FullSizePictureName(bool isCompleted)
{
    return isCompleted ? "ImageAfterCompletionFullSize" : "ImageBeforeCompletionFullSize";
}

}

CaseMetadata ReadCaseMetadata(ResourceLoader& loader, bool isCompleted)
{
    const std::unique_ptr<XmlReader> reader = OpenCaseMetadata(loader);
    CaseMetadata metadata;
    const char* imageName = PictureName(isCompleted);
    // Required as when it is decoded, so that a list shows no case whose picture is missing.
    ReadNamed(imageName, [&] {
        reader->StartElement(imageName);
        reader->EndElement();
    });
    metadata.requiredVersion = gAbsentRequiredVersion;
    // Asked first because this element is optional, and starting one that is missing would throw.
    if (reader->ElementExists("RequiredVersion"))
    {
        metadata.requiredVersion = ReadNamed("RequiredVersion", [&] {
            reader->StartElement("RequiredVersion");
            // The version is taken while its element is still open, so this stays before
            // EndElement.
            const Version version(reader.get());
            reader->EndElement();
            return version;
        });
    }
    metadata.title = ReadNamed("Title", [&] { return reader->ReadTextElement("Title"); });
    metadata.description = ReadNamed("Description", [&] { return reader->ReadTextElement("Description"); });
    return metadata;
}

CaseMetadataPictures ReadCaseMetadataPictures(ResourceLoader& loader, bool isCompleted)
{
    const std::unique_ptr<XmlReader> reader = OpenCaseMetadata(loader);
    CaseMetadataPictures pictures;
    const char* imageName = PictureName(isCompleted);
    const char* fullSizeName = FullSizePictureName(isCompleted);
    pictures.image = ReadNamed(imageName, [&] { return ReadPicture(*reader, imageName); });
    // Absence is fine and leaves the pointer null, but a full-size picture that is present must
    // decode or the whole read fails.
    if (reader->ElementExists(fullSizeName))
    {
        pictures.fullSizeImage = ReadNamed(fullSizeName, [&] { return ReadPicture(*reader, fullSizeName); });
    }
    return pictures;
}

void ValidateCaseMetadata(ResourceLoader& loader)
{
    // The lists' own reader is the check, so that what installs and what lists cannot drift apart.
    for (const bool isCompleted : {false, true})
    {
        // The result is dropped; only the exception matters. The first round looks for the
        // "Before" picture, the second for the "After" one.
        ReadCaseMetadata(loader, isCompleted);
    }
}

}

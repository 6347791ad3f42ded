// Reading "caseMetadata.xml" from the open case archive.
#include "shell/CaseMetadata.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "foundation/XmlReader.h"

#include <optional>
#include <string>

namespace FileFunctions
{

TemporaryCaseArchive::TemporaryCaseArchive(ResourceLoader& loader, const std::string& caseFilePath)
    : loader(loader), isOpen(loader.TemporarilyLoadCase(caseFilePath))
{
}

TemporaryCaseArchive::~TemporaryCaseArchive()
{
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
    reader->ParseXmlContent(std::string(reinterpret_cast<const char*>(metadata->data.get()), metadata->size));
    reader->StartElement("CaseMetadata");
    return reader;
}

}

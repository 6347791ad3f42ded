// Arbitrary bytes as the "caseMetadata.xml" of a case archive: installed as the command line installs a case,
// checked for its signature and read as the case lists read it.
#include "FuzzSupport.h"

#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "shell/CaseInstallation.h"
#include "shell/CaseMetadata.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::UseTemporaryFolders();
    const fuzzsupport::ScratchFile archive(nullptr, 0);
    const std::string metadata(reinterpret_cast<const char*>(data), size);
    if (archive.Path().empty() ||
        !fuzzsupport::WriteZipArchive(archive.Path(), {{"case.xml", "<Case />"}, {"caseMetadata.xml", metadata}}))
    {
        return 0;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    std::string uuid;
    if (FileFunctions::ValidateCaseFile(archive.Path(), uuid))
    {
        loader->UnloadCase();
    }
    FileFunctions::VerifyCaseSignature(archive.Path(), false);
    gCaseSignatureValidByPath.clear();
    const FileFunctions::TemporaryCaseArchive open(*loader, archive.Path());
    if (open.IsOpen())
    {
        for (const bool isCompleted : {false, true})
        {
            try
            {
                FileFunctions::ReadCaseMetadata(*loader, isCompleted);
            }
            catch (const QuillmereException&)
            {
            }
        }
    }
    return 0;
}

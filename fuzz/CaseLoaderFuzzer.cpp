// Arbitrary bytes as the "case.xml" of a case archive, loaded whole through Case::LoadFromXml on the headless
// display with every content reader registered, then reset and destroyed as the game would.
#include "FuzzSupport.h"

#include "case/Case.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::SetUpHeadlessGame();
    const fuzzsupport::ScratchFile archive(nullptr, 0);
    if (archive.Path().empty() ||
        !fuzzsupport::WriteZipArchive(archive.Path(),
                                      {{"case.xml", std::string(reinterpret_cast<const char*>(data), size)}}))
    {
        return 0;
    }
    ResourceLoader* loader = ResourceLoader::GetInstance();
    if (!loader->LoadCachedCase(archive.Path()))
    {
        return 0;
    }
    try
    {
        Case::LoadFromXml(archive.Path());
        Case::GetInstance()->Reset();
    }
    catch (const QuillmereException&)
    {
        // A case that does not load is reported to the player; nothing more to check here.
    }
    Case::DeleteInstance();
    fuzzsupport::RunResourceSteps();
    loader->UnloadCase();
    return 0;
}

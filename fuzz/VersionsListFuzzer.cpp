// Arbitrary bytes as the versions list of the update server, read as the update check and the updater read it.
#include "foundation/QuillmereException.h"
#include "foundation/Version.h"
#include "updater/VersionsList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string list(reinterpret_cast<const char*>(data), size);
    // The oldest installed version reads every entry; a middle one stops part way.
    for (const Version& installed : {Version(0, 0, 0), Version(1, 0, 1)})
    {
        for (const VersionsListDetail detail : {VersionsListDetail::ActionsAndSizes, VersionsListDetail::EveryField})
        {
            try
            {
                ReadVersionsList(list, installed, detail);
            }
            catch (const QuillmereException&)
            {
            }
        }
    }
    return 0;
}

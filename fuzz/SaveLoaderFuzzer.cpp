// Arbitrary bytes as a save game of the sample case in play: checked and applied as the load screen does, and read as
// the save lists read it.
#include "FuzzSupport.h"

#include "case/Case.h"
#include "case/SaveGame.h"
#include "foundation/Image.h"
#include "foundation/QuillmereException.h"
#include "foundation/ResourceLoader.h"
#include "screens/SelectionScreen.h"
#include "ui/Selector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// The sample case, loaded and started once: every input is a save of it.
void StartSampleCase()
{
    static const bool started = [] {
        fuzzsupport::SetUpHeadlessGame();
        const std::string sample = fuzzsupport::SampleCasePath();
        if (!ResourceLoader::GetInstance()->LoadCachedCase(sample))
        {
            std::abort();
        }
        Case::LoadFromXml(sample);
        Case::GetInstance()->Reset();
        Case::GetInstance()->Start();
        fuzzsupport::RunResourceSteps();
        return true;
    }();
    (void)started;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartSampleCase();
    const fuzzsupport::ScratchFile save(data, size);
    if (save.Path().empty())
    {
        return 0;
    }
    Case* played = Case::GetInstance();
    // A refused save is reported with its message; an accepted one is in play from now on.
    played->LoadFromSaveFile(save.Path());
    if (played->AreSpritesQueued())
    {
        played->StartLoadingSprites();
    }
    fuzzsupport::RunResourceSteps();
    played->ClearSpritesRequested();
    try
    {
        SaveGame::ReadMetadata(save.Path());
    }
    catch (const QuillmereException&)
    {
    }
    try
    {
        ReadSaveLoadSelectorItem(save.Path());
    }
    catch (const QuillmereException&)
    {
    }
    return 0;
}

// The fuzz targets' headless game: the shared display, the content readers and the sample case.
#include "FuzzSupport.h"

#include "HeadlessDisplay.h"
#include "conversation/ContentRegistration.h"
#include "field/ContentRegistration.h"
#include "foundation/ResourceLoader.h"

#include <cstdlib>

namespace fuzzsupport
{

// Starts the game on SDL's dummy drivers, once per process, and drains the resource loader on
// request. The SDL variables come before the display, which needs them at start-up; values already
// in the environment are kept.
void SetUpHeadlessGame()
{
    static const bool done = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        UseTemporaryFolders();
        testsupport::HeadlessDisplay::Get();
        RegisterConversationContent();
        RegisterFieldContent();
        return true;
    }();
    (void)done;
}

std::string SampleCasePath()
{
    return QUILLMERE_SAMPLE_CASE;
}

void RunResourceSteps()
{
    ResourceLoader* loader = ResourceLoader::GetInstance();
    loader->FlushSteps();
    // Asked again after each step, so steps that become ready meanwhile run too.
    while (loader->HasReadySteps())
    {
        loader->RunOneStep();
    }
    testsupport::HeadlessDisplay::Get().FinishTextures();
}

}

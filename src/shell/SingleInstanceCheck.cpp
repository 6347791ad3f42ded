// The single-instance check over the platform's claim, and the window raise it leads to.
#include "shell/SingleInstanceCheck.h"

#include "foundation/Display.h"
#include "platform/SingleInstance.h"
#include "shell/ProgramEntry.h"

#include <SDL.h>

#include <memory>

namespace
{
std::unique_ptr<platform::SingleInstance> gInstanceClaim;
}

bool IsAnotherInstanceRunning()
{
    platform::SingleInstance::ClaimResult result = platform::SingleInstance::Claim(gWindowTitle);
    if (result.outcome == platform::SingleInstance::Outcome::HeldByAnother)
    {
        // The holder restores and raises its own window when it polls the request.
        platform::SendRaiseRequest(gWindowTitle);
        return true;
    }
    // Unavailable: the game starts without the check rather than not at all.
    gInstanceClaim = std::move(result.claim);
    return false;
}

void RaiseWindowOnRequest()
{
    if (gInstanceClaim != nullptr && gInstanceClaim->TakeRaiseRequest() && gWindow != nullptr)
    {
        SDL_RestoreWindow(gWindow);
        SDL_RaiseWindow(gWindow);
    }
}

void ReleaseInstance()
{
    gInstanceClaim.reset();
}

// SDL's tick counter behind the clock, with the fake that tests install.
#include "foundation/Clock.h"

#include <SDL.h>

namespace Clock
{

namespace
{
std::atomic<ScopedFakeClock*> gFakeClock{nullptr};
}

uint64_t GetTicks()
{
    if (ScopedFakeClock* fake = gFakeClock.load())
    {
        return fake->Now();
    }
    return SDL_GetTicks64();
}

ScopedFakeClock::ScopedFakeClock(uint64_t startTicks) : now(startTicks)
{
    gFakeClock.store(this);
}

ScopedFakeClock::~ScopedFakeClock()
{
    gFakeClock.store(nullptr);
}

}

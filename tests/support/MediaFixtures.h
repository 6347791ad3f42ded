// Paths of the tones and videos that the build makes for the media tests (QUILLMERE_MEDIA_FIXTURES names their
// folder), and a wait on the mixer's progress.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace mediafixtures
{

inline std::string Path(const std::string& name)
{
    return std::string(QUILLMERE_MEDIA_FIXTURES) + name;
}

// Polls until the condition holds; false after the time-out. Used only where the audio device's own thread must
// make progress, never to measure time.
template <typename Condition>
bool WaitUntil(Condition condition, uint32_t timeoutMs = 10000)
{
    const uint64_t end = SDL_GetTicks64() + timeoutMs;
    while (!condition())
    {
        if (SDL_GetTicks64() > end)
        {
            return false;
        }
        SDL_Delay(5);
    }
    return true;
}

}

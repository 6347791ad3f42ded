// Owning pointers for SDL's surfaces and memory streams.
#pragma once

#include <SDL.h>

#include <memory>

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct RWopsDeleter
{
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
using RWopsPointer = std::unique_ptr<SDL_RWops, RWopsDeleter>;

// Preloaded into a program that the process-pair start-up benchmark starts: when the program presents its first
// frame, it writes to the file named by QUILLMERE_FIRST_FRAME_FILE the monotonic times of the program's first
// SDL_Init, its window and its renderer and of that frame, and a sum of the frame's pixels, then ends the process.
// The same probe goes into the game and the bare SDL program, so both are measured alike.
#include <SDL.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

int64_t gInitNanoseconds = 0;
int64_t gWindowNanoseconds = 0;
int64_t gRendererNanoseconds = 0;

int64_t Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// FNV-1a over the frame's pixels as the renderer reads them back; 0 when they cannot be read.
uint64_t FrameSum(SDL_Renderer* renderer)
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0)
    {
        return 0;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
    {
        return 0;
    }
    uint64_t sum = 1469598103934665603ULL;
    for (const uint32_t pixel : pixels)
    {
        sum = (sum ^ pixel) * 1099511628211ULL;
    }
    return sum;
}

}

extern "C" int SDL_Init(Uint32 flags)
{
    if (gInitNanoseconds == 0)
    {
        gInitNanoseconds = Now();
    }
    return Real<int (*)(Uint32)>("SDL_Init")(flags);
}

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    SDL_Window* window =
        Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow")(title, x, y, w, h, flags);
    if (window != nullptr && gWindowNanoseconds == 0)
    {
        gWindowNanoseconds = Now();
    }
    return window;
}

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    SDL_Renderer* renderer = Real<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer")(window, index, flags);
    if (renderer != nullptr && gRendererNanoseconds == 0)
    {
        gRendererNanoseconds = Now();
    }
    return renderer;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    // The frame is whole when it is presented; reading it back is left out of the time.
    const int64_t presented = Now();
    const uint64_t sum = FrameSum(renderer);
    Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent")(renderer);
    if (const char* path = std::getenv("QUILLMERE_FIRST_FRAME_FILE"))
    {
        if (std::FILE* file = std::fopen(path, "w"))
        {
            std::fprintf(file, "%lld %lld %lld %lld %llu\n", static_cast<long long>(gInitNanoseconds),
                         static_cast<long long>(gWindowNanoseconds), static_cast<long long>(gRendererNanoseconds),
                         static_cast<long long>(presented), static_cast<unsigned long long>(sum));
            std::fclose(file);
        }
    }
    // Nothing after the first frame is measured: the process ends here, without its shut-down.
    _exit(0);
}

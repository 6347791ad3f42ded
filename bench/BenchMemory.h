// The peak resident memory of one stretch of a benchmark, read from the kernel, so that memory the libraries take
// with malloc or mmap counts as much as the project's own.
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchmemory
{

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline double StatusBytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
    {
        return 0;
    }
    char line[256];
    double bytes = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr)
    {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
        {
            bytes = std::strtod(line + length + 1, nullptr) * 1024;
            break;
        }
    }
    std::fclose(status);
    return bytes;
}

// From its making to Peak(): the highest resident memory reached, and how far above the start it went. What earlier
// stretches freed is handed back to the system first, so that it is not counted again as already resident.
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim(0);
        if (std::FILE* clear = std::fopen("/proc/self/clear_refs", "w"))
        {
            // "5" sets the peak back to the current resident size.
            std::fputs("5", clear);
            std::fclose(clear);
        }
        start = StatusBytes("VmRSS");
    }

    double PeakBytes() const { return StatusBytes("VmHWM"); }
    double GrowthBytes() const { return PeakBytes() - start; }

private:
    double start = 0;
};

}

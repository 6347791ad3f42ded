// The one clock of the system: milliseconds since start-up, replaceable so that tests feed time instead of sleeping.
#pragma once

#include <atomic>
#include <cstdint>

namespace Clock
{

// Milliseconds from SDL's tick counter, or from the fake clock while one is installed. Any thread.
uint64_t GetTicks();

// Installs itself as the time source while it lives; time stands still until the test moves it.
class ScopedFakeClock
{
public:
    explicit ScopedFakeClock(uint64_t startTicks = 0);
    ~ScopedFakeClock();
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Set(uint64_t ticks) { now.store(ticks); }
    void Advance(uint64_t milliseconds) { now.fetch_add(milliseconds); }
    uint64_t Now() const { return now.load(); }

private:
    std::atomic<uint64_t> now;
};

}

// The fake clock replaces SDL's ticks only while it lives.
#include "foundation/Clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, FakeClockStandsInWhileItLives)
{
    {
        Clock::ScopedFakeClock fake(1000);
        EXPECT_EQ(Clock::GetTicks(), 1000u);
        fake.Advance(251);
        EXPECT_EQ(Clock::GetTicks(), 1251u);
        fake.Set(5);
        EXPECT_EQ(Clock::GetTicks(), 5u);
    }
    const uint64_t first = Clock::GetTicks();
    EXPECT_GE(Clock::GetTicks(), first);
}

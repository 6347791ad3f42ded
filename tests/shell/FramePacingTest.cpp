// The frame pacing table: waits with the carried fraction, late frames and the elapsed time between frames.
#include "shell/FramePacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct PacingCase
{
    const char* name;
    double framerate;
    std::vector<double> timeSpent;          // work of each frame in turn, in milliseconds
    std::vector<uint32_t> expectedWaits;    // the wait after each frame
};

const PacingCase pacingCases[] = {
    {"three 5 ms frames at 60 add up to 50 ms", 60.0, {5, 5, 5}, {11, 12, 12}},
    {"six 5 ms frames at 60 add up to 100 ms", 60.0, {5, 5, 5, 5, 5, 5}, {11, 12, 12, 11, 12, 12}},
    {"a late frame waits 1 ms", 60.0, {20}, {1}},
    {"a frame using exactly the budget is late", 50.0, {20}, {1}},
    {"a late frame keeps the carried fraction", 60.0, {5, 30, 5}, {11, 1, 12}},
    {"half milliseconds are paid back every second frame", 50.0, {5, 5.5, 5.5}, {15, 14, 15}},
    {"zero rate always waits 1 ms", 0.0, {0, 5}, {1, 1}},
    {"negative rate always waits 1 ms", -60.0, {0}, {1}},
    {"an idle frame at 30 waits the whole budget", 30.0, {0, 0, 0}, {33, 33, 34}},
};

TEST(FramePacingTest, WaitsCarryTheFractionalMilliseconds)
{
    for (const PacingCase& c : pacingCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.timeSpent.size(), c.expectedWaits.size());
        double carried = 0.0;
        for (size_t i = 0; i < c.timeSpent.size(); ++i)
        {
            const FramePacing::FrameWait wait = FramePacing::ComputeFrameWait(c.framerate, c.timeSpent[i], carried);
            EXPECT_EQ(wait.waitMilliseconds, c.expectedWaits[i]) << "frame " << i;
            EXPECT_GE(wait.carriedFraction, 0.0);
            EXPECT_LT(wait.carriedFraction, 1.0);
            carried = wait.carriedFraction;
        }
    }
}

struct ElapsedCase
{
    double previousStart;
    double start;
    int expected;
};

const ElapsedCase elapsedCases[] = {
    {-1.0, 1234.0, 0},      // first frame
    {1000.0, 1016.0, 16},
    {1000.0, 1021.0, 21},   // a 20 ms frame followed by its 1 ms wait
    {0.0, 0.0, 0},
    {4294967295.0, 4294967312.0, 17},  // past the 32-bit tick range
};

TEST(FramePacingTest, ElapsedTimeIsTheTruncatedDifferenceOfFrameStarts)
{
    for (const ElapsedCase& c : elapsedCases)
    {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(FramePacing::ElapsedMilliseconds(c.previousStart, c.start), c.expected);
    }
}

}

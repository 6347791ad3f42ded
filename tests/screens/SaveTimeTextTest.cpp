// The time text of a save row on the load and save screens, in a fixed time zone.
#include "screens/SelectionScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

// Fixed timestamps give fixed texts only in a known zone, so each test starts in UTC and the TZ
// found before it is put back afterwards, which lets a test set another zone itself.
class SaveTimeTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        hadZone = zone != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv.
        previousZone = hadZone ? zone : "";
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void TearDown() override
    {
        if (hadZone)
        {
            setenv("TZ", previousZone.c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        tzset();
    }

    bool hadZone = false;
    std::string previousZone;
};

TEST_F(SaveTimeTextTest, TimesAreWrittenWithoutALeadingZeroOnTheHour)
{
    // Midnight and noon both show as 12: 0 is 00:00 and gives 12:00 AM, while 15:07 gives 3:07 PM.
    const struct
    {
        int64_t timestamp;
        const char* text;
    } cases[] = {
        {1393772820, "Save made 3:07 PM, March 02, 2014."},
        {1393751100, "Save made 9:05 AM, March 02, 2014."},
        {1393757940, "Save made 10:59 AM, March 02, 2014."},
        {1609374600, "Save made 12:30 AM, December 31, 2020."},
        {931953600, "Save made 12:00 PM, July 14, 1999."},
        {0, "Save made 12:00 AM, January 01, 1970."},
    };
    for (const auto& row : cases)
    {
        EXPECT_EQ(FormatSaveTime(row.timestamp), row.text) << row.timestamp;
    }
}

TEST_F(SaveTimeTextTest, TheTimeZoneDecidesTheClockShown)
{
    // Five hours behind UTC with no daylight saving, so 15:07 becomes 10:07.
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(FormatSaveTime(1393772820), "Save made 10:07 AM, March 02, 2014.");
}

}

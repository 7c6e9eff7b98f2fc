/*
 * Compares the strings of HudText's static formatters with fixed expected text, so no scene or
 * runtime is needed and the tests share no state. The two clocks differ in form: 65.43 s reads
 * 01:05.43 as a record and 1:05:4 on the race clock.
 */
#include "scenes/HudText.h"

#include <gtest/gtest.h>

TEST(HudText, RecordTimeRoundsToMillisecondsAndShowsHundredths)
{
    struct Case
    {
        float seconds;
        const char* shown;
    };
    // After rounding to the millisecond the hundredths are cut, not rounded: 65.437 s is 65437 ms
    // and shows .43, and 59.999 s stays below the minute.
    const Case cases[] = {
        {65.437f, "01:05.43"},
        {0.0f, "00:00.00"},
        {59.999f, "00:59.99"},
        // Rounded to the millisecond first: 9.77 ms is 10 ms, one hundredth.
        {0.009765625f, "00:00.01"},
        {3599.99f, "59:59.99"},
        {3661.5f, "01:01.50"}, // an hour or more loses its hours
        {-1.5f, "-00:01.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HudText::RecordTime(c.seconds), c.shown) << c.seconds;
    EXPECT_EQ(HudText::RecordTimeFromHundredths(6543), "01:05.43");
    EXPECT_EQ(HudText::RecordTimeFromHundredths(6543), HudText::RecordTime(65.43f));
}

TEST(HudText, RaceClockShowsMinutesSecondsAndTenths)
{
    EXPECT_EQ(HudText::RaceClock(65.43f), "1:05:4");
    EXPECT_EQ(HudText::RaceClock(0.0f), "0:00:0");
    // Tenths are cut as well: rounding 59.99 would give 1:00:0.
    EXPECT_EQ(HudText::RaceClock(59.99f), "0:59:9");
    EXPECT_EQ(HudText::RaceClock(754.2f), "12:34:2");
}

TEST(HudText, MoneyGroupsThousandsWithCommasAndPadsToTwoDigits)
{
    EXPECT_EQ(HudText::Money(1250), "$1,250");
    EXPECT_EQ(HudText::Money(1234567), "$1,234,567");
    EXPECT_EQ(HudText::Money(100), "$100");
    EXPECT_EQ(HudText::Money(5), "$05");
    EXPECT_EQ(HudText::Money(0), "$00");
    EXPECT_EQ(HudText::Money(-1250), "-$1,250");
    EXPECT_EQ(HudText::Whole(1250), "1250");
}

TEST(HudText, DateIsMonthFirstWithTwelveHourClock)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 7;
    t.tm_hour = 19;
    t.tm_min = 5;
    EXPECT_EQ(HudText::DateTime(t), "12/07/2026 7:05 PM");
    t.tm_hour = 0;
    EXPECT_EQ(HudText::DateTime(t), "12/07/2026 12:05 AM");
    t.tm_hour = 12;
    EXPECT_EQ(HudText::DateTime(t), "12/07/2026 12:05 PM");
    EXPECT_EQ(HudText::TwoDecimals(12.3f), "12.30");
}

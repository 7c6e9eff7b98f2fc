/*
 * Checks the conversion between calendar fields and tick counts, whole-day arithmetic on ticks,
 * and the replaceable clock. Tick 0 is midnight on 1 January of year 1, and the expected counts
 * are absolute numbers, so a shifted origin or a wrong leap year shows up directly. Day
 * differences are measured in elapsed time, not in changed dates.
 */
#include "platform/core/Ticks.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace engine;

TEST(TicksTest, CalendarFieldsConvertBothWays)
{
    struct Case
    {
        CalendarTime time;
        Ticks ticks;
        // Counted from Sunday as 0, so Thursday 1 January 1970 gives 4.
        int dayOfWeek;
    };
    const Case cases[] = {
        {{1, 1, 1, 0, 0, 0, 0}, 0, 1},
        {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000, 4},
        {{2000, 1, 1, 0, 0, 0, 0}, 630822816000000000, 6},
        {{2000, 2, 29, 23, 59, 59, 999},
         630822816000000000 + 59 * kTicksPerDay + kTicksPerDay - kTicksPerMillisecond,
         2},
        {{2026, 12, 27, 15, 2, 9, 250}, 639339805292500000, 0},
        {{9999, 12, 31, 23, 59, 59, 999}, 3155378975999990000, 5},
    };
    for (const auto& c : cases) {
        // Starts at -1 because the first row expects 0, which an untouched zero would match.
        Ticks t = -1;
        ASSERT_TRUE(ticksFromCalendar(c.time, t)) << c.time.year;
        EXPECT_EQ(t, c.ticks) << c.time.year;
        const CalendarTime back = calendarFromTicks(c.ticks);
        EXPECT_EQ(back.year, c.time.year);
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.day, c.time.day);
        EXPECT_EQ(back.hour, c.time.hour);
        EXPECT_EQ(back.minute, c.time.minute);
        EXPECT_EQ(back.second, c.time.second);
        EXPECT_EQ(back.millisecond, c.time.millisecond);
        EXPECT_EQ(back.dayOfWeek, c.dayOfWeek) << c.time.year;
    }
}

TEST(TicksTest, ImpossibleCalendarFieldsAreRefused)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 has one, as checked
    // at the end.
    const CalendarTime bad[] = {
        {2025, 2, 29}, {1900, 2, 29},    {2024, 13, 1},       {2024, 0, 1},  {0, 1, 1},
        {2024, 4, 31}, {2024, 1, 1, 24}, {2024, 1, 1, 0, 60}, {10000, 1, 1},
    };
    for (const auto& c : bad) {
        Ticks t = 5;
        EXPECT_FALSE(ticksFromCalendar(c, t)) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(t, 5);
    }
    Ticks leap = 0;
    EXPECT_TRUE(ticksFromCalendar({2000, 2, 29}, leap));
}

TEST(TicksTest, DayArithmetic)
{
    Ticks evening = 0;
    Ticks nextMorning = 0;
    ASSERT_TRUE(ticksFromCalendar({2026, 12, 31, 23, 30}, evening));
    ASSERT_TRUE(ticksFromCalendar({2027, 1, 1, 0, 5}, nextMorning));
    EXPECT_EQ(calendarFromTicks(datePart(evening)).hour, 0);
    EXPECT_EQ(addDays(datePart(evening), 1), datePart(nextMorning));
    // Only 35 minutes pass although the date changes, so this is 0 days. The reversed call also
    // gives 0 and not -1: part days are dropped towards zero.
    EXPECT_EQ(wholeDaysBetween(evening, nextMorning), 0);
    EXPECT_EQ(wholeDaysBetween(evening, addDays(nextMorning, 2)), 2);
    EXPECT_EQ(wholeDaysBetween(nextMorning, evening), 0);
    EXPECT_EQ(wholeDaysBetween(addDays(evening, 3), evening), -3);
}

TEST(TicksTest, ClockReadsLocalTimeUnlessATestClockIsSet)
{
    setClockForTests([] { return Ticks{630822816000000000}; });
    EXPECT_EQ(ticksNow(), 630822816000000000);
    // An empty function puts the system clock back, which the rest of this test needs.
    setClockForTests({});

    // The system clock answers local wall time: compare with the C library's view of the same moment.
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    Ticks expected = 0;
    ASSERT_TRUE(ticksFromCalendar(
        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec}, expected));
    // A minute of slack covers the dropped fraction of a second and the time between the two
    // readings.
    EXPECT_NEAR(static_cast<double>(ticksNow() - expected), 0.0, 60.0 * kTicksPerSecond);
}

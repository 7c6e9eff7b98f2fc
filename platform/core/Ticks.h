#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

// Time stamps as the saved data keeps them: 100-nanosecond units since midnight of 1 January of the year 1 in the
// proleptic Gregorian calendar, read from the local clock (local time, not UTC), signed 64 bits.
using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerMillisecond = 10'000;
inline constexpr Ticks kTicksPerSecond = 10'000'000;
inline constexpr Ticks kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr Ticks kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr Ticks kTicksPerDay = 24 * kTicksPerHour;

struct CalendarTime
{
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 1; // 0 Sunday .. 6 Saturday; filled by calendarFromTicks, ignored by ticksFromCalendar
};

// The current local time; a clock set by setClockForTests answers instead while it is set.
Ticks ticksNow();
// The current time as the system clock gives it, or the run's calendar once startCalendarAt was called.
std::chrono::system_clock::time_point wallClockNow();
// From now on the calendar reads this moment plus the real time the current runtime's frames have stepped, so a
// run that must repeat sees the same dates and times each time (a daily reward, a backup's interval).
void startCalendarAt(std::chrono::system_clock::time_point moment);
// Replaces the clock for tests (a fixed or scripted time); an empty function restores the system clock.
void setClockForTests(std::function<Ticks()> clock);

// Milliseconds since the machine started, as a 32-bit count that wraps around after about 24.9 days; seeds draws
// that should differ from run to run.
std::int32_t millisecondTickCount();

CalendarTime calendarFromTicks(Ticks ticks);
// False when a field is out of its range (year 1..9999, the day within its month); ticks is left unchanged then.
bool ticksFromCalendar(const CalendarTime& time, Ticks& ticks);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Midnight at the start of the stamp's day.
constexpr Ticks datePart(Ticks ticks)
{
    return ticks - ticks % kTicksPerDay;
}
constexpr Ticks addDays(Ticks ticks, int days)
{
    return ticks + static_cast<Ticks>(days) * kTicksPerDay;
}
// Whole days from `from` to `to`, truncated toward zero (negative when `to` is earlier).
constexpr std::int64_t wholeDaysBetween(Ticks from, Ticks to)
{
    return (to - from) / kTicksPerDay;
}

} // namespace engine

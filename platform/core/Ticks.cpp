/*
 * Converts between tick stamps and calendar dates by integer arithmetic and decides which clock
 * the program reads. ticksNow asks a test clock first, then wallClockNow, which gives either the
 * system time or a calendar that moves with the runtime's stepped time. Both settings live in one
 * process-wide state guarded by a mutex; the readers copy what they need and release it before
 * going on. The UTC offset is added when the clock is read, so the conversions themselves know no
 * time zones.
 */
#include "platform/core/Ticks.h"

#include "platform/core/Runtime.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace engine {

namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;

struct ClockState
{
    std::mutex mutex;
    std::function<Ticks()> testClock;
    std::optional<std::chrono::system_clock::time_point> calendarStart;
};

ClockState& clockState()
{
    static ClockState s;
    return s;
}

// Days since 0001-01-01 for a civil date (Howard Hinnant's days_from_civil, shifted to year 1).
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March so that a leap day falls at their end; January and February
    // belong to the year before. For 1 January of year 1, y becomes 0, doy is 306, and 306 -
    // 719468 + 719162 gives day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixEpochDays;
}

// Inverse of daysFromCivil: mp counts months from March, and January or February adds the year
// back at the end.
void civilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    const std::int64_t z = days - kUnixEpochDays + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

Ticks localTicks(std::chrono::system_clock::time_point now)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // One tick is 100 nanoseconds, hence the division; the offset is in seconds east of UTC, so
    // two hours ahead adds 7200 * kTicksPerSecond.
    const Ticks utcTicks = kUnixEpochDays * kTicksPerDay + sinceEpoch / 100;
    return utcTicks + static_cast<Ticks>(local.tm_gmtoff) * kTicksPerSecond;
}

} // namespace

Ticks ticksNow()
{
    std::function<Ticks()> clock;
    {
        auto& s = clockState();
        std::lock_guard lock(s.mutex);
        // Copied so that the clock runs after the lock is released; one that calls back into
        // wallClockNow would otherwise lock the mutex twice.
        clock = s.testClock;
    }
    return clock ? clock() : localTicks(wallClockNow());
}

std::chrono::system_clock::time_point wallClockNow()
{
    std::optional<std::chrono::system_clock::time_point> start;
    {
        auto& s = clockState();
        std::lock_guard lock(s.mutex);
        start = s.calendarStart;
    }
    if (!start)
        return std::chrono::system_clock::now();
    // Without a runtime the calendar stands still at its start moment.
    const double stepped = Runtime::exists() ? Runtime::current().time().unscaledTime : 0.0;
    return *start +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(stepped));
}

void startCalendarAt(std::chrono::system_clock::time_point moment)
{
    auto& s = clockState();
    std::lock_guard lock(s.mutex);
    s.calendarStart = moment;
}

void setClockForTests(std::function<Ticks()> clock)
{
    auto& s = clockState();
    std::lock_guard lock(s.mutex);
    s.testClock = std::move(clock);
}

std::int32_t millisecondTickCount()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An impossible month has no days, which makes ticksFromCalendar refuse any day in it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

CalendarTime calendarFromTicks(Ticks ticks)
{
    CalendarTime t;
    std::int64_t days = ticks / kTicksPerDay;
    Ticks rest = ticks % kTicksPerDay;
    // Division truncates toward zero, so a stamp before year 1 needs a borrow: -1 splits into day
    // 0 and rest -1, corrected to day -1 and the last tick of that day.
    if (rest < 0) {
        rest += kTicksPerDay;
        --days;
    }
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / kTicksPerHour);
    t.minute = static_cast<int>(rest / kTicksPerMinute % 60);
    t.second = static_cast<int>(rest / kTicksPerSecond % 60);
    t.millisecond = static_cast<int>(rest / kTicksPerMillisecond % 1000);
    // 0001-01-01 was a Monday.
    t.dayOfWeek = static_cast<int>(((days % 7) + 8) % 7);
    return t;
}

bool ticksFromCalendar(const CalendarTime& time, Ticks& ticks)
{
    if (time.year < 1 || time.year > 9999 || time.day < 1 || time.day > daysInMonth(time.year, time.month) ||
        time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59 ||
        time.millisecond < 0 || time.millisecond > 999)
        return false;
    ticks = daysFromCivil(time.year, time.month, time.day) * kTicksPerDay + time.hour * kTicksPerHour +
            time.minute * kTicksPerMinute + time.second * kTicksPerSecond + time.millisecond * kTicksPerMillisecond;
    return true;
}

} // namespace engine

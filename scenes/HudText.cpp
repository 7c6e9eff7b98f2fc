/*
 * Turns times, amounts and dates into HUD strings by integer arithmetic and fixed formats. Both
 * record forms meet in fromMilliseconds, so they share one layout, while the race clock splits its
 * float directly. Now reads the wall clock and hands the local time to DateTime.
 */
#include "scenes/HudText.h"

#include "platform/core/Ticks.h"

#include <cmath>
#include <cstdio>

namespace HudText {

namespace {

std::string twoDigits(std::int64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

std::string fromMilliseconds(std::int64_t ms)
{
    const bool negative = ms < 0;
    if (negative)
        ms = -ms;
    // Example: 65430 ms gives 1 minute, 5 seconds and 43 hundredths, "01:05.43". The division by
    // 10 cuts, so 999 ms shows as 99 hundredths.
    const std::int64_t minutes = ms / 60000 % 60;
    const std::int64_t seconds = ms / 1000 % 60;
    const std::int64_t hundredths = ms % 1000 / 10;
    return (negative ? "-" : "") + twoDigits(minutes) + ":" + twoDigits(seconds) + "." + twoDigits(hundredths);
}

} // namespace

std::string RecordTime(float seconds)
{
    // NaN and infinity have no integer value to convert to, so they show as "00:00.00".
    if (!std::isfinite(seconds))
        return fromMilliseconds(0);
    // std::round takes halves away from zero, as the record form asks.
    return fromMilliseconds(static_cast<std::int64_t>(std::round(static_cast<double>(seconds) * 1000.0)));
}

std::string RecordTimeFromHundredths(std::int64_t hundredths)
{
    return fromMilliseconds(hundredths * 10);
}

std::string RaceClock(float seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0f;
    const auto minutes = static_cast<std::int64_t>(std::floor(seconds / 60.0f));
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    // The % operator keeps the sign of its left side; adding 60 brings the result into 0 to 59, so
    // -1 becomes 59.
    const std::int64_t secondsInMinute = ((whole % 60) + 60) % 60;
    const auto tenths = static_cast<std::int64_t>(std::floor(std::fmod(seconds * 10.0f, 10.0f)));
    return std::to_string(minutes) + ":" + twoDigits(secondsInMinute) + ":" + std::to_string(tenths);
}

std::string Money(std::int64_t amount)
{
    const bool negative = amount < 0;
    // Negating the smallest 64-bit value would overflow, so 1 is added before the negation and
    // again afterwards as unsigned.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-(amount + 1)) + 1 : static_cast<std::uint64_t>(amount);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: in "1250" at i = 1, giving
        // "1,250".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return (negative ? "-$" : "$") + grouped;
}

std::string Whole(std::int64_t amount)
{
    return std::to_string(amount);
}

std::string TwoDecimals(float value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

std::string DateTime(const std::tm& local)
{
    // Hours 0 and 12 both show as 12; 19 shows as 7.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return buffer;
}

std::string Now()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(engine::wallClockNow());
    std::tm local{};
    // Fills the caller's own struct, not a shared static one.
    localtime_r(&now, &local);
    return DateTime(local);
}

} // namespace HudText

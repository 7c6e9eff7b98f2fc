#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// Every time, money and date text the driving HUD shows is written here, in one fixed culture (digits grouped by
// commas, a '.' decimal mark, the month first and AM/PM), so a phone set to another language shows the same texts
// as the game's own screenshots and a player's record reads the same on every device.
namespace HudText {

// "01:05.43": minutes within the hour, seconds and hundredths of a time in seconds, rounded to the nearest
// millisecond first (halves away from zero); an hour or more loses its hours. A negative time keeps its sign.
std::string RecordTime(float seconds);
// The same for a time held in hundredths of a second, as route records are, without a trip through float.
std::string RecordTimeFromHundredths(std::int64_t hundredths);
// "1:05:4": whole minutes, seconds within the minute and tenths, the race clock.
std::string RaceClock(float seconds);
// "$1,250": the dollar sign and the amount with its thousands grouped by commas, at least two digits ("$05").
std::string Money(std::int64_t amount);
// A plain whole number, as amounts in the finish windows are shown: "1250".
std::string Whole(std::int64_t amount);
// "12.30": two decimals.
std::string TwoDecimals(float value);
// "12/27/2026 7:05 PM": month, day, four-digit year, 12-hour hour without a leading zero, minutes, AM or PM.
std::string DateTime(const std::tm& local);
// The current local date and time in that form.
std::string Now();

} // namespace HudText

#pragma once

#include "platform/core/Ticks.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Culture-invariant text forms of numbers, truth values, money and dates. Saved files, maps and network texts must
// read the same on every device, so nothing here looks at the process locale: the decimal mark written is always '.',
// readers take '.' or ',', and the names of months and day halves are fixed.
namespace engine::text {

// General form with up to 7 significant digits, rounded, trailing zeros dropped: plain notation when the decimal
// exponent lies in -5 < e < 7, otherwise "1.234568E+08" (a sign and at least two exponent digits). Negative zero
// reads "0"; the non-numbers read "NaN", "Infinity" and "-Infinity".
std::string formatGeneral(float value);
// The shortest text that reads back to exactly the same value (negative zero included), in the layout of
// formatGeneral but with plain notation up to an exponent of 8 for a float and 16 for a double.
std::string formatRoundTrip(float value);
std::string formatRoundTrip(double value);
// Fixed notation with the given number of decimals (0..9), rounded to nearest with halves away from zero.
std::string formatFixed(float value, int decimals);

// Readers: surrounding white space allowed, an optional sign, '.' or ',' as the decimal mark, an optional exponent
// ("E" or "e"), and the non-number words in any case. They return false and leave `value` unchanged for anything
// else, including a value too large for the type; a value too small for a float reads as zero.
bool parseFloat(std::string_view text, float& value);
bool parseDouble(std::string_view text, double& value);
// Decimal integers with surrounding white space and an optional sign; false on anything else or on overflow.
bool parseInt(std::string_view text, int& value);
bool parseLong(std::string_view text, std::int64_t& value);

// "True" / "False"; the reader takes either word in any letter case with surrounding white space.
std::string formatBool(bool value);
bool parseBool(std::string_view text, bool& value);

// Decimal with at least `width` digits, zeros in front; the minus sign of a negative value comes before the zeros.
std::string padZero(std::int64_t value, int width);
// "$0,0": a dollar sign, then the digits grouped in thousands by commas and at least two of them ($05, $1,250); a
// negative amount puts its minus sign before the dollar sign.
std::string formatMoney(std::int64_t amount);

// "MM/dd/yyyy h:mm tt": 12/27/2026 3:02 PM.
std::string formatDate(Ticks ticks);
// The general date and time text, "M/d/yyyy h:mm:ss tt": 12/7/2026 3:02:09 PM.
std::string formatDateTime(Ticks ticks);
// Reads what formatDateTime and formatDate write; seconds are optional, and without "AM"/"PM" the hour is 0..23.
bool parseDateTime(std::string_view text, Ticks& ticks);

// Splits at every separator; at most `maxCount` parts, the last of them keeping the rest of the text unsplit.
// Empty parts are kept; an empty text gives one empty part; a maxCount of 0 gives none.
std::vector<std::string> split(std::string_view text, char separator, int maxCount = -1);
std::vector<std::string> split(std::string_view text, std::string_view separator, int maxCount = -1);

// A name written in one run of capitalised words ("DirtBike", "SportATV", "IBeamTruck") as a player reads it:
// "Dirt Bike", "Sport ATV", "I Beam Truck". A name with spaces or without capitals stays as it is.
std::string spacedWords(std::string_view name);

std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);
// Drops spaces, tabs, carriage returns, line feeds, vertical tabs and form feeds at both ends.
std::string_view trim(std::string_view text);

// The UTF-8 encoding of U+FEFF that starts UTF-8 text files written with a byte-order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
bool hasUtf8Bom(std::string_view text);
std::string_view stripUtf8Bom(std::string_view text);
// Puts the mark in front unless the text already starts with it.
std::string withUtf8Bom(std::string_view text);
// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text);

} // namespace engine::text

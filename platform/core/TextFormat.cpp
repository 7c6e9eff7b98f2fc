/*
 * Turns numbers, money, dates and words into text and back without consulting the process locale.
 * The float and double writers first get scientific digits and hand them to one layout step that
 * picks plain or exponent notation, while fixed notation rounds an exact decimal spelling by hand.
 * The number readers trim and normalise the text, then demand that all of it is consumed. Dates go
 * through the calendar conversions of Ticks. The functions share no mutable state, and the public
 * readers store a result only on success.
 */
#include "platform/core/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <system_error>

namespace engine::text {

namespace {

// Largest decimal exponent formatGeneral still writes plainly: 1234567 (exponent 6) stays as it
// is, while 12345678 becomes "1.234568E+07".
constexpr int kGeneralPlainMaxExponent = 6;
constexpr int kPlainMinExponent = -4;
constexpr int kExactFloatDecimals = 149;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Through the unsigned type so the most negative value keeps its digits.
std::uint64_t magnitudeOf(std::int64_t value)
{
    return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

template <typename T> std::string nonNumberText(T value)
{
    // NaN must be tested first: it compares false with 0 and would otherwise come out as
    // "Infinity".
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Lays out a scientific "d.ddde+XX" text from std::to_chars as plain or exponent notation.
std::string layout(std::string_view scientific, int plainMaxExponent)
{
    std::string out;
    if (!scientific.empty() && scientific.front() == '-') {
        out = "-";
        scientific.remove_prefix(1);
    }
    const auto ePos = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, ePos))
        if (c != '.')
            digits += c;
    // Trailing zeros carry no value once the exponent is known, but one digit is kept so that zero
    // still reads "0". "1.234500e+03" leaves the digits 12345 and the exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const auto expText = scientific.substr(ePos + 1);
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exponent);

    // Returned without the sign collected above, so a negative zero loses its minus here;
    // roundTrip answers zeros before it gets this far.
    if (digits == "0")
        return "0";
    if (exponent >= 0 && exponent <= plainMaxExponent) {
        // An exponent of 3 means four whole digits: 12345 becomes "1234.5", and the single digit 5
        // is filled up to "5000".
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole)
            return out + digits + std::string(whole - digits.size(), '0');
        return out + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    if (exponent < 0 && exponent >= kPlainMinExponent)
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    out += digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    char expBuffer[16];
    std::snprintf(expBuffer, sizeof expBuffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + expBuffer;
}

// Plain notation while the whole part fits the digits a value of the type needs to read back exactly (9 for a
// float, 17 for a double).
template <typename T> std::string roundTrip(T value)
{
    if (!std::isfinite(value))
        return nonNumberText(value);
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    constexpr int plainMaxExponent = std::numeric_limits<T>::max_digits10 - 1;
    char buffer[64];
    // Without a precision argument std::to_chars gives the fewest digits that read back to the
    // same value, so 0.1f yields "1e-01" and finally "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return layout(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), plainMaxExponent);
}

// Copies a trimmed number text with ',' turned into '.', dropping a leading '+' that std::from_chars refuses.
bool prepareNumber(std::string_view text, std::string& out)
{
    text = trim(text);
    if (text.empty())
        return false;
    out.assign(text);
    // Every comma becomes a point, so "1,5" reads as 1.5, while a grouped "1,234.5" ends up with
    // two points and is refused by the callers as text left over.
    for (char& c : out)
        if (c == ',')
            c = '.';
    // Once the plus is removed, std::from_chars would accept a minus behind it, so "+-5" is
    // refused here.
    if (out.front() == '+') {
        out.erase(0, 1);
        if (out.empty() || out.front() == '-' || out.front() == '+')
            return false;
    }
    return true;
}

template <typename T> bool parseReal(std::string_view text, T& value)
{
    std::string s;
    if (!prepareNumber(text, s))
        return false;
    T parsed{};
    const char* end = s.data() + s.size();
    const auto result = std::from_chars(s.data(), end, parsed, std::chars_format::general);
    if (result.ptr != end)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is refused rather than turned into an infinity.
        long double wide = 0;
        // Out of range is reported for both ends alike, so the text is read again in a wider type
        // to tell them apart: as a float, "1e-50" gives 0 and "1e39" is refused.
        const auto wideResult = std::from_chars(s.data(), end, wide, std::chars_format::general);
        if (wideResult.ec != std::errc() || std::fabs(wide) >= 1)
            return false;
        value = std::signbit(wide) ? -T(0) : T(0);
        return true;
    }
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

template <typename T> bool parseInteger(std::string_view text, T& value)
{
    std::string s;
    if (!prepareNumber(text, s))
        return false;
    T parsed{};
    const char* end = s.data() + s.size();
    // The integer reader stops at a decimal mark, so "1.5" and "1,5" are refused as text left
    // over; a value past the type's range, such as 2147483648 for a 32-bit int, fails through the
    // error code.
    const auto result = std::from_chars(s.data(), end, parsed);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

// Reads an unsigned decimal field; advances `pos` past it.
bool readNumber(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& out)
{
    const auto start = pos;
    int v = 0;
    // Stopping at maxDigits leaves a surplus digit for the caller's next expect to refuse: "123/"
    // with at most two digits reads 12 and then meets '3' instead of the slash.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && static_cast<int>(pos - start) < maxDigits)
        v = v * 10 + (text[pos++] - '0');
    out = v;
    return static_cast<int>(pos - start) >= minDigits;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

template <typename Separator>
std::vector<std::string> splitAt(std::string_view text, Separator separator, std::size_t separatorSize, int maxCount)
{
    std::vector<std::string> parts;
    if (maxCount == 0)
        return parts;
    const auto limit = maxCount < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(maxCount);
    std::size_t start = 0;
    // Stops one part short of the limit so that the rest goes unsplit into the last one: "a,b,c"
    // with a limit of 2 gives "a" and "b,c".
    while (parts.size() + 1 < limit) {
        // An empty separator would be found at start over and over without advancing, so it counts
        // as not found and the text stays in one piece.
        const auto at = separatorSize == 0 ? std::string_view::npos : text.find(separator, start);
        if (at == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(start, at - start));
        start = at + separatorSize;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

} // namespace

std::string formatGeneral(float value)
{
    if (!std::isfinite(value))
        return nonNumberText(value);
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
    return layout(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), kGeneralPlainMaxExponent);
}

std::string formatRoundTrip(float value)
{
    return roundTrip(value);
}
std::string formatRoundTrip(double value)
{
    return roundTrip(value);
}

std::string formatFixed(float value, int decimals)
{
    if (!std::isfinite(value))
        return nonNumberText(value);
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    // A float has at most 149 binary fraction places, so this many decimals spell its value exactly and the
    // rounding below sees true halves.
    char buffer[256];
    // The sign is left out here and put back at the end. The largest float has 39 whole digits, so
    // with the point and 149 decimals the text takes 189 characters and fits the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                      std::chars_format::fixed, kExactFloatDecimals);
    std::string digits(buffer, result.ptr);
    const auto point = digits.find('.');
    // Because halves go away from zero, the first dropped digit alone decides: 0.125 with two
    // decimals drops a 5 and becomes "0.13", while 1.005f is really 1.00499... and stays "1.00".
    const bool roundUp = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    digits.resize(decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals));
    if (roundUp) {
        // Carries leftwards from the last digit, stepping over the point: 9.96 with one decimal is
        // cut to "9.9", turns into "0.0" with a carry left over, and gets a 1 in front for "10.0".
        std::size_t i = digits.size();
        while (i > 0) {
            char& c = digits[--i];
            if (c == '.')
                continue;
            if (c != '9') {
                ++c;
                break;
            }
            c = '0';
            if (i == 0)
                digits.insert(0, 1, '1');
        }
    }
    // A value that rounds to zero shows no minus sign.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return value < 0 && !zero ? "-" + digits : digits;
}

bool parseFloat(std::string_view text, float& value)
{
    return parseReal(text, value);
}
bool parseDouble(std::string_view text, double& value)
{
    return parseReal(text, value);
}
bool parseInt(std::string_view text, int& value)
{
    return parseInteger(text, value);
}
bool parseLong(std::string_view text, std::int64_t& value)
{
    return parseInteger(text, value);
}

std::string formatBool(bool value)
{
    return value ? "True" : "False";
}

bool parseBool(std::string_view text, bool& value)
{
    text = trim(text);
    if (equalsIgnoreCaseAscii(text, "true"))
        value = true;
    else if (equalsIgnoreCaseAscii(text, "false"))
        value = false;
    else
        return false;
    return true;
}

std::string padZero(std::int64_t value, int width)
{
    // Only digits count towards width, not the minus sign: -5 with a width of 3 gives "-005". A
    // zero or negative width adds nothing.
    std::string digits = std::to_string(magnitudeOf(value));
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string formatMoney(std::int64_t amount)
{
    std::string raw = std::to_string(magnitudeOf(amount));
    if (raw.size() < 2)
        raw.insert(0, 1, '0');
    std::string grouped;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three, except at the
        // very front: 1234567 has six left at i = 1 and three at i = 4, giving "1,234,567".
        if (i > 0 && (raw.size() - i) % 3 == 0)
            grouped += ',';
        grouped += raw[i];
    }
    return (amount < 0 ? "-$" : "$") + grouped;
}

std::string formatDate(Ticks ticks)
{
    const CalendarTime t = calendarFromTicks(ticks);
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %d:%02d %s", t.month, t.day, t.year, hour12, t.minute,
                  t.hour < 12 ? "AM" : "PM");
    return buffer;
}

std::string formatDateTime(Ticks ticks)
{
    const CalendarTime t = calendarFromTicks(ticks);
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, hour12, t.minute,
                  t.second, t.hour < 12 ? "AM" : "PM");
    return buffer;
}

bool parseDateTime(std::string_view text, Ticks& ticks)
{
    text = trim(text);
    CalendarTime t;
    std::size_t pos = 0;
    // The order matters, since each step continues at the pos the one before left. A date without
    // a time is refused at the missing space.
    if (!readNumber(text, pos, 1, 2, t.month) || !expect(text, pos, '/') || !readNumber(text, pos, 1, 2, t.day) ||
        !expect(text, pos, '/') || !readNumber(text, pos, 4, 4, t.year) || !expect(text, pos, ' ') ||
        !readNumber(text, pos, 1, 2, t.hour) || !expect(text, pos, ':') || !readNumber(text, pos, 2, 2, t.minute))
        return false;
    if (pos < text.size() && text[pos] == ':' && (!expect(text, pos, ':') || !readNumber(text, pos, 2, 2, t.second)))
        return false;
    const std::string_view rest = trim(text.substr(pos));
    if (!rest.empty()) {
        const bool pm = equalsIgnoreCaseAscii(rest, "PM");
        // A space must stand before the day half, so "3:02PM" is refused, and with a day half the
        // hour must lie in 1..12.
        if ((!pm && !equalsIgnoreCaseAscii(rest, "AM")) || pos == text.size() || text[pos] != ' ' || t.hour < 1 ||
            t.hour > 12)
            return false;
        // The remainder turns 12 into 0 first: 12 AM becomes 0, 12 PM becomes 12 and 3 PM becomes
        // 15.
        t.hour = t.hour % 12 + (pm ? 12 : 0);
    }
    return ticksFromCalendar(t, ticks);
}

std::vector<std::string> split(std::string_view text, char separator, int maxCount)
{
    return splitAt(text, separator, 1, maxCount);
}

std::vector<std::string> split(std::string_view text, std::string_view separator, int maxCount)
{
    return splitAt(text, separator, separator.size(), maxCount);
}

std::string toUpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string spacedWords(std::string_view name)
{
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A word starts at a capital after a small letter or digit, and at the last capital of a run followed by a
        // small letter ("IBeam": "I" then "Beam").
        if (i > 0 && upper(c) && (!upper(name[i - 1]) || (i + 1 < name.size() && lower(name[i + 1]))) &&
            name[i - 1] != ' ')
            out += ' ';
        out += c;
    }
    return out;
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Returns a view into the caller's text, not a copy, so the result must not outlive that text.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool hasUtf8Bom(std::string_view text)
{
    return text.starts_with(kUtf8Bom);
}

std::string_view stripUtf8Bom(std::string_view text)
{
    return hasUtf8Bom(text) ? text.substr(kUtf8Bom.size()) : text;
}

std::string withUtf8Bom(std::string_view text)
{
    return hasUtf8Bom(text) ? std::string(text) : std::string(kUtf8Bom) + std::string(text);
}

bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the refusal
        // below, like stray continuation bytes and leads above 0xF4, which would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
        if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

} // namespace engine::text

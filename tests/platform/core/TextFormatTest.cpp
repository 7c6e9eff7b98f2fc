/*
 * Pins the exact text written for numbers, money, dates and flags, and what the matching readers
 * accept. Tables of inputs and expected results drive the tests, with the text streamed into many
 * checks so that a failure names its row. Readers return whether they succeeded and write through
 * an out parameter, which the number tests preset to a value no row expects, to show that a
 * refusal leaves it untouched. The last tests cover splitting, trimming, letter case, the byte
 * order mark and spacing out joined words.
 */
#include "platform/core/TextFormat.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Used in both directions: value to text for the two formatters, text to value for the reader.
struct FloatText
{
    float value;
    const char* text;
};

} // namespace

TEST(TextFormatTest, GeneralFormKeepsSevenDigitsAndSwitchesToExponentOutsideTheRange)
{
    // Seven significant digits with trailing zeros dropped, and no sign on zero. 9999999 still
    // fits and stays plain, while 1e7 switches to an exponent; at the small end 0.0001 stays plain
    // and 0.00001 becomes 1E-05. 12345678 has eight digits, so it is rounded to 1.234568E+07.
    const FloatText cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.0f, "1"},
        {100.0f, "100"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-2.25f, "-2.25"},
        {3.14159265f, "3.141593"},
        {1.0f / 3.0f, "0.3333333"},
        {123456.7f, "123456.7"},
        {9999999.0f, "9999999"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {-0.000012345f, "-1.2345E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::formatGeneral(c.value), c.text) << c.text;
}

TEST(TextFormatTest, RoundTripFormIsShortestAndReadsBackExactly)
{
    // The fewest digits that still read back as the same float. One third needs eight, one more
    // than the general form gives. 123456789.0f is stored as 123456792, and 12345679 is enough to
    // identify it, so the last place is filled with a zero. Unlike the general form, this one
    // keeps the sign of negative zero, and 1e7 stays plain.
    const FloatText cases[] = {
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {1e7f, "10000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {-0.0f, "-0"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {-1.5f, "-1.5"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::formatRoundTrip(c.value), c.text) << c.text;
    EXPECT_EQ(text::formatRoundTrip(0.1), "0.1");
    EXPECT_EQ(text::formatRoundTrip(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(text::formatRoundTrip(1e300), "1E+300");
    // Doubles stay plain for longer than floats: 1e16 is written out, while a float of 1e9 already
    // takes an exponent.
    EXPECT_EQ(text::formatRoundTrip(1e16), "10000000000000000");
    EXPECT_EQ(text::formatRoundTrip(1e17), "1E+17");

    // Arbitrary bit patterns, through both decimal marks.
    Random r(99);
    // The seed is fixed, so a failing value comes back on the next run.
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(r.nextWord());
        const double d = std::bit_cast<double>((static_cast<std::uint64_t>(r.nextWord()) << 32) | r.nextWord());
        // Random bits can form NaN or an infinity, which this loop leaves to the tables. The pair
        // is skipped if either value is not finite.
        if (!std::isfinite(f) || !std::isfinite(d))
            continue;
        std::string text = text::formatRoundTrip(f);
        float backF = 0;
        ASSERT_TRUE(text::parseFloat(text, backF)) << text;
        // Compared as bits, because == would accept 0 for -0 and miss a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(backF), std::bit_cast<std::uint32_t>(f)) << text;
        // The same digits with a decimal comma must read back to the same value.
        for (char& c : text)
            c = c == '.' ? ',' : c;
        ASSERT_TRUE(text::parseFloat(text, backF)) << text;
        ASSERT_EQ(backF, f) << text;
        double backD = 0;
        const std::string dText = text::formatRoundTrip(d);
        ASSERT_TRUE(text::parseDouble(dText, backD)) << dText;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(backD), std::bit_cast<std::uint64_t>(d)) << dText;
    }
}

TEST(TextFormatTest, FloatReaderTakesEitherDecimalMarkAndRefusesTheRest)
{
    // Blanks and line ends around the number, a leading plus, and a missing digit on one side of
    // the mark are all accepted. 1e-60 is too small for a float and reads as zero rather than
    // failing.
    const FloatText good[] = {
        {1.5f, "1.5"},   {1.5f, "1,5"},      {-2.25f, "  -2.25\r\n"},
        {3.0f, "+3"},    {1e7f, "1E+07"},    {1e-5f, "1e-05"},
        {0.5f, ".5"},    {5.0f, "5."},       {1234567.0f, "1234567"},
        {0.0f, "1e-60"}, {kInf, "Infinity"}, {-kInf, "-infinity"},
    };
    for (const auto& c : good) {
        // 7 is not the value of any row, so a reader that reports success without writing is
        // caught.
        float v = 7.0f;
        EXPECT_TRUE(text::parseFloat(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    float nan = 0.0f;
    // Checked apart from the table, because NaN never equals itself.
    EXPECT_TRUE(text::parseFloat("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));

    // "1,234.5" is refused because the comma counts as a decimal mark, which makes two of them.
    // 1e50 is beyond the float range and fails, in contrast to the tiny 1e-60 above.
    for (const char* bad : {"", "  ", "abc", "1.2.3", "1,234.5", "0x10", "1e50", "--1", "+-1", "1 2", "1e", "1.5f"}) {
        float v = 7.0f;
        EXPECT_FALSE(text::parseFloat(bad, v)) << bad;
        EXPECT_EQ(v, 7.0f) << bad;
    }
    double d = 0;
    // 2.5e300 would overflow a float, so the double reader cannot be going through the float one.
    EXPECT_TRUE(text::parseDouble("2,5e300", d));
    EXPECT_EQ(d, 2.5e300);
}

TEST(TextFormatTest, IntegerAndTruthReadersAreStrict)
{
    struct IntCase
    {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // Both ends of the 32-bit range are accepted and one past the top is refused, not wrapped.
    // Blanks may surround the number but not part the sign from its digits. The value in refused
    // rows is not used.
    const IntCase ints[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+3", true, 3},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"0x1", false, 0},
        {"- 1", false, 0},
    };
    for (const auto& c : ints) {
        int v = -99;
        EXPECT_EQ(text::parseInt(c.text, v), c.ok) << c.text;
        // A refused text must leave the preset -99 in place.
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    }
    std::int64_t big = 0;
    EXPECT_TRUE(text::parseLong("9223372036854775807", big));
    EXPECT_EQ(big, INT64_MAX);
    EXPECT_TRUE(text::parseLong("-9223372036854775808", big));
    EXPECT_EQ(big, INT64_MIN);
    // One more than the largest 64-bit value: overflow is a refusal here too.
    EXPECT_FALSE(text::parseLong("9223372036854775808", big));

    EXPECT_EQ(text::formatBool(true), "True");
    EXPECT_EQ(text::formatBool(false), "False");
    struct BoolCase
    {
        const char* text;
        bool ok;
        bool value;
    };
    // Letter case and surrounding blanks do not matter, but only the two words count: "1" and
    // "yes" are refused.
    for (const auto& c : {BoolCase{"True", true, true}, BoolCase{" FALSE\n", true, false}, BoolCase{"tRuE", true, true},
                          BoolCase{"yes", false, false}, BoolCase{"1", false, false}, BoolCase{"", false, false}}) {
        bool v = false;
        EXPECT_EQ(text::parseBool(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(TextFormatTest, PaddingAndMoneyGroupDigits)
{
    struct Case
    {
        std::int64_t value;
        const char* text;
    };
    // The width counts digits and not the sign, so -5 at width 2 becomes "-05". It is a minimum:
    // 123 is not cut.
    for (const auto& c : {Case{5, "05"}, Case{123, "123"}, Case{-5, "-05"}, Case{0, "00"}})
        EXPECT_EQ(text::padZero(c.value, 2), c.text);
    // This value has no positive counterpart in 64 bits, so simply negating it to get the digits
    // would overflow.
    EXPECT_EQ(text::padZero(INT64_MIN, 1), "-9223372036854775808");

    // Amounts have at least two digits and a comma before every third digit from the right, as in
    // 1234567 giving $1,234,567. The minus goes before the dollar sign.
    const Case money[] = {
        {0, "$00"},
        {5, "$05"},
        {12, "$12"},
        {999, "$999"},
        {1000, "$1,000"},
        {1250, "$1,250"},
        {1234567, "$1,234,567"},
        {-1250, "-$1,250"},
        {-5, "-$05"},
        {INT64_MIN, "-$9,223,372,036,854,775,808"},
    };
    for (const auto& c : money)
        EXPECT_EQ(text::formatMoney(c.value), c.text);
}

TEST(TextFormatTest, DatesUseTheTwelveHourClock)
{
    struct Case
    {
        CalendarTime time;
        // Month and day padded to two digits, without seconds.
        const char* shortText;
        // Month and day unpadded, with seconds.
        const char* generalText;
    };
    // Hour 15 is written as 3 PM. The two edges are midnight, hour 0, written as 12 AM, and noon,
    // hour 12, written as 12 PM.
    const Case cases[] = {
        {{2026, 12, 27, 15, 2, 9}, "12/27/2026 3:02 PM", "12/27/2026 3:02:09 PM"},
        {{2001, 1, 5, 9, 7, 0}, "01/05/2001 9:07 AM", "1/5/2001 9:07:00 AM"},
        {{2020, 2, 29, 0, 0, 0}, "02/29/2020 12:00 AM", "2/29/2020 12:00:00 AM"},
        {{1999, 7, 4, 12, 30, 59}, "07/04/1999 12:30 PM", "7/4/1999 12:30:59 PM"},
    };
    for (const auto& c : cases) {
        Ticks t = 0;
        ASSERT_TRUE(ticksFromCalendar(c.time, t));
        EXPECT_EQ(text::formatDate(t), c.shortText);
        EXPECT_EQ(text::formatDateTime(t), c.generalText);
        Ticks back = 0;
        ASSERT_TRUE(text::parseDateTime(c.generalText, back)) << c.generalText;
        EXPECT_EQ(back, t);
        ASSERT_TRUE(text::parseDateTime(c.shortText, back)) << c.shortText;
        // The short text carries no seconds, so reading it gives the start of the minute: the
        // 12:30:59 row comes back as 12:30:00.
        EXPECT_EQ(back, t - c.time.second * kTicksPerSecond);
    }
    Ticks t = 0;
    // Without AM or PM the hour is taken on the 24-hour clock.
    ASSERT_TRUE(text::parseDateTime("12/27/2026 15:02:09", t));
    EXPECT_EQ(text::formatDateTime(t), "12/27/2026 3:02:09 PM");
    // With AM or PM the hour must be 1 to 12, so 13 and 0 are refused. So are impossible dates, a
    // two-digit year, and a date without a time.
    for (const char* bad : {"13/01/2026 1:00 PM", "02/30/2026 1:00 AM", "1/1/2026 13:00 PM", "1/1/2026 0:00 AM",
                            "1/1/26 1:00 PM", "1/1/2026 1:00 XM", "1/1/2026", "garbage", ""})
        EXPECT_FALSE(text::parseDateTime(bad, t)) << bad;
}

TEST(TextFormatTest, SplitKeepsTheRestInTheLastPart)
{
    using Parts = std::vector<std::string>;
    struct Case
    {
        const char* text;
        // The largest number of parts, with -1 for no limit. At 2, "a,b,c" is cut once and the
        // rest, "b,c", stays whole; 0 gives no parts at all.
        int maxCount;
        Parts parts;
    };
    // Empty parts are kept between and after separators, and an empty text gives one empty part,
    // not an empty list.
    const Case cases[] = {
        {"a,b,c", -1, {"a", "b", "c"}}, {"a,b,c", 2, {"a", "b,c"}},
        {"a,b,c", 1, {"a,b,c"}},        {"a,b,c", 0, {}},
        {"a,,b", -1, {"a", "", "b"}},   {"", -1, {""}},
        {"a,b,", -1, {"a", "b", ""}},   {"a,b,c", 9, {"a", "b", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::split(c.text, ',', c.maxCount), c.parts) << c.text << " / " << c.maxCount;
    EXPECT_EQ(text::split("a}}b}}c", "}}", 2), (Parts{"a", "b}}c"}));
    // An empty separator cannot cut anything, so the whole text comes back as one part.
    EXPECT_EQ(text::split("abc", "", -1), (Parts{"abc"}));
}

TEST(TextFormatTest, CaseTrimAndByteOrderMark)
{
    // The two bytes in the middle are one UTF-8 letter outside ASCII, and they must pass through
    // unchanged. Only a to z are raised.
    EXPECT_EQ(text::toUpperAscii("aBc-\xC3\xA4z"), "ABC-\xC3\xA4Z");
    EXPECT_EQ(text::toLowerAscii("AbC"), "abc");
    EXPECT_TRUE(text::equalsIgnoreCaseAscii("Vehicle_A", "vEHICLE_a"));
    EXPECT_FALSE(text::equalsIgnoreCaseAscii("abc", "abd"));
    EXPECT_EQ(text::trim(" \t\r\n x y \r\n"), "x y");
    EXPECT_EQ(text::trim("   "), "");

    const std::string withMark = text::withUtf8Bom("<a/>");
    EXPECT_EQ(withMark, "\xEF\xBB\xBF<a/>");
    // Adding the mark twice gives one mark, so callers need not check first.
    EXPECT_EQ(text::withUtf8Bom(withMark), withMark);
    EXPECT_TRUE(text::hasUtf8Bom(withMark));
    EXPECT_EQ(text::stripUtf8Bom(withMark), "<a/>");
    EXPECT_EQ(text::stripUtf8Bom("<a/>"), "<a/>");
    // Two of the three mark bytes are not a mark, so nothing is stripped.
    EXPECT_EQ(text::stripUtf8Bom("\xEF\xBB"), "\xEF\xBB");
}

TEST(TextFormatTest, FixedFormRoundsToTheGivenDecimals)
{
    // Halves round away from zero: 0.125 gives 0.13 and -1.25 gives -1.3. What counts is the
    // stored float, not the literal: 1.005f and 9.995f are stored slightly below the half and so
    // round down. A negative value that rounds to zero loses its sign, and 99.5 carries into a new
    // digit.
    const struct
    {
        float value;
        int decimals;
        const char* text;
    } cases[] = {{1.005f, 2, "1.00"},  {2.5f, 0, "3"},      {0.125f, 2, "0.13"}, {3.14159f, 2, "3.14"},
                 {-0.001f, 2, "0.00"}, {-1.25f, 1, "-1.3"}, {12.0f, 1, "12.0"},  {9.995f, 2, "9.99"},
                 {99.5f, 0, "100"},    {0.0f, 3, "0.000"}};
    for (const auto& c : cases)
        EXPECT_EQ(text::formatFixed(c.value, c.decimals), c.text) << c.text;
}

TEST(TextFormatTest, SpacedWordsReadTemplateAndSlotNamesAsAPlayerDoes)
{
    // A space goes before a capital that follows a small letter, and before the last capital of a
    // run when a small letter follows it, which parts "I" from "Beam". Runs such as "ATV" stay
    // together, digits start no word, and an existing space is not doubled.
    const std::pair<const char*, const char*> cases[] = {{"DirtBike", "Dirt Bike"},
                                                         {"FrontBumper", "Front Bumper"},
                                                         {"SportATV", "Sport ATV"},
                                                         {"IBeamTruck", "I Beam Truck"},
                                                         {"ATV", "ATV"},
                                                         {"Truck", "Truck"},
                                                         {"Rim3", "Rim3"},
                                                         {"Dirt Bike", "Dirt Bike"},
                                                         {"", ""}};
    for (const auto& [name, spaced] : cases)
        EXPECT_EQ(text::spacedWords(name), spaced) << name;
}

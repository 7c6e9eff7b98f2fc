/*
 * Runs tables of text and expected results through PlainText's float parser, float formatter and
 * integer parser. Both parsers answer unusable text with an empty optional, and a failing row
 * prints its text.
 */
#include "servers/PlainText.h"

#include <gtest/gtest.h>

namespace {

using namespace servers;

TEST(PlainTextTest, FloatsReadEitherMarkAndWriteTheShortForm)
{
    // Surrounding whitespace and a decimal comma are accepted, trailing letters are not. 1e40 lies
    // above the largest float, about 3.4e38, and must give nothing instead of infinity.
    const std::vector<std::pair<std::string, std::optional<float>>> reads{
        {"62.5", 62.5f},       {" 61,25\n", 61.25f},  {"-3", -3.0f},          {"1E-05", 1e-5f},
        {"+2.5e2", 250.0f},    {"", std::nullopt},    {"fast", std::nullopt}, {"1.5x", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e40", std::nullopt}};
    for (const auto& [text, value] : reads)
        EXPECT_EQ(PlainText::parseFloat(text), value) << text;

    // At most seven significant digits survive: 12345678 has eight, so it rounds to 1.234568E+07.
    const std::vector<std::pair<float, std::string>> writes{
        {62.5f, "62.5"},         {0.1234567f, "0.1234567"},     {100.0f, "100"},
        {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {0.00001f, "1E-05"},
        {-0.5f, "-0.5"}};
    for (const auto& [value, text] : writes)
        EXPECT_EQ(PlainText::formatFloat(value), text) << text;
}

TEST(PlainTextTest, IntegersAreWholeDecimalText)
{
    // The last row has twenty digits, more than a 64-bit integer can hold (about 9.2e18), so it
    // must be refused, not wrapped or clamped.
    const std::vector<std::pair<std::string, std::optional<long long>>> reads{{"20", 20},
                                                                              {" -1 ", -1},
                                                                              {"+7", 7},
                                                                              {"", std::nullopt},
                                                                              {"1.5", std::nullopt},
                                                                              {"2x", std::nullopt},
                                                                              {"99999999999999999999", std::nullopt}};
    for (const auto& [text, value] : reads)
        EXPECT_EQ(PlainText::parseInteger(text), value) << text;
}

} // namespace

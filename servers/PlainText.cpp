/*
 * Reads and writes numbers as text without regard to the process locale, using from_chars and
 * to_chars. Both parsers trim white space, drop a leading plus and accept a text only when the
 * number fills all of it.
 */
#include "servers/PlainText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace servers::PlainText {

namespace {

std::string_view trim(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

std::optional<long long> parseInteger(std::string_view text)
{
    text = trim(text);
    // from_chars accepts a minus sign but not a plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets the error, and "12a" stops before the end; both give none.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> parseFloat(std::string_view text)
{
    std::string normal(trim(text));
    // "1,5" reads as 1.5, while "1,000.5" becomes "1.000.5" and is refused at its second mark.
    for (auto& c : normal)
        if (c == ',')
            c = '.';
    std::string_view digits = normal;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatFloat(float value)
{
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 7);
    std::string text(buffer.data(), result.ptr);
    for (auto& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

} // namespace servers::PlainText

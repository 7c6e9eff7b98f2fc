#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace servers::PlainText {

// Numbers in the game's plain-text requests and replies: the culture-invariant forms of the map text.
std::optional<long long> parseInteger(std::string_view text);
// Accepts "." or "," as the decimal mark, an exponent and surrounding white space; finite values only.
std::optional<float> parseFloat(std::string_view text);
// At most 7 significant digits, "." as the mark, trailing zeros dropped, "E" exponents outside 1e-5 .. 1e7.
std::string formatFloat(float value);

} // namespace servers::PlainText

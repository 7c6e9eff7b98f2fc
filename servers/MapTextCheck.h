#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace servers {

// Whether an uploaded text can be a community map, so that a truncated or damaged map is refused instead of being
// stored, listed and served to players whose game then cannot build it. Without the game's map-text reader the
// server checks what the layout fixes: the text is UTF-8, its last line ends with a line feed, the header lines
// hold their ints, bools and floats (lines 2, 3 and 5 to 14), the three extra-object slot lines hold an int, a
// float and a bool, the ignored-id line holds ints, and the five sections' counts are whole numbers whose record
// lines are all there. The record lines themselves are not read. Answers why the text is refused, or none.
std::optional<std::string> mapTextProblem(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view text);

} // namespace servers

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Base64 in the standard alphabet with '=' padding, as the compressed texts of saves and cloud backups use it.
namespace Base64 {

std::string encode(std::string_view bytes);
// No value for text outside the alphabet, a wrong length or misplaced padding. White space is skipped.
std::optional<std::string> decode(std::string_view text);

} // namespace Base64

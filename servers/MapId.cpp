/*
 * Makes a MapId from text only when it has exactly ten characters, each an ASCII letter of either
 * case.
 */
#include "servers/MapId.h"

#include <algorithm>

namespace servers {

std::optional<MapId> MapId::parse(std::string_view text)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.size() != length || !std::all_of(text.begin(), text.end(), isLetter))
        return std::nullopt;
    return MapId(std::string(text));
}

} // namespace servers

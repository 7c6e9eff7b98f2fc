#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace servers {

// The id of a community map or of a player route: ten ASCII letters. The only way to get one is parse(), so any
// code that holds a MapId holds text that is safe to use in a file name or a query.
class MapId
{
public:
    static std::optional<MapId> parse(std::string_view text);

    const std::string& text() const { return text_; }
    bool operator==(const MapId&) const = default;

    static constexpr std::size_t length = 10;

private:
    explicit MapId(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

} // namespace servers

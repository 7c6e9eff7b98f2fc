/*
 * Turns mud stamps to and from their one-line text and tests points against them. Serialize writes
 * the fields that Deserialize splits and parses again, while ReadAll runs Deserialize over a map's
 * lines and hands over the result once every line has read. The parsing helpers return an empty
 * optional in place of a partial value, so a record is assigned only after its whole line has
 * passed.
 */
#include "core/MudStamp.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace CustomVP {

namespace {

// Empty items are kept: "a||b" gives "a", "" and "b", and an empty text gives one empty item. The
// views point into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> items;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return items;
}

// Up to 7 significant digits, no trailing zeros, a point as decimal mark whatever the locale.
std::string number(float value)
{
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 7);
    return {text.data(), result.ptr};
}

// A comma also counts as the decimal mark, so "1,5" reads as 1.5. The whole item must be consumed:
// "1.5m" or an empty item gives none.
std::optional<float> readFloat(std::string_view item)
{
    std::string text(item);
    std::replace(text.begin(), text.end(), ',', '.');
    float value = 0.0f;
    // from_chars also accepts "inf" and "nan", which the isfinite test below turns away.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Overflow, a leading space or trailing characters give none.
std::optional<int> readInt(std::string_view item)
{
    int value = 0;
    const auto result = std::from_chars(item.data(), item.data() + item.size(), value);
    if (result.ec != std::errc() || result.ptr != item.data() + item.size())
        return std::nullopt;
    return value;
}

} // namespace

// Half the diagonal of the square: size 10 gives about 14.14.
float MudStamp::boundsRadius() const
{
    return std::sqrt(stampSize * stampSize * 2.0f);
}

std::string MudStamp::Serialize() const
{
    return std::to_string(stampTextureID) + "|" + number(stampRotation) + "|" + number(stampPosition.x) + "/" +
           number(stampPosition.y) + "/" + number(stampPosition.z) + "|" + number(stampSize) + "|" + number(mudDepth) +
           "|" + number(mudViscosity);
}

// Items past the sixth and coordinates past the third are ignored.
bool MudStamp::Deserialize(std::string_view data, int patternCount)
{
    const std::vector<std::string_view> items = split(data, '|');
    const std::vector<std::string_view> position =
        items.size() > 2 ? split(items[2], '/') : std::vector<std::string_view>{};
    if (items.size() < 6 || position.size() < 3) {
        engine::Log::warning("Mud stamp line has too few items; the stamp is refused");
        return false;
    }
    const std::optional<int> id = readInt(items[0]);
    const std::optional<float> rotation = readFloat(items[1]), x = readFloat(position[0]), y = readFloat(position[1]),
                               z = readFloat(position[2]), size = readFloat(items[3]), depth = readFloat(items[4]),
                               viscosity = readFloat(items[5]);
    if (!id || !rotation || !x || !y || !z || !size || !depth || !viscosity) {
        engine::Log::warning("Mud stamp line holds a number that does not read; the stamp is refused");
        return false;
    }
    // The id must fall within the patterns: with patternCount 4, ids 0 to 3 pass.
    if (*id < 0 || *id >= patternCount) {
        engine::Log::warning("Mud stamp names pattern " + std::to_string(*id) + " of " + std::to_string(patternCount) +
                             "; the stamp is refused");
        return false;
    }
    stampTextureID = *id;
    stampRotation = *rotation;
    stampPosition = {*x, *y, *z};
    // Out-of-range values move to the nearest bound and do not refuse the line: size 250 becomes
    // 200 and size -1 becomes 0.
    stampSize = std::clamp(*size, 0.0f, MaxSize);
    mudDepth = std::clamp(*depth, 0.0f, MaxDepth);
    mudViscosity = std::clamp(*viscosity, 0.0f, MaxViscosity);
    return true;
}

bool MudStamp::ReadAll(const std::vector<std::string>& lines, int patternCount, std::vector<MudStamp>& stamps)
{
    if (lines.size() > MaxStamps) {
        engine::Log::warning("Map carries " + std::to_string(lines.size()) + " mud stamps, at most " +
                             std::to_string(MaxStamps) + " are allowed; the map is refused");
        return false;
    }
    // Parsing fills a local list, so a failing line leaves stamps as it was.
    std::vector<MudStamp> read(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        if (!read[i].Deserialize(lines[i], patternCount))
            return false;
    stamps = std::move(read);
    return true;
}

// Height is ignored. The comparison is strict, so a stamp of size 0 contains no point, not even
// its centre.
bool DoesPointBelongToMudStamp(const MudStamp& mudStamp, const engine::Vector3& point)
{
    const float dx = point.x - mudStamp.stampPosition.x;
    const float dz = point.z - mudStamp.stampPosition.z;
    return std::sqrt(dx * dx + dz * dz) < mudStamp.boundsRadius();
}

} // namespace CustomVP

/*
 * Converts the stamps, paths, props and routes of a map to and from single lines of items
 * separated by bars. Each Deserialize splits its line, reads the items into a local record, checks
 * ids and ranges, and assigns the record to itself only at the end, so a refused line changes
 * nothing. The MapNumbers functions hold the number forms that both directions share. Writing
 * rounds or truncates many values, so a record read back can differ slightly from the one that was
 * written.
 */
#include "core/MapRecords.h"

#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace MapNumbers {

std::string formatInt(int value)
{
    return std::to_string(value);
}

std::string formatFloat(float value)
{
    return text::formatGeneral(value);
}

std::string formatBool(bool value)
{
    return text::formatBool(value);
}

bool readInt(std::string_view t, int& value)
{
    return text::parseInt(t, value);
}

// Parses into a local first, so the caller's value is untouched when the text is no number or the
// number is infinite or NaN.
bool readFloat(std::string_view t, float& value)
{
    float read = 0.0f;
    if (!text::parseFloat(t, read) || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

bool readBool(std::string_view t, bool& value)
{
    return text::parseBool(t, value);
}

float roundTwoDecimals(float value)
{
    // With the default rounding mode 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes
    // 37.5, then 38, then 0.38.
    return std::nearbyint(value * 100.0f) / 100.0f;
}

bool readTwoDecimals(std::string_view t, float& value)
{
    float read = 0.0f;
    // Tests the rounded form but keeps the value as read. 1e37 is a finite float, yet times 100 it
    // passes the float range, so it is refused here rather than written later as infinity.
    if (!readFloat(t, read) || !std::isfinite(roundTwoDecimals(read)))
        return false;
    value = read;
    return true;
}

int truncateToInt(float value)
{
    // NaN and the infinities have no whole part and become 0; they must be caught before the cast,
    // which is undefined for them.
    if (!std::isfinite(value))
        return 0;
    const float limit = 2147483520.0f; // the largest float below 2^31
    // Clamping comes before the cast because converting a float outside the int range is
    // undefined. 12.9 gives 12, -12.9 gives -12 and 1e20 gives 2147483520.
    return static_cast<int>(std::trunc(std::fmax(-limit, std::fmin(limit, value))));
}

bool extraIntFits(ModAction action, int extraInt, const MapIdLimits& limits)
{
    if (action == ModAction::Painting)
        return extraInt >= 0 && extraInt < limits.terrainLayers;
    if (action == ModAction::AddingExtraObjects)
        return extraInt == -1 || (extraInt >= 0 && extraInt < limits.extraObjectSets);
    // The other four actions accept whatever number the line holds.
    return true;
}

} // namespace MapNumbers

namespace {

bool validAction(int action)
{
    // The range of ModAction's values. It is tested before the cast to the enum, and has to grow
    // with the enum or lines with a new action are refused.
    return action >= 0 && action <= 5;
}

// Returns false so that a reader can log the reason and give up in one return statement.
bool refuse(const char* what, std::string_view why)
{
    Log::warning(std::string(what) + " line refused: " + std::string(why));
    return false;
}

} // namespace

std::string TerrainStamp::Serialize() const
{
    using namespace MapNumbers;
    return formatInt(static_cast<int>(stampAction)) + "|" + formatInt(stampTextureID) + "|" +
           formatInt(truncateToInt(stampPosition.x)) + "|" + formatInt(truncateToInt(stampPosition.y)) + "|" +
           formatInt(truncateToInt(stampRotation)) + "|" + formatInt(truncateToInt(stampSize)) + "|" +
           formatFloat(roundTwoDecimals(stampStrength)) + "|" + formatInt(extraInt);
}

bool TerrainStamp::Deserialize(std::string_view line, const MapIdLimits& limits)
{
    using namespace MapNumbers;
    const std::vector<std::string> items = text::split(line, '|');
    // Items after the eighth are ignored, so a longer line still reads.
    if (items.size() < 8)
        return refuse("Stamp", "fewer than 8 items");
    TerrainStamp s;
    int action = 0;
    if (!readInt(items[0], action) || !readInt(items[1], s.stampTextureID) || !readFloat(items[2], s.stampPosition.x) ||
        !readFloat(items[3], s.stampPosition.y) || !readFloat(items[4], s.stampRotation) ||
        !readFloat(items[5], s.stampSize) || !readTwoDecimals(items[6], s.stampStrength) ||
        !readInt(items[7], s.extraInt))
        return refuse("Stamp", "an item does not read as a finite number");
    if (!validAction(action))
        return refuse("Stamp", "unknown action " + std::to_string(action));
    s.stampAction = static_cast<ModAction>(action);
    if (s.stampTextureID < 0 || s.stampTextureID >= limits.stampTextures)
        return refuse("Stamp", "mask " + std::to_string(s.stampTextureID) + " is not in the stamp masks");
    // Written as a negated "inside the range", so that a NaN would be refused as well.
    if (!(s.stampSize >= MinSize && s.stampSize <= MaxSize))
        return refuse("Stamp", "size out of range");
    if (!extraIntFits(s.stampAction, s.extraInt, limits))
        return refuse("Stamp", "extra value " + std::to_string(s.extraInt) + " names nothing");
    *this = s;
    return true;
}

std::string TerrainPath::Serialize() const
{
    using namespace MapNumbers;
    std::string line = formatInt(static_cast<int>(pathAction)) + "|" + formatFloat(roundTwoDecimals(pathWidth)) + "|" +
                       formatFloat(roundTwoDecimals(pathStrength)) + "|" + formatInt(pathPattern) + "|" +
                       formatInt(extraInt) + "|";
    // Only x and z are kept; the height is dropped and comes back as 0.
    for (const Vector3& p : pathPositions)
        line += formatInt(truncateToInt(p.x)) + "/" + formatInt(truncateToInt(p.z)) + "|";
    return line;
}

bool TerrainPath::Deserialize(std::string_view line, const MapIdLimits& limits)
{
    using namespace MapNumbers;
    const std::vector<std::string> items = text::split(line, '|');
    if (items.size() < 5)
        return refuse("Path", "fewer than 5 items");
    TerrainPath p;
    int action = 0;
    if (!readInt(items[0], action) || !readTwoDecimals(items[1], p.pathWidth) ||
        !readTwoDecimals(items[2], p.pathStrength) || !readInt(items[3], p.pathPattern) ||
        !readInt(items[4], p.extraInt))
        return refuse("Path", "an item does not read as a finite number");
    if (!validAction(action))
        return refuse("Path", "unknown action " + std::to_string(action));
    p.pathAction = static_cast<ModAction>(action);
    if (p.pathPattern < 0 || p.pathPattern >= limits.pathPatterns)
        return refuse("Path", "pattern " + std::to_string(p.pathPattern) + " is not in the path patterns");
    if (!(p.pathWidth >= MinWidth && p.pathWidth <= MaxWidth))
        return refuse("Path", "width out of range");
    if (!extraIntFits(p.pathAction, p.extraInt, limits))
        return refuse("Path", "extra value " + std::to_string(p.extraInt) + " names nothing");
    // Limits the work before the points are parsed. The extra 1 is the empty item after the
    // closing bar: a written path with 4096 points splits into 5 + 4096 + 1 items.
    if (items.size() - 5 > MaxPoints + 1)
        return refuse("Path", "more than " + std::to_string(MaxPoints) + " points");
    for (std::size_t i = 5; i < items.size(); ++i) {
        const std::vector<std::string> xz = text::split(items[i], '/');
        // The empty item after the closing bar ends up here and is skipped, as is any other item
        // that does not have exactly two parts.
        if (xz.size() != 2)
            continue;
        int x = 0, z = 0;
        if (!readInt(xz[0], x) || !readInt(xz[1], z))
            return refuse("Path", "a point does not read as two whole numbers");
        p.pathPositions.emplace_back(static_cast<float>(x), 0.0f, static_cast<float>(z));
    }
    // Needed besides the earlier test: 4097 points without a closing bar also make 4097 items and
    // pass that one.
    if (p.pathPositions.size() > MaxPoints)
        return refuse("Path", "more than " + std::to_string(MaxPoints) + " points");
    *this = std::move(p);
    return true;
}

namespace {

std::string joinVector(const Vector3& v, const char* separator)
{
    using MapNumbers::formatFloat;
    return formatFloat(v.x) + separator + formatFloat(v.y) + separator + formatFloat(v.z);
}

// May leave v partly filled when it fails, so callers must drop the vector then, as both readers
// do by refusing their line.
bool readVector(std::string_view text, char separator, Vector3& v)
{
    const std::vector<std::string> parts = text::split(text, separator);
    return parts.size() == 3 && MapNumbers::readFloat(parts[0], v.x) && MapNumbers::readFloat(parts[1], v.y) &&
           MapNumbers::readFloat(parts[2], v.z);
}

float clampScale(float s)
{
    // The limits apply to the size without its sign, which is put back afterwards, so a mirrored
    // prop stays mirrored: -0.001 becomes -0.01, 0 becomes 0.01 and 5000 becomes 1000.
    const float size = std::fmin(PropRecord::MaxScale, std::fmax(PropRecord::MinScale, std::fabs(s)));
    return s < 0.0f ? -size : size;
}

// Whole degrees as the prop line stores them. A transform gives back 30 degrees as 29.99998, which truncated would
// lose a degree on every save of the map, so a value within a thousandth of a whole degree counts as that degree;
// 360 is 0.
int wholeDegrees(float degrees)
{
    const float nearest = std::round(degrees);
    const int whole = MapNumbers::truncateToInt(std::fabs(degrees - nearest) < 1e-3f ? nearest : degrees);
    // 359.9999 is taken as 360 and so stored as 0, while 45.7 is not near a whole degree and
    // becomes 45. Other full turns, such as 720 or -360, are kept.
    return whole == 360 ? 0 : whole;
}

float roundTenth(float v)
{
    return std::nearbyint(v * 10.0f) / 10.0f;
}

} // namespace

std::string PropRecord::Serialize() const
{
    using namespace MapNumbers;
    std::string line = formatInt(propID) + "|" + formatFloat(position.x) + "|" + formatFloat(position.y) + "|" +
                       formatFloat(position.z) + "|" + formatInt(wholeDegrees(eulerAngles.x)) + "|" +
                       formatInt(wholeDegrees(eulerAngles.y)) + "|" + formatInt(wholeDegrees(eulerAngles.z)) + "|" +
                       formatFloat(scale.x) + "|" + formatFloat(scale.y) + "|" + formatFloat(scale.z) + "|" +
                       formatBool(extra0Enabled) + "|" + formatBool(extra1Enabled) + "|" + formatInt(debrisSeed) + "|" +
                       formatInt(debrisCount) + "|" + formatFloat(currentLift) + "|";
    for (const Joint& j : joints)
        line += joinVector(j.left, "/") + "!" + joinVector(j.right, "/") + "|";
    return line;
}

bool PropRecord::Deserialize(std::string_view line, const MapIdLimits& limits)
{
    using namespace MapNumbers;
    const std::vector<std::string> items = text::split(line, '|');
    // Fifteen values, each followed by a bar, split into 16 items with an empty last one, so a
    // prop without joints has exactly 16.
    if (items.size() < 16)
        return refuse("Prop", "fewer than 16 items");
    if (items.size() > 16 + MaxJoints)
        return refuse("Prop", "more than " + std::to_string(MaxJoints) + " joints");
    PropRecord r;
    if (!readInt(items[0], r.propID) || !readFloat(items[1], r.position.x) || !readFloat(items[2], r.position.y) ||
        !readFloat(items[3], r.position.z) || !readFloat(items[4], r.eulerAngles.x) ||
        !readFloat(items[5], r.eulerAngles.y) || !readFloat(items[6], r.eulerAngles.z) ||
        !readFloat(items[7], r.scale.x) || !readFloat(items[8], r.scale.y) || !readFloat(items[9], r.scale.z) ||
        !readBool(items[10], r.extra0Enabled) || !readBool(items[11], r.extra1Enabled) ||
        !readInt(items[12], r.debrisSeed) || !readInt(items[13], r.debrisCount) || !readFloat(items[14], r.currentLift))
        return refuse("Prop", "an item does not read");
    if (r.propID < 0 || r.propID >= limits.props)
        return refuse("Prop", "prop " + std::to_string(r.propID) + " is not in the props table");
    if (r.debrisCount < -1 || r.debrisCount > MaxDebrisCount)
        return refuse("Prop", "debris count out of range");
    // A scale outside the limits is pulled back into them instead of refusing the prop, unlike the
    // id and the debris count above.
    r.scale = {clampScale(r.scale.x), clampScale(r.scale.y), clampScale(r.scale.z)};
    // Joints start after the 15 fixed values. The last item is left out, being the empty text
    // after the closing bar in a line that Serialize wrote.
    for (std::size_t i = 15; i + 1 < items.size(); ++i) {
        const std::vector<std::string> sides = text::split(items[i], '!');
        Joint j;
        if (sides.size() != 2 || !readVector(sides[0], '/', j.left) || !readVector(sides[1], '/', j.right))
            return refuse("Prop", "a joint does not read");
        r.joints.push_back(j);
    }
    *this = std::move(r);
    return true;
}

std::string RouteRecord::Serialize() const
{
    std::string line = routeName + "|" + routeID + "|";
    // Rounding to a tenth loses up to 0.05 on each axis: 1.26 is written as 1.3.
    for (const Vector3& c : checkpoints)
        line += joinVector({roundTenth(c.x), roundTenth(c.y), roundTenth(c.z)}, ";") + "|";
    return line;
}

bool RouteRecord::Deserialize(std::string_view line)
{
    const std::vector<std::string> items = text::split(line, '|');
    if (items.size() < 2)
        return refuse("Route", "no name and id");
    // The name, the id and the empty item after the closing bar make the 3, so a full route of 256
    // checkpoints has 259 items.
    if (items.size() > MaxCheckpoints + 3)
        return refuse("Route", "more than " + std::to_string(MaxCheckpoints) + " checkpoints");
    RouteRecord r;
    r.routeName = items[0];
    r.routeID = items[1];
    if (items.size() >= 4)
        for (std::size_t i = 2; i + 1 < items.size(); ++i) {
            Vector3 c;
            if (!readVector(items[i], ';', c))
                return refuse("Route", "a checkpoint does not read as three numbers");
            r.checkpoints.push_back(c);
        }
    *this = std::move(r);
    return true;
}

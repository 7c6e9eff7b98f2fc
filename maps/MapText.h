#pragma once

#include "maps/MapRecords.h"
#include "vehicle/physics/MudStamp.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Everything a community map stores: the header that regenerates its terrain from the seed, the author's three
// extra-object slots and taken-away objects, and the records replayed on top. Prop and route lines stay text until
// the build places them, but the reader has already checked that each one reads.
struct CommunityMap
{
    std::string mapName;
    std::string mapDescription;
    int mapRating = 0;
    bool mapVisible = true;
    std::string author;
    int seed = 0;
    int terrainSize = 500;
    float bumpsStrength = 1.0f;
    bool flatCenter = false;
    float treesDensity = 0.5f;
    bool treesByEdgesOnly = false;
    bool waterEnabled = false;
    bool frozenWater = false;
    float waterHeight = 0.3f;
    int mainTextureID = 0;
    std::array<ExtraObjectReference, 3> usedExtraObjects;
    std::vector<int> ignoredExtraObjectIDs;
    std::vector<CustomVP::MudStamp> mudStamps;
    std::vector<TerrainStamp> stamps;
    std::vector<TerrainPath> paths;
    std::vector<std::string> propsStrings;
    std::vector<std::string> routeStrings;
};

// The community-map text: UTF-8 lines each ended by a line feed, 19 header lines, then five counted sections (mud
// stamps, stamps, paths, props, routes).
//
// Maps come from other players through the map server, so the reader treats the text as hostile. A map whose header
// or structure is broken (a header line that does not read, a count that does not read, is negative, is past
// MaxRecords or reaches past the end of the text, a text or line past its size cap, a value that is not finite) is
// refused whole: the reader returns the reason and the map it was given is left as it was, so nothing is half
// built. A record line that is broken on its own (an id outside the asset table, a number that does not read) is
// skipped with one log line and the rest of the map stands.
namespace MapText {

inline constexpr std::size_t MaxTextBytes = 16u << 20;
inline constexpr std::size_t MaxLineBytes = 256u << 10;
inline constexpr int MaxRecords = 20000;
inline constexpr int MaxIgnoredIds = 20000;
// Sizes a terrain may be generated at: 0 or less divides by zero in generation.
inline constexpr int MinTerrainSize = 16;
inline constexpr int MaxTerrainSize = 8192;

std::string write(const CommunityMap& map);

// The reason the text is refused, or none when `map` now holds it.
std::optional<std::string> read(std::string_view text, const MapIdLimits& limits, CommunityMap& map);

// A name, description or author as the text stores it: "|" becomes "/" and a line break a space, so the line
// layout holds whatever the author typed.
std::string cleanLine(std::string_view text);

} // namespace MapText

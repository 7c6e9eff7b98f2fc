#pragma once

#include "core/MapRecords.h"
#include "core/MudStamp.h"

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
// Maps come from other players through the map server, so the reader treats the text as hostile; the server stores
// only what this reader takes. A map whose header or structure is broken (a text that is not UTF-8 or does not end
// with a line feed, a header line that does not read, a count that does not read, is negative, is past MaxRecords
// or reaches past the end of the text, a text or line past its size cap, a value that is not finite, a mud stamp
// that does not read, edits past the build's bounds) is refused whole: the reader returns the reason and the map it was
// given is left as it was, so nothing is half built. A record line that is broken on its own (an id outside the asset
// table, a number that does not read) is skipped with one log line and the rest of the map stands.
namespace MapText {

inline constexpr std::size_t MaxTextBytes = 16u << 20;
inline constexpr std::size_t MaxLineBytes = 256u << 10;
inline constexpr int MaxRecords = 20000;
inline constexpr int MaxIgnoredIds = 20000;
// Sizes a terrain may be generated at: 0 or less divides by zero in generation.
inline constexpr int MinTerrainSize = 16;
inline constexpr int MaxTerrainSize = 8192;

// The id lists of the asset table the game ships. The map server holds uploads to them, so that it stores only maps
// the game reads; the content's table is held to them by its test.
inline constexpr MapIdLimits GameTables{4, 3, 2, 12, 3, 8};

// What a build may cost. Every stamp and path segment is replayed over the terrain cells under its square or band,
// and every edit that adds or removes objects makes up to a thousand tries and sets every extra object back onto
// the ground, so a map is held to an amount of edited ground and a number of edits that a build spread over frames
// finishes in seconds. An author's map stays far below them; one made to stall the game does not.
inline constexpr int MaxEdits = 1000;
inline constexpr int MaxObjectEdits = 200;
inline constexpr int MaxPathPoints = 20000;
// The ground under the edits' squares and bands, in whole terrains (a whole-terrain stamp counts once).
inline constexpr float MaxEditedArea = 64.0f;

// The edited ground of a map as MaxEditedArea counts it.
float editedArea(const CommunityMap& map);
// Why the map's edits are more than a build may do, or none.
std::optional<std::string> workProblem(const CommunityMap& map);

std::string write(const CommunityMap& map);

// The reason the text is refused, or none when `map` now holds it.
std::optional<std::string> read(std::string_view text, const MapIdLimits& limits, CommunityMap& map);

// A name, description or author as the text stores it: "|" becomes "/" and a line break a space, so the line
// layout holds whatever the author typed.
std::string cleanLine(std::string_view text);

} // namespace MapText

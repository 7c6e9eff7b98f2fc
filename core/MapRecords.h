#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <string>
#include <string_view>
#include <vector>

// What a stamp or a path does to the ground under it.
enum class ModAction
{
    LandscapeRaising = 0,
    LandscapeLowering = 1,
    Smoothing = 2,
    Painting = 3,
    AddingExtraObjects = 4,
    RemovingExtraObjects = 5
};

// The sizes of the asset table's lists that ids in a map text index. Ids in a shared map come from other players'
// devices, so every one is checked against these before a record is kept.
struct MapIdLimits
{
    int stampTextures = 0;
    int pathPatterns = 0;
    int mudStampTextures = 0;
    int props = 0;
    int extraObjectSets = 0;
    int terrainLayers = 0;

    bool operator==(const MapIdLimits&) const = default;
};

// One square edit of a community map: a mask placed, turned and sized by the author.
struct TerrainStamp
{
    ModAction stampAction = ModAction::LandscapeRaising;
    int stampTextureID = 0;
    // x is world x, y is world z.
    engine::Vector2 stampPosition;
    float stampRotation = 0.0f;
    // Half the side of the square.
    float stampSize = 0.0f;
    float stampStrength = 0.0f;
    // Painting: the layer; AddingExtraObjects: the extra-object set, or -1 for trees.
    int extraInt = 0;

    // Sizes a shared map may hold: a stamp of size 0 divides by zero in the adding stamp, and one far larger than
    // any terrain only costs time. The line keeps whole sizes, so a size below 1 would be written as 0 and lost.
    static constexpr float MinSize = 1.0f;
    static constexpr float MaxSize = 10000.0f;

    // "action|mask|x|z|rotation|size|strength|extra", centre, rotation and size truncated to whole numbers.
    std::string Serialize() const;
    // Reads a line; false (the record unchanged, one log line) when it does not read, holds a number that is not
    // finite or would not be once written (a strength whose hundredths overflow), or an id outside the limits.
    bool Deserialize(std::string_view line, const MapIdLimits& limits);
};

// An edit drawn along a line of points: a band whose cross-section follows a pattern.
struct TerrainPath
{
    ModAction pathAction = ModAction::LandscapeRaising;
    std::vector<engine::Vector3> pathPositions;
    float pathWidth = 0.0f;
    float pathStrength = 0.0f;
    int pathPattern = 0;
    int extraInt = 0;

    // A width of 0 divides by zero in the weight; a shared path is held to these.
    static constexpr float MinWidth = 0.1f;
    static constexpr float MaxWidth = 1000.0f;
    static constexpr std::size_t MaxPoints = 4096;

    // "action|width|strength|pattern|extra|x/z|...|" with a "|" after every item.
    std::string Serialize() const;
    bool Deserialize(std::string_view line, const MapIdLimits& limits);
};

// One of a map's three extra-object slots.
struct ExtraObjectReference
{
    int arrayID = -1;
    float density = 0.0f;
    bool onlyByEdges = false;

    ExtraObjectReference DeepCopy() const { return *this; }
};

// Record readers share these: the number forms of a map text, with non-finite floats refused.
namespace MapNumbers {
std::string formatInt(int value);
std::string formatFloat(float value);
std::string formatBool(bool value);
bool readInt(std::string_view text, int& value);
bool readFloat(std::string_view text, float& value);
bool readBool(std::string_view text, bool& value);
// value × 100 rounded half to even, ÷ 100.
float roundTwoDecimals(float value);
// Reads a float that the line keeps to two decimals: false also when those hundredths are not finite, so that
// whatever is read can be written back.
bool readTwoDecimals(std::string_view text, float& value);
// Truncated toward zero, clamped into int so a huge float never overflows the conversion.
int truncateToInt(float value);
// Checks an extra value against its action: a layer for painting, a set or -1 for adding.
bool extraIntFits(ModAction action, int extraInt, const MapIdLimits& limits);
} // namespace MapNumbers

// A prop's line of the map text, read without building anything, so a map is checked before its build starts.
struct PropRecord
{
    int propID = 0;
    engine::Vector3 position;
    // Whole degrees in the text.
    engine::Vector3 eulerAngles;
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    bool extra0Enabled = false;
    bool extra1Enabled = false;
    int debrisSeed = 0;
    int debrisCount = 0;
    float currentLift = 0.0f;
    // The left and right affector world positions of each snap point that has both.
    struct Joint
    {
        engine::Vector3 left;
        engine::Vector3 right;
    };
    std::vector<Joint> joints;

    static constexpr std::size_t MaxJoints = 64;
    // A scale this small would make the bake's 1 / scale blow up.
    static constexpr float MinScale = 0.01f;
    static constexpr float MaxScale = 1000.0f;
    // Debris pieces a shared prop may ask for; its template clamps further.
    static constexpr int MaxDebrisCount = 1000;

    std::string Serialize() const;
    bool Deserialize(std::string_view line, const MapIdLimits& limits);
};

// A player-made route's line: "name|id|x;y;z|...|", positions to a tenth.
struct RouteRecord
{
    std::string routeName;
    std::string routeID;
    std::vector<engine::Vector3> checkpoints;

    static constexpr std::size_t MaxCheckpoints = 256;

    std::string Serialize() const;
    bool Deserialize(std::string_view line);
};

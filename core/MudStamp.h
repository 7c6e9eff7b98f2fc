#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CustomVP {

// A patch of mud an author places in a player-made map: a mud pattern stamped into the terrain, turned and scaled,
// with its own depth and viscosity. It travels in the map text as one line: "id|rotation|x/y/z|size|depth|viscosity".
struct MudStamp
{
    // A map carries at most this many stamps.
    static constexpr size_t MaxStamps = 3;
    // Ranges a stamp from a shared map is held to: deeper mud would cut through the ground, and past these sizes and
    // drags the stamp stops being a patch of mud.
    static constexpr float MaxDepth = 5.0f;
    static constexpr float MaxSize = 200.0f;
    static constexpr float MaxViscosity = 20.0f;

    int stampTextureID = 0;
    float stampRotation = 0.0f;
    engine::Vector3 stampPosition;
    // Half the side of the stamp's square, metres.
    float stampSize = 0.0f;
    // The editor's marker; never saved.
    engine::Ref<engine::GameObject> stampIndicator;
    float mudDepth = 0.0f;
    float mudViscosity = 0.0f;

    // The radius of the circle around the stamp's square.
    float boundsRadius() const;

    std::string Serialize() const;
    // Fills the record from its line, leaving stampIndicator alone. A line that does not read (too few items, a
    // number that does not parse or is not finite, a pattern outside patternCount) changes nothing, logs why and
    // returns false. Depth, size and viscosity are clamped into their ranges.
    bool Deserialize(std::string_view data, int patternCount);

    // Reads the stamp lines of a map; false when any line does not read or the map carries more than MaxStamps.
    static bool ReadAll(const std::vector<std::string>& lines, int patternCount, std::vector<MudStamp>& stamps);
};

// The horizontal distance from the stamp's centre to the point is below its bounds radius.
bool DoesPointBelongToMudStamp(const MudStamp& mudStamp, const engine::Vector3& point);

} // namespace CustomVP

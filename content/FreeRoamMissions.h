#pragma once

#include "platform/core/Vector2.h"

#include <vector>

namespace engine {
class TerrainData;
}

// The free-roam missions as a designer lays them out on the maps' plan: each mission's start zone with its marker
// and START button, where the vehicle is put when the mission starts, its checkpoints or its trailer and goal, the
// run's timer, counter and result windows, all on the map's ground.
namespace FreeRoamMissions {

// Paths of the buttons scripts and tests tap.
inline constexpr const char* CheckpointsStart = "Missions/Checkpoints/Start";
inline constexpr const char* TrailerStart = "Missions/Trailer/Start";

// Where the mission zones stand, on the map plan: the woods leave these clear.
struct Clearing
{
    engine::Vector2 at;
    float radius;
};
const std::vector<Clearing>& clearings();

// The missions into the scene being built.
void build(const engine::TerrainData& terrain);

} // namespace FreeRoamMissions

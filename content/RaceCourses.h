#pragma once

#include <string>

namespace engine {
class TerrainData;
}

// The route races of the free-roam maps, as a designer lays them out: the markers (start and finish arches, the
// checkpoint gates, the event mark, fence posts and rope), the checkpoint sound, and each map's routes with their
// waypoints, checkpoints and rope fences, placed on the map's ground when the scene is built.
namespace RaceCourses {

inline constexpr const char* StartTemplate = "Races/Start";
inline constexpr const char* FinishTemplate = "Races/Finish";
inline constexpr const char* EventMarkTemplate = "Races/EventMark";
inline constexpr const char* CheckpointTemplate = "Races/Checkpoint";
inline constexpr const char* FencePostTemplate = "Races/FencePost";

// Registers the marker templates, "Sounds/Checkpoint" and "Materials/Rope".
void add();

// Places the scene's route race manager, its route registry with the map's routes and the races' services into the
// scene being built. The routes' waypoints stand on the terrain already in the scene.
void build(const std::string& sceneName);

} // namespace RaceCourses

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct TerrainLayer;
}

// The story scenes' grounds and the transit scene. "Jungle Baked", "River Baked" and "Sand" each hold the story
// event hub with the vehicle loader placed inactive (the hub starts it 5 s after the scene starts), the HUD, a
// camera, sun and sky, the two content loaders and the scene's environments: a jungle with its river-side swap, a
// river valley, and desert dunes. The story days fill them with their missions (the mission loader's entries
// "Missions/Mission0" to "Missions/Mission6", empty until the days come). "SceneForRestart" is the black
// loading screen the restarts pass through.
namespace StoryGrounds {

inline constexpr const char* jungleEnvironment = "Environments/Jungle";
inline constexpr const char* jungleRiverEnvironment = "Environments/JungleRiver";
inline constexpr const char* riverEnvironment = "Environments/River";
inline constexpr const char* sandEnvironment = "Environments/Sand";
inline constexpr int missionCount = 7;

// The layers the story grounds paint with (grass, mud, rock, sand), shared by every copy so the surface manager
// knows them; the river side of the jungle paints with layers of its own (its rock the same), which day 1 gives the
// surfaces at the river.
const std::vector<std::shared_ptr<engine::TerrainLayer>>& storyLayers();
const std::vector<std::shared_ptr<engine::TerrainLayer>>& riverLayers();

// "Missions/Mission" + level.
std::string missionPath(int level);

void add();

} // namespace StoryGrounds

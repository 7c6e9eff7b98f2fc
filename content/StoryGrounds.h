#pragma once

#include <string>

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

// "Missions/Mission" + level.
std::string missionPath(int level);

void add();

} // namespace StoryGrounds

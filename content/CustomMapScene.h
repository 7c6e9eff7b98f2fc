#pragma once

#include <memory>

namespace engine {
class GameObject;
class Terrain;
} // namespace engine
class LevelBuilder;

// The play scene "CustomMap": a community map built for driving. An empty terrain and its water plane wait for the
// level builder, which downloads the map named by the game state, builds it behind a loading window with its status
// and a cancel button, hands the spawn points to the vehicle loader and lets it spawn the player's vehicle, under
// the driving camera and HUD.
namespace CustomMapScene {

inline constexpr const char* Name = "CustomMap";
// The grid every community map is built on: the mud terrains need one height sample more than splat samples.
inline constexpr int HeightmapResolution = 513;
inline constexpr int AlphamapResolution = 512;

void add();

// What the play and the editor scene share: the terrain a map is built on, its water plane and the map object with
// the level builder, its loading window and status text, on the given map object or a new one.
engine::Terrain* addMapGround();
LevelBuilder* addLevelBuilder(bool playingScene, engine::GameObject* map = nullptr);

} // namespace CustomMapScene

namespace CustomMapScene {

// The play scene's races on the map's player routes, set up once the builder has placed the routes; registered as
// the builder's and the test drive's map services while the scene lives.
void addPlayerRouteRaces();

} // namespace CustomMapScene

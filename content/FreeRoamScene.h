#pragma once

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/terrain/TerrainData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

// The two free-roam maps, "Freemode Jungle" and "FreeMode" (and the same two grounds with trails, for trail races): a
// square kilometre of hills walled in by ridges, a river running north to south with two shallow fords, a loop of
// trails through mud pits, a rock garden of boulders to crawl over, and woods wherever the trails leave room. The
// player's vehicle (a template until the garage exists) starts on a flat pad at the south end of the first trail,
// facing north up a clear straight, with the chase camera behind it and the driving HUD over it.
namespace FreeRoamScene {

inline constexpr const char* JungleName = "Freemode Jungle";
inline constexpr const char* OpenName = "FreeMode";
// The maps of the trail races: the jungle and the open country with their trails.
inline constexpr const char* TrailMapName = "Map1NG";
inline constexpr const char* DesertTrailMapName = "MapDesertNG";
// The template the free-roam maps start the player in.
inline constexpr const char* StartVehicle = "Vehicles/Truck";
inline constexpr float MapSize = 1000.0f;

void add();

// What a map is made of; each scene has its own.
struct Layout
{
    int seed = 0;
    int trees = 0;
    // Water surface height, metres.
    float waterLevel = 10.0f;
};
const Layout& layoutOf(const std::string& scene);

// The map's terrain, built the same way every time from the layout.
std::shared_ptr<engine::TerrainData> makeTerrain(const Layout& layout);

// The mud pits, hollows of soft mud on and beside the trails: the middle (x, z) and the radius in metres, and
// whether it is one of the deep ones a vehicle needs its winch for.
struct MudPit
{
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    bool deep = false;
};
std::vector<MudPit> mudPits();

// The trail loop's bends in metres on the map plan (x east, z north), from the start pad round and back to it.
const std::vector<engine::Vector2>& trail();

// The map from above as its minimap paints it, side x side pixels: the picture on the map screen's tile. Made once
// per process for each map.
std::shared_ptr<engine::Texture2D> mapPicture(const std::string& scene, int side = 256);

// Where the player's vehicle starts, on the ground of the map's terrain, facing +z.
engine::Vector3 startPoint(const engine::TerrainData& terrain);

} // namespace FreeRoamScene

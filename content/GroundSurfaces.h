#pragma once

#include "vehicle/physics/SurfaceMaterial.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
struct Vector3;
class GameObject;
class Material;
class Terrain;
} // namespace engine

namespace CustomVP {
class SurfaceManager;
struct MudStamp;
} // namespace CustomVP

// The ground kinds a driving scene's surface manager knows, tied to the layers its terrain paints with. Tyres are the
// catalogue's ids 0 (road) to 7 (deep mud): the higher the id, the more grip off the road and the less on it.
namespace GroundSurfaces {

// The surface kind a designer gives a terrain layer of that name (Grass, Dirt, Mud, Sand, Gravel, Rock, Snow, Ice);
// a Hard surface with no effects for any other name.
CustomVP::SurfaceMaterial forLayer(const std::string& layerName);

// A surface manager on its own object for that terrain: one surface kind per painted layer, water bodies drawn with
// water, and the painted mud turned into mud terrains, deeper and thicker where a stamp lies.
CustomVP::SurfaceManager* addManager(engine::Terrain& terrain, std::shared_ptr<engine::Material> water = nullptr,
                                     const std::vector<CustomVP::MudStamp>* stamps = nullptr);

// The test ground: a flat square of ground centred on the origin with its top at y = 0, in side-by-side bands of
// every ground kind (the mud a pool about 60 m across in the middle of its band, dirt around it) with a pool of shallow
// water across them near the far edge, or all of one kind when `only` names one ("Water": grass under shallow water
// everywhere). Returns the ground object, its surface manager made.
inline constexpr float TestGroundSize = 2000.0f;
bool isTestGround(const std::string& name);
// The names `only` accepts.
std::vector<std::string> testGroundNames();
engine::GameObject* makeTestGround(const std::string& only = "");
// The middle of a kind's ground on the full test ground (of the mud pool for "Mud", of the pool of water for
// "Water"), at ground height.
engine::Vector3 testGroundSpot(const std::string& kind);

} // namespace GroundSurfaces

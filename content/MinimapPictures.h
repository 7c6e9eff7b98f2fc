#pragma once

#include <memory>

namespace engine {
class Terrain;
class Texture2D;
} // namespace engine

// The minimap's two layers for each driving scene: the ground as seen from above, painted from the scene's terrain
// when the map first asks for it, and the elements layer over it.
namespace MinimapPictures {

void add();
// The terrain from above, side x side pixels: its layers' colours by their weights, shaded by the slopes under a
// light from the north-west, with water drawn where it covers the ground.
std::shared_ptr<engine::Texture2D> paintGround(const engine::Terrain& terrain, int side);

} // namespace MinimapPictures

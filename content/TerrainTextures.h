#pragma once

#include "platform/terrain/TerrainData.h"

#include <memory>
#include <vector>

// The terrain layer textures a designer would paint: grass, mud and rock, made in code with a little noise so the
// ground does not look flat. Registered as content assets under these paths.
namespace TerrainTextures {

inline constexpr const char* grass = "Textures/Terrain/Grass";
inline constexpr const char* mud = "Textures/Terrain/Mud";
inline constexpr const char* rock = "Textures/Terrain/Rock";

void add();

// A terrain layer painted with the texture, one tile covering `tile` metres.
std::shared_ptr<engine::TerrainLayer> layer(const char* name, const char* texture, float tile);
// The grass, mud and rock layers every outdoor map paints with, in that order.
std::vector<std::shared_ptr<engine::TerrainLayer>> grassMudRock();

} // namespace TerrainTextures

#pragma once

#include "platform/terrain/TerrainData.h"

#include <memory>
#include <vector>

// The terrain layer textures a designer would paint: grass, dirt, mud, sand, gravel, rock, snow and ice, made in code
// with a little noise so the ground does not look flat. Registered as content assets under these paths.
namespace TerrainTextures {

inline constexpr const char* grass = "Textures/Terrain/Grass";
inline constexpr const char* mud = "Textures/Terrain/Mud";
inline constexpr const char* rock = "Textures/Terrain/Rock";
inline constexpr const char* dirt = "Textures/Terrain/Dirt";
inline constexpr const char* sand = "Textures/Terrain/Sand";
inline constexpr const char* gravel = "Textures/Terrain/Gravel";
inline constexpr const char* snow = "Textures/Terrain/Snow";
inline constexpr const char* ice = "Textures/Terrain/Ice";

void add();

// A terrain layer painted with the texture, one tile covering `tile` metres.
std::shared_ptr<engine::TerrainLayer> layer(const char* name, const char* texture, float tile);
// The grass, mud and rock layers every outdoor map paints with, in that order.
std::vector<std::shared_ptr<engine::TerrainLayer>> grassMudRock();
// Every ground kind, one layer each, named as the surface kinds are: Grass, Dirt, Mud, Sand, Gravel, Rock, Snow, Ice.
std::vector<std::shared_ptr<engine::TerrainLayer>> allGrounds();

} // namespace TerrainTextures

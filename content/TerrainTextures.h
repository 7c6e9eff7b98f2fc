#pragma once

// The terrain layer textures a designer would paint: grass, mud and rock, made in code with a little noise so the
// ground does not look flat. Registered as content assets under these paths.
namespace TerrainTextures {

inline constexpr const char* grass = "Textures/Terrain/Grass";
inline constexpr const char* mud = "Textures/Terrain/Mud";
inline constexpr const char* rock = "Textures/Terrain/Rock";

void add();

} // namespace TerrainTextures

#pragma once

#include "platform/terrain/TerrainData.h"

#include <memory>

// A small scene that shows every drawing feature at once: rolling terrain with grass, mud and rock layers, water,
// a few lit props (one with a coarse far copy), a trail line, dust particles, a lamp with a glare, a marker
// projected on the ground, and a UI panel with a button. It is the scene the
// screenshot test and the headless frame benchmark look at (`--scene View`).
namespace ViewScene {

inline constexpr const char* name = "View";

void add();

// The scene's terrain: 129 samples a side over 200 x 30 x 200 metres, grass, mud and rock layers.
std::shared_ptr<engine::TerrainData> makeTerrain();

// Where the UI panel and its button sit, in pixels from the top left of the screen.
struct PanelLayout
{
    float left = 24.0f;
    float top = 24.0f;
    float width = 320.0f;
    float height = 150.0f;
};
inline constexpr PanelLayout panel{};

} // namespace ViewScene

#pragma once

#include "platform/core/Vector2.h"

#include <string>

namespace engine {

// One paintable surface of a terrain. Layers are shared by pointer: the weight maps' layer n is the n-th layer of
// the data's list, and game code tells layers apart by their texture name.
struct TerrainLayer
{
    std::string name;
    std::string diffuseTexture;
    Vector2 tileSize{15.0f, 15.0f};
    Vector2 tileOffset;
};

} // namespace engine

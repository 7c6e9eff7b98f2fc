#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/terrain/Array2D.h"

#include <memory>

namespace engine {
class Terrain;
class TerrainData;
} // namespace engine

namespace CustomVP {

// One deformable patch of mud over a mud area of the base terrain: a small terrain of its own, drawn 3 cm under the
// base terrain's old surface while the base is lowered below it, which the wheels press ruts into. It has no
// collider; the wheels keep rolling on the lowered base.
class MudTerrain : public engine::Component
{
public:
    engine::Terrain* terrain = nullptr;
    std::shared_ptr<engine::TerrainData> terrainData;
    int hRes = 0;
    int aRes = 0;
    // The ground it covers, world x and z.
    engine::Rect terRect;
    // Rest heights (normalised), taken on its first frame; it cannot be deformed before.
    engine::Array2D<float> DefaultHeights;
    bool LODS_Baked = true;
    float DeformableMaterialMaxDepth = 0.0f;
    // Viscosity of the mud stamp over it; 0 when none.
    float drag = 0.0f;

    bool hasRestHeights() const { return DefaultHeights.rows() > 0; }
    void captureRestHeights();

    void onStart() override;
};

} // namespace CustomVP

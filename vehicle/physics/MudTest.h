#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

// A developer's bench for a sunken mud plane, set on a terrain's object: lowers a window of the height map, shows
// the height samples as red rays for a few seconds, and lays a flat tiled plane over the window. Nothing in the
// game uses it.
class MudTest : public engine::Component
{
public:
    // The window in height-map samples, its ends left out.
    int xStart = 0, xEnd = 0, yStart = 0, yEnd = 0;
    // How far the window is lowered, as a share of the terrain's height.
    float amount = 0.0f;
    float tileSize = 10.0f;
    float meshWidth = 50.0f, meshHeight = 50.0f;
    std::shared_ptr<engine::Material> planeMat;
    engine::Ref<engine::GameObject> plane;

    static constexpr float kRaySeconds = 5.0f;

    void LowerTerrain();
    void ShowVerts();
    void CreatePlane();

private:
    engine::Routine clearRays(engine::Ref<engine::GameObject> rays);
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "platform/nav/NavMesh.h"

#include <cstdint>

namespace engine {
class LineRenderer;
}

// A line over the ground along the navigation mesh from this object to `destination`, drawn again every
// `recalculationTime` seconds until stopped. The zero vector is no destination.
class NavmeshPathDraw : public engine::Component
{
public:
    static constexpr const char* PathMaterial = "material/path_mat";

    engine::Vector3 destination;
    bool recalculatePath = true;
    float recalculationTime = 1.0f;
    std::uint32_t groundLayers = 1u;
    float offsetHeight = 0.5f;
    engine::NavMeshPath path;
    engine::Ref<engine::LineRenderer> lr;
    float time = 0.0f;
    bool stopped = false;

    void Draw();
    void Stop();

    void onCreate() override;
    void onUpdate() override;
};

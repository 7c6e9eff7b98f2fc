#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Mesh;
class Transform;
} // namespace engine

// A test painter: every frame each sphere looks straight down, and the triangle of this object's mesh it sees
// reddens by `step` (to at most full red).
class VertexColorTest : public engine::Component
{
public:
    float threshold = 0.0f;
    std::vector<engine::Ref<engine::Transform>> spheres;
    std::vector<engine::Color> colors;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    float step = 0.1f;
    engine::Color colorToSet = engine::Color::white();

    // Gives the colours to the mesh again.
    void apply();

    void onStart() override;
    void onUpdate() override;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>

namespace engine {
class LineRenderer;
class Material;
} // namespace engine

// A ring on the ground round its object, drawn with a closed line: the level editor's brush outline.
class CircleDrawer : public engine::Component
{
public:
    int pointsCount = 20;
    float radius = 3.0f;
    float width = 0.5f;
    std::shared_ptr<engine::Material> mat;
    engine::Ref<engine::LineRenderer> lineRenderer;

    void onCreate() override;
    void onUpdate() override;
    void onEnable() override;
    void onDisable() override;
};

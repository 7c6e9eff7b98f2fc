#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"

#include <memory>

namespace engine {
class Material;
}

// An arrow strip whose texture scrolls along it, so the arrows seem to run.
class ArrowShow : public engine::Component
{
public:
    engine::Vector2 Animationspeed{-0.5f, 0.0f};
    engine::Vector2 uvOffset;
    std::shared_ptr<engine::Material> mat;

    void onStart() override;
    void onLateUpdate() override;
};

#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace engine {
class Material;
}

// A full-screen mask that opens when the scene sets playAnim: the mask amount falls at 0.6 a second to 0, where the
// renderer switches off and the transition ends; hidden, the mask grows back to full.
class MaskTransition : public engine::Component
{
public:
    static constexpr const char* MaskAmountProperty = "_MaskAmount";
    static constexpr float Rate = 0.6f;

    std::shared_ptr<engine::Material> material;
    float maskAmount = 1.0f;
    float targetValue = 1.0f;
    bool playAnim = false;

    void onUpdate() override;
};

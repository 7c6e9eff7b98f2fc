#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Transform;
} // namespace engine

namespace CustomVP {
class WheelComponent;
}

// A track unit drawn in place of one wheel of a wheeled vehicle. The wheel physics stays the wheel's own (with a
// larger radius); the unit follows the wheel, pitches along the ground, turns with the steering, rolls with the body,
// spins its small wheels and scrolls its tread.
class TankTracksController : public engine::Component
{
public:
    static constexpr float PitchSmoothing = 5.0f;
    static constexpr float LittleWheelSpin = -0.1f;
    static constexpr float TreadScroll = 0.0005f;

    engine::Ref<engine::Transform> MasterWheel;
    engine::Ref<engine::Transform> Body;
    std::vector<engine::Ref<engine::Transform>> littleWheels;
    engine::Ref<engine::Transform> SteeringHelper;
    engine::Ref<CustomVP::WheelComponent> wc;
    engine::Ref<engine::Transform> wheelHolder;
    std::shared_ptr<engine::Material> TracksMaterial;
    std::vector<std::shared_ptr<engine::Material>> tracksMats;
    float xAngle = 0.0f;

    void onStart() override;
    void onFixedUpdate() override;
};

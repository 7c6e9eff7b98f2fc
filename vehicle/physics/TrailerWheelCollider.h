#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/physics/VehicleLayer.h"
#include "vehicle/physics/WheelState.h"

#include <cstdint>

namespace engine {
class SphereCollider;
}

namespace CustomVP {

// The wheel of a towed trailer: a self-contained twin of the car wheel with no wheel component in front of it, no
// drive, steering, differential or spin cap. It always sweeps with a sphere, its spring has no bump-stop load (a
// small bump-stop sphere carries the trailer when the suspension bottoms out), the slope hold acts sideways only,
// all its forces go into the trailer in one push, and the ground's body gets no reaction.
//
// The trailer's controller writes currentBrakeTorque every frame and poses the visible wheels with
// GetVisualWheelPosition() and perFrameRotation().
class TrailerWheelCollider : public engine::Component, public WheelState
{
public:
    static constexpr std::uint32_t raycastMask = AllButVehicles;
    static constexpr float bumpStopRadius = 0.1f;
    static constexpr float springFadeDegrees = 140.0f;

    // Sink depth in use, following hitOffset at 1 m/s.
    float hitOffsetSmooth = 0.0f;
    engine::Ref<engine::SphereCollider> BumpStopCollider;
    engine::Ref<engine::SphereCollider> SpherecastProtector;

    float perFrameRotation() const { return spinDegreesThisFrame(); }
    engine::Vector3 GetVisualWheelPosition() const;

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override { DoWheelCollider(); }

    void InitializeColliders();
    void DoWheelCollider();
    bool DoSpherecast();
    void DoSpring();
    void ApplyForces();
    void CalcFrictionStandard();
    engine::Vector3 calcAG(const engine::Vector3& normal, float springForce) const;
};

} // namespace CustomVP

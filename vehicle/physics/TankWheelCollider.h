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

// A road wheel of a tracked vehicle: a twin of the car wheel with its own choices. The tyre forces work from the
// constant designer load constantDownforce instead of the spring load, steep contacts are flattened to 45 degrees,
// the spring load can be capped, the brake acts in full against the ground motion every step, and there is no
// differential, slope hold or bump stop. The tracked drive writes its torques and spin cap; the tracked rig poses the
// visible wheels with visualWheelPos() and perFrameRotation().
//
// Taken literally, the brake of a tank at rest flips direction with the sign of a ground speed that is only noise,
// drives the wheels back and forth and lets the tank creep. Within brakeDeadband of standing still the brake
// therefore only stops the spin, as a holding brake does; outside it the full brake acts as stated.
class TankWheelCollider : public engine::Component, public CustomVP::WheelState
{
public:
    // Contacts steeper than this (degrees from the road wheel's up axis) are used as this steep.
    static constexpr float steepContactDegrees = 45.0f;
    static constexpr float springFadeDegrees = 135.0f;
    // Longitudinal ground speed (m/s) below which the brake holds instead of pushing against the motion.
    static constexpr float brakeDeadband = 0.001f;

    float rotationalResistanceCoefficient = 0.0f;
    // Largest spring load when above 0, N.
    float maxSpringForce = 0.0f;
    // The load the tyre forces and the friction circle use in place of the spring load, N.
    float constantDownforce = 0.0f;
    float fwdF0 = 0.06f;
    float fwdF1 = 1.2f;
    float fwdF2 = 0.065f;
    float fwdF3 = 1.25f;
    float fwdF4 = 0.7f;
    float sdF0 = 0.03f;
    float sdF1 = 1.0f;
    float sdF2 = 0.04f;
    float sdF3 = 1.05f;
    float sdF4 = 0.7f;
    engine::Ref<engine::SphereCollider> SpherecastProtector;
    float _hitOffsetSmooth = 0.0f;
    float lastHitOffset = 0.0f;
    // Largest spin in rad/s; 0 means no limit.
    float rpmLimit = 0.0f;
    float FakeRPM = 0.0f;
    float currentMotorTorque = 0.0f;
    // Multiplier on the longitudinal force pushed into the body (not on the stored force).
    float forwardTorqueMult = 1.0f;
    std::uint32_t currentRaycastMask = CustomVP::AllButVehicles;

    float perFrameRotation() const { return FakeRPM > 0.0f ? FakeRPM : spinDegreesThisFrame(); }
    engine::Vector3 worldHitPos() const { return mudPosition(*transform()); }
    engine::Vector3 LongForce() const { return wF * localForce.z; }
    engine::Vector3 visualWheelPos() const { return visualWheelPosition(*transform()); }

    // Builds both tyre curves anew from fwdF* and sdF*, and sizes the protector sphere.
    void ApplySettings();

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

    bool SuspensionSweepSpherecast();
    void CalcSpring();
    void CalcFriction();
    void IntegrateForces();
    void IntegrateUngroundedTorques();
    void ClampMaxRPM();
};

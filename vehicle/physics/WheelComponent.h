#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/physics/FrictionSettings.h"
#include "vehicle/physics/WheelCollider.h"

#include <memory>

namespace engine {
class RigidBody;
class SphereCollider;
class Transform;
} // namespace engine

namespace CustomVP {

// The per-wheel component of the vehicle templates. It holds the wheel's designer settings, creates the wheel model
// on its first frame and pushes the settings into it, hands it the driver's steering, drive and brake every frame,
// runs it every physics step, poses and spins the visible wheel, and publishes spin, slips, compression change and
// ground contact for the car controller, the surfaces, the effects and the rigs. It also keeps a protector sphere on
// the vehicle at the wheel's sink depth.
class WheelComponent : public engine::Component
{
public:
    // The travel the wheel model gets beyond what a rig writes, m.
    static constexpr float extraTravel = 0.2f;
    // The protector sphere is this share of the wheel's radius.
    static constexpr float protectorShare = 0.9f;
    // Below this body speed (m/s) and spin (rpm) the slips publish as 0, so a standing vehicle shows no skids.
    static constexpr float restSpeed = 1.0f;
    static constexpr float restRpm = 5.0f;

    engine::Ref<engine::RigidBody> rigidBody;
    engine::Ref<engine::Transform> VisualWheel;
    float wheelRadius = 0.5f;
    float wheelMass = 1.0f;
    WheelSweepType sweepType = WheelSweepType::RAY;
    float travel = 0.5f;
    float spring = 1000.0f;
    float damper = 1500.0f;
    std::shared_ptr<engine::AnimationCurve> SpringCurve = WheelState::defaultSpringCurve();
    float forwardFrictionCoefficient = 1.0f;
    float sideFrictionCoefficient = 1.0f;
    float surfaceFrictionCoefficient = 1.0f;
    float f_extSlip = 0.0f;
    float f_extVal = 0.0f;
    float f_asSlip = 0.0f;
    float f_asVal = 0.0f;
    float f_tailVal = 0.0f;
    float s_extSlip = 0.0f;
    float s_extVal = 0.0f;
    float s_asSlip = 0.0f;
    float s_asVal = 0.0f;
    float s_tailVal = 0.0f;
    float handlingBias = 0.0f;
    float rpm = 0.0f;
    // Published as rpm instead of the real spin when above 0.
    float FakeRPM = 0.0f;
    float sLong = 0.0f;
    float sLat = 0.0f;
    float Compression = 0.0f;
    float lastCompression = 0.0f;
    float deltaCompression = 0.0f;
    float CommonSlip = 0.0f;
    bool IsGrounded = false;
    engine::Ref<WheelCollider> wheelCollider;
    float MotorTorque = 0.0f;
    float Steer = 0.0f;
    float BrakeTorque = 0.0f;
    engine::Ref<engine::SphereCollider> SpherecastProtector;
    float m_speed = 0.0f;
    float lastHitOffset = 0.0f;

    float suspensionLength() const { return travel; }
    // Stores value + 0.2: reading the length back and writing it again grows the travel.
    void setSuspensionLength(float value) { travel = value + extraTravel; }

    // Pushes every setting into the wheel model; nothing before the first frame made it.
    void ApplySettings();
    // Copies an axle's ten curve values into the f_ and s_ fields; UpdateFriction() then hands them to the model.
    void setFrictionSettings(const FrictionSettings& settings);
    // Pushes the grip factors and two new tyre curves built from the f_ and s_ values.
    void UpdateFriction();
    // The wheel centre to draw; zero before the wheel model exists.
    engine::Vector3 GetVisualWheelPosition() const;

    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;
};

} // namespace CustomVP

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

namespace engine {
class RigidBody;
class Transform;
} // namespace engine

class IKDriverController;

namespace CustomVP {

class CarController1;
class WheelComponent;

// Keeps a two-wheeler upright and steerable: every physics step it sets the body's orientation from its heading
// plus steering and air-control nudges, blending between keeping the current up axis and standing upright around
// the direction of travel, strips yaw and roll spin, and leans the visible body into the turn. On another player's
// copy it only leans the body from the received steering. The car controller still drives the wheels.
class MotorcycleAssistant : public engine::Component
{
public:
    static constexpr float RestLean = -10.0f;
    static constexpr float RestSpeed = 2.0f;
    static constexpr float LeanSpeedScale = 20.0f;
    static constexpr float LeanRate = 5.0f;
    static constexpr float InputRate = 5.0f;
    static constexpr float InputSmoothing = 4.0f;
    static constexpr float ReverseSpeed = -1.0f;
    static constexpr float ReverseSteerFactor = 0.5f;
    static constexpr float AirRollFactor = 2.0f;
    static constexpr float SteerNudgeFactor = 2.0f;
    static constexpr float PitchNudgeFactor = 3.0f;
    static constexpr float KmhFactor = 3.6f;
    static constexpr float RollShareGain = 6.0f;

    engine::Ref<engine::RigidBody> rb;
    engine::Ref<WheelComponent> FrontWC;
    engine::Ref<WheelComponent> RearWC;
    float angularDrag = 10.0f;
    float MaxLean = 30.0f;
    engine::Ref<engine::Transform> BikeBody;
    // The rider figure, when the bike has one: it leans the bike on its stand and, thrown off, stops the uprighting.
    engine::Ref<IKDriverController> rider;
    float lean = 0.0f;
    float flyingTime = 0.0f;
    float speed = 0.0f;
    float xInput = 0.0f;
    float yInput = 0.0f;
    float smoothxInput = 0.0f;
    float smoothyInput = 0.0f;
    bool stabilization = true;
    bool touchingGround = false;
    bool fullyGrounded = false;
    bool halfGrounded = false;
    bool multiplayer = false;
    engine::Vector3 lastPos;
    float lastSteerInput = 0.0f;
    // Whether the uprighting blend follows the bike's roll instead of the world z of its up axis, which leaves a bike
    // heading along z without help (see uprightShare).
    bool rollBasedUpright = true;

    // The steering input another player's bike sent: refused when not a number, held within full lock.
    void UpdateMpValues(float steerInput);

    // One physics step with the given steering and throttle input.
    void Assist(float h, float v, float dt);
    // How much of the upright pose this step takes.
    float uprightShare() const;

    void onStart() override;
    void onFixedUpdate() override;
    void onUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;

private:
    float leanShare() const;
    void setBodyLean();
    engine::Ref<CarController1> car_;
    bool lastPosSeeded_ = false;
};

} // namespace CustomVP

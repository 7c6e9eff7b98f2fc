#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace engine {
class RigidBody;
class Transform;
} // namespace engine

class TankWheelCollider;

namespace CustomVP {

class CarController1;

// Drives a tracked vehicle by skid steering: each frame the car controller's throttle and steering become one motor
// torque for every road wheel of the left track and one for the right, a common brake, and a push factor per track
// that keeps the track's whole push when some of its road wheels are off the ground. The car controller stays in
// charge of input, speed, engine torque levels and the brake; the tracked rig draws the tracks.
class TankController : public engine::Component
{
public:
    static constexpr float InputRate = 2.0f;
    // Steering torque shares of the track on the outside and on the inside of the turn (swapped when reversing).
    static constexpr float OuterFactor = 1.0f;
    static constexpr float InnerFactor = 1.5f;

    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Transform> centerOfMass;
    std::vector<engine::Ref<TankWheelCollider>> leftWheels;
    std::vector<engine::Ref<TankWheelCollider>> rightWheels;
    // Steering torque at full steering input, N·m, added to one track and taken from the other.
    float maxSteerTorque = 0.0f;
    // Drive torque share over speed / LeveledMaxSpeed.
    engine::AnimationCurve torqueCurve{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
    float brakeInput = 0.0f;
    float gasInput = 0.0f;

    CarController1* cc();
    // Last left, last right, first left, first right road wheel: where the surface reads contact and spin.
    const std::vector<TankWheelCollider*>& borderWheelColliders();
    // Every left road wheel, then every right one.
    const std::vector<TankWheelCollider*>& allWheelColliders();

    // Takes the body and sets its centre of mass; the loaders call it again after placing the vehicle.
    void ApplyCenterOfMass();
    // One frame of the drive with the given inputs and the car controller's signed speed.
    void Drive(float x, float y, float speed, float dt);

    void onStart() override;
    void onUpdate() override;

private:
    void driveTrack(const std::vector<engine::Ref<TankWheelCollider>>& track, float torque, float brake);

    engine::Ref<CarController1> cc_;
    bool bordersBuilt_ = false;
    bool allBuilt_ = false;
    std::vector<TankWheelCollider*> border_;
    std::vector<TankWheelCollider*> all_;
};

} // namespace CustomVP

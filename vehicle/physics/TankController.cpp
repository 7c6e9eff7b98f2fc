/*
 * Each frame the car controller's inputs and speed are eased into a stored throttle and brake,
 * which Drive turns into motor and brake torques for either track. Those stored values carry over
 * between frames and ramp with the frame time passed in. Nothing is driven until ApplyCenterOfMass
 * has found the rigid body, since onUpdate returns while rb is empty. The flattened wheel lists
 * are built on first request and then kept, so both tracks must be filled before anyone asks for
 * them.
 */
#include "vehicle/physics/TankController.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankWheelCollider.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

CarController1* TankController::cc()
{
    if (!cc_)
        cc_ = gameObject()->getComponent<CarController1>();
    return cc_.get();
}

const std::vector<TankWheelCollider*>& TankController::borderWheelColliders()
{
    if (!bordersBuilt_) {
        bordersBuilt_ = true;
        auto end = [](const std::vector<Ref<TankWheelCollider>>& track, bool last) -> TankWheelCollider* {
            if (track.empty())
                return nullptr;
            return (last ? track.back() : track.front()).get();
        };
        // An empty track leaves null in its slots, so the four positions keep their meaning but
        // callers must check each pointer.
        border_ = {end(leftWheels, true), end(rightWheels, true), end(leftWheels, false), end(rightWheels, false)};
    }
    return border_;
}

const std::vector<TankWheelCollider*>& TankController::allWheelColliders()
{
    if (!allBuilt_) {
        allBuilt_ = true;
        for (const auto* track : {&leftWheels, &rightWheels})
            for (const Ref<TankWheelCollider>& w : *track)
                all_.push_back(w.get());
    }
    return all_;
}

void TankController::ApplyCenterOfMass()
{
    rb = gameObject()->getComponent<RigidBody>();
    if (rb && centerOfMass)
        rb->setCenterOfMass(centerOfMass->localPosition());
}

void TankController::onStart()
{
    ApplyCenterOfMass();
}

void TankController::onUpdate()
{
    CarController1* car = cc();
    if (!rb || !car)
        return;
    // Without a driver the inputs become zero instead of the call being skipped, so the throttle
    // eases out and the coasting brake can still act.
    const bool driven = car->vehicleIsActive && !VehicleLoader::InDroneMode();
    Drive(driven ? car->xInput : 0.0f, driven ? car->yInput : 0.0f, car->Speed, Time::frameTime());
}

void TankController::Drive(float x, float y, float speed, float dt)
{
    CarController1* car = cc();
    if (!car)
        return;
    const float s = speed;
    const float absS = std::fabs(s);

    // Pulling back while rolling forwards, or pushing forwards while rolling back, brakes first.
    float reversing = 0.0f;
    if (s > 0.1f)
        reversing = clamp(-y, 0.0f, 1.0f);
    else if (s < -0.1f && y >= 0.0f)
        reversing = std::min(y, 1.0f);
    // Uses the throttle left by the previous frame, and fades out near standstill: at speed 0.45
    // the last factor is (0.45 - 0.1) / 0.7 = 0.5.
    const float coasting = clamp((1.0f - std::fabs(gasInput) - std::fabs(x)) * car->RollingResistance *
                                     clamp((absS - 0.1f) / 0.7f, 0.0f, 1.0f),
                                 0.0f, 1.0f);
    const float brakeTarget = reversing * clamp(absS - 1.0f, 0.0f, 1.0f) + coasting;
    brakeInput = moveTowards(brakeInput, brakeTarget, InputRate * dt);

    // No throttle against the direction of travel until the vehicle has nearly stopped.
    const float upper = s < 0.0f ? clamp(3.0f - absS, 0.0f, 1.0f) : 1.0f;
    // Rolling forwards the limit is a step: above 3 the throttle target cannot go below 0, at 3 or
    // less full reverse is open.
    const float lower = s > 3.0f ? 0.0f : -1.0f;
    gasInput = moveTowards(gasInput, clamp(y, lower, upper), InputRate * dt);

    const float maxSpeed = car->LeveledMaxSpeed;
    const float share = torqueCurve.evaluate(maxSpeed > 0.0f ? absS / maxSpeed : 0.0f);
    float drive = car->LeveledMaxTorque * share * gasInput;
    if (!std::isfinite(drive))
        drive = 0.0f;

    const float right = clamp(x, 0.0f, 1.0f) * maxSteerTorque;
    const float left = clamp(-x, 0.0f, 1.0f) * maxSteerTorque;
    // With x = 1, drive 2000 and maxSteerTorque 1000, rolling forwards gives left 2000 + 1000 =
    // 3000 and right 2000 - 1500 = 500.
    const float outer = s < 0.0f ? InnerFactor : OuterFactor;
    const float inner = s < 0.0f ? OuterFactor : InnerFactor;
    const float brake = car->BrakeTorque * brakeInput;
    driveTrack(leftWheels, drive + right * outer - left * inner, brake);
    driveTrack(rightWheels, drive + left * outer - right * inner, brake);
}

void TankController::driveTrack(const std::vector<Ref<TankWheelCollider>>& track, float torque, float brake)
{
    int wheels = 0;
    int grounded = 0;
    for (const Ref<TankWheelCollider>& w : track) {
        if (!w)
            continue;
        w->currentMotorTorque = torque;
        w->currentBrakeTorque = brake;
        ++wheels;
        grounded += w->grounded ? 1 : 0;
    }
    // The grounded road wheels carry the push of those in the air; a track fully in the air keeps its factors.
    if (grounded == 0)
        return;
    // Six wheels with four grounded give 6 / 4 = 1.5; null entries count in neither number.
    const float mult = static_cast<float>(wheels) / static_cast<float>(grounded);
    for (const Ref<TankWheelCollider>& w : track)
        if (w)
            w->forwardTorqueMult = mult;
}

} // namespace CustomVP

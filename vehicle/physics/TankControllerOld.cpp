/*
 * Reads the horizontal and vertical input axes each frame, turns them into one torque per side and
 * hands that to the side's wheel components. The visible parts then follow the physics: the spin
 * of a side's third wheel turns its drawn wheels and scrolls its tread, while bones and drawn
 * wheels shift along with their own wheel component. Drive stores the inputs first, because
 * driveSide reads xInput to choose the brake.
 */
#include "vehicle/physics/TankControllerOld.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <cmath>

using namespace engine;
using namespace engine::math;

namespace CustomVP {

namespace {

// The third wheel of a side: the one whose spin turns that side's drawn wheels and tread.
const WheelComponent* third(const std::vector<Ref<WheelComponent>>& side)
{
    // A side with fewer than three entries has no spinner, so turnSide leaves its visuals
    // untouched although driveSide still powers its wheels.
    return side.size() >= 3 ? side[2].get() : nullptr;
}

} // namespace

void TankControllerOld::onStart()
{
    if (auto* body = gameObject()->getComponent<RigidBody>(); body && COM)
        body->setCenterOfMass(transform()->inverseTransformPoint(COM->position()));
    if (leftTracks)
        leftMaterial_ = leftTracks->material();
    if (rightTracks)
        rightMaterial_ = rightTracks->material();
    // Runs one update at once, after the tread materials are fetched, so that this first pass can
    // already scroll them.
    onUpdate();
}

void TankControllerOld::onUpdate()
{
    Drive(Input::getAxis("Horizontal"), Input::getAxis("Vertical"), Time::frameTime());
}

void TankControllerOld::Drive(float horizontal, float vertical, float dt)
{
    xInput = horizontal;
    // Turning takes the whole drive: the pedal counts only with the steering centred.
    yInput = xInput != 0.0f ? 0.0f : vertical;
    // The pedal builds up at 1 per second, but a target smaller in size is taken at once:
    // releasing from 1 gives 0 in the same frame, while going from 1 to -1 ramps through zero.
    smoothYinput = moveTowards(smoothYinput, yInput, dt);
    if (std::fabs(yInput) < std::fabs(smoothYinput))
        smoothYinput = yInput;

    // While steering, smoothYinput is already 0, so the sides get equal and opposite torques and
    // the vehicle turns on the difference.
    driveSide(LeftWheelColliders, clamp(torque * (smoothYinput + SteerShare * xInput), -torque, torque));
    driveSide(RightWheelColliders, clamp(torque * (smoothYinput - SteerShare * xInput), -torque, torque));
    turnSide(LeftWheelColliders, FLDriveWheel.get(), RLDriveWheel.get(), LeftWheels, LeftTrackBones,
             leftMaterial_.get());
    turnSide(RightWheelColliders, FRDriveWheel.get(), RRDriveWheel.get(), RightWheels, RightTrackBones,
             rightMaterial_.get());
}

void TankControllerOld::driveSide(const std::vector<Ref<WheelComponent>>& side, float sideTorque)
{
    for (const Ref<WheelComponent>& wc : side) {
        if (!wc)
            continue;
        wc->MotorTorque = sideTorque;
        // The brake is released only when driving straight with torque; at rest it holds the
        // wheels, and in a turn it works against the motor torque.
        wc->BrakeTorque = sideTorque != 0.0f && xInput == 0.0f ? 0.0f : RollingStopTorque;
        if (wc->wheelCollider)
            wc->wheelCollider->rpmLimit = SpinLimit;
    }
}

void TankControllerOld::turnSide(const std::vector<Ref<WheelComponent>>& side, Transform* front, Transform* rear,
                                 const std::vector<Ref<Transform>>& drawn, const std::vector<Ref<Transform>>& bones,
                                 Material* tread)
{
    const WheelComponent* spinner = third(side);
    if (!spinner)
        return;
    const float turn = spinner->rpm * WheelTurnPerRpm;
    for (Transform* t : {front, rear})
        if (t)
            t->rotate(Vector3::right(), turn, Space::Self);
    for (const Ref<Transform>& wheel : drawn)
        if (wheel)
            wheel->rotate(Vector3::right(), turn, Space::Self);
    // Bones and drawn wheels keep their place across and up, and follow their wheel component along.
    const auto follow = [&](const std::vector<Ref<Transform>>& list) {
        for (size_t i = 0; i < list.size() && i < side.size(); ++i) {
            Transform* t = list[i].get();
            if (!t || !side[i])
                continue;
            Vector3 p = t->localPosition();
            const Vector3 wheel = side[i]->GetVisualWheelPosition();
            // A local position is measured in the parent's space, so the wheel's world point is
            // converted before its z is taken; without a parent the two spaces are the same.
            p.z = t->parent() ? t->parent()->inverseTransformPoint(wheel).z : wheel.z;
            t->setLocalPosition(p);
        }
    };
    follow(bones);
    follow(drawn);
    if (tread)
        tread->setMainTextureOffset(tread->mainTextureOffset() + Vector2(0.0f, spinner->rpm * TreadScrollPerRpm));
}

} // namespace CustomVP

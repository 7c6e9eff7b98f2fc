#include "vehicle/suspension/PlainSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/RigKit.h"

#include <algorithm>

using namespace engine;

std::vector<SuspensionValue*> PlainSuspension::GetControlValues()
{
    // In the ordinal order of the field names, as the rig families list theirs.
    return {&Controls.Damping, &Controls.ShocksGroup, &Controls.ShocksSize, &Controls.Stiffness, &Controls.Travel};
}

void PlainSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = SuspensionSide;
    for (const PlainWheel& wheel : Wheels) {
        RigKit::showOnly(wheel.Shocks, Controls.ShocksGroup.IntValue);
        for (const Ref<Transform>& half : {wheel.ShockUps, wheel.ShockDowns})
            if (half)
                RigKit::scaleAcross(*half, Controls.ShocksSize.FloatValue);
    }
    pushWheelParameters(Controls);
}

void PlainSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void PlainSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

float PlainSuspension::hubSteer(const RigPose& pose) const
{
    if (!Steers)
        return 0.0f;
    if (side == Side::Front)
        return pose.steer;
    return carController ? -(carController->InverseSteerMultiplier * pose.steer) : 0.0f;
}

void PlainSuspension::Pose(const RigPose& pose)
{
    // Worked out in the rig's own space: one conversion per wheel centre instead of a walk up the hierarchy for
    // every bone. Hubs, shock tops and link starts hang from the rig; shock bottoms and link ends from the hub.
    const Transform& rig = *transform();
    const Quaternion steer = Quaternion::euler(0.0f, hubSteer(pose), 0.0f);
    const Quaternion unsteer = steer.inverse();
    const Vector3 rigForward = Vector3::forward();
    const Vector3 hubRight = Vector3::right();
    const size_t count = std::min(Wheels.size(), static_cast<size_t>(pose.count));
    for (size_t i = 0; i < count; ++i) {
        const PlainWheel& wheel = Wheels[i];
        const RigPose::Wheel& at = pose.wheels[i];
        if (!wheel.Hub)
            continue;
        Transform& hub = *wheel.Hub;
        const Vector3 centre = rig.inverseTransformPoint(at.centre);
        hub.setLocalPosition(centre);
        hub.setLocalRotation(steer);
        if (wheel.BrakeDisk)
            RigKit::spinLocal(*wheel.BrakeDisk, hubRight, at.spin);
        // Without wheel physics nobody else moves and spins the wheel itself.
        if (pose.remote && i < WheelHolders.size())
            if (Transform* holder = WheelHolders[i].get()) {
                holder->setLocalPosition(Vector3::zero());
                RigKit::spinLocal(*holder, hubRight, at.spin);
            }
        // A strut from a rig bone to a hub bone: each end aims at the other in its own parent's space.
        const auto strut = [&](Transform* top, Transform* bottom) {
            if (!top || !bottom)
                return;
            const Vector3 bottomInRig = centre + steer * bottom->localPosition();
            const Vector3 topInHub = unsteer * (top->localPosition() - centre);
            RigKit::aimLocal(*bottom, topInHub, unsteer * rigForward);
            RigKit::aimLocal(*top, bottomInRig, rigForward);
        };
        strut(wheel.ShockUps.get(), wheel.ShockDowns.get());
        strut(wheel.ArmStart.get(), wheel.ArmEnd.get());
    }
}

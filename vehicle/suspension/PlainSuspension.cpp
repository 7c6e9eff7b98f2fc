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

void PlainSuspension::onFixedUpdate()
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
    const Vector3 rigForward = transform()->forward();
    const Quaternion steer = Quaternion::euler(0.0f, hubSteer(pose), 0.0f);
    const size_t count = std::min(Wheels.size(), static_cast<size_t>(pose.count));
    for (size_t i = 0; i < count; ++i) {
        const PlainWheel& wheel = Wheels[i];
        const RigPose::Wheel& at = pose.wheels[i];
        if (!wheel.Hub)
            continue;
        Transform& hub = *wheel.Hub;
        RigKit::placeHub(hub, at.centre, RigKit::HubMode::World);
        hub.setLocalRotation(steer);
        if (wheel.BrakeDisk)
            RigKit::spin(*wheel.BrakeDisk, hub.right(), at.spin);
        // Without wheel physics nobody else moves and spins the wheel itself.
        if (pose.remote && i < WheelHolders.size())
            if (Transform* holder = WheelHolders[i].get()) {
                holder->setPosition(at.centre);
                RigKit::spin(*holder, hub.right(), at.spin);
            }
        if (wheel.ShockUps && wheel.ShockDowns)
            RigKit::linkPair(*wheel.ShockUps, *wheel.ShockDowns, rigForward);
        if (wheel.ArmStart && wheel.ArmEnd)
            RigKit::linkPair(*wheel.ArmStart, *wheel.ArmEnd, rigForward);
    }
}

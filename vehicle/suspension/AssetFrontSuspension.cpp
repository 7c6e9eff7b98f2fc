/*
 * Steers, spins and links the bones of a front axle. ApplySettings marks the rig as the front and
 * leaves the rest to applyShared. Pose steers and hangs the left side, then the right, and after
 * that sets the tie rod and the steering rod before it calls finish.
 */
#include "vehicle/suspension/AssetFrontSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using namespace engine;
using namespace SolidAxle;

std::vector<SuspensionValue*> AssetFrontSuspension::GetControlValues()
{
    AssetFrontControls& c = Controls;
    return {&c.AxisWidth,  &c.Damping,   &c.MiddleFrameWidth, &c.ShocksGroup, &c.ShocksHeight, &c.ShocksOffset,
            &c.ShocksSize, &c.Stiffness, &c.Travel,           &c.AxleType,    &c.BrakeType,    &c.ShowArms};
}

void AssetFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    applyShared();
}

void AssetFrontSuspension::steerSide(AssetFrontWheel& wheel, const AssetFrontWheel& other, float steer, float spin)
{
    turn(wheel.BrakeDisk.get(), OwnZ, -spin);
    turn(wheel.Joint.get(), OwnZ, -spin);
    // The knuckle stands at 90 degrees about y when the wheels point straight, so a steer of 20
    // gives 110.
    setEuler(wheel.Knuckle.get(), {0.0f, steer + 90.0f, 0.0f});
    aimAt(wheel.ConnectingTieRodBone.get(), other.ConnectingTieRodBone.get(), transform()->forward());
}

void AssetFrontSuspension::Pose(const RigPose& pose)
{
    if (!canPose(pose))
        return;
    const Vector3 forward = transform()->forward();
    steerSide(FLWheel, FRWheel, pose.steer, pose.wheels[0].spin);
    hangLeft(pose, -FLWheel.Dummy->forward());
    steerSide(FRWheel, FLWheel, pose.steer, pose.wheels[1].spin);
    hangRight(pose);
    link(TieRodStart.get(), TieRodEnd.get(), forward);
    setEuler(SteeringRod.get(), {0.0f, 0.0f, -pose.steer});
    finish();
}

/*
 * Poses a rear axle whose wheels can steer against the front by a tunable share. ApplySettings
 * pushes the shared settings and copies that share to the car controller, which onCreate looks up
 * among the parents; Pose turns the disks, steers and hangs each side and then calls finish.
 */
#include "vehicle/suspension/AssetRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;
using namespace SolidAxle;

std::vector<SuspensionValue*> AssetRearSuspension::GetControlValues()
{
    AssetRearSuspensionControls& c = Controls;
    return {&c.AxisWidth,    &c.Damping,      &c.MiddleFrameWidth, &c.RearSteering, &c.ShocksGroup,
            &c.ShocksHeight, &c.ShocksOffset, &c.ShocksSize,       &c.Stiffness,    &c.Travel,
            &c.BrakeType,    &c.AxleType,     &c.ShowArms};
}

void AssetRearSuspension::onCreate()
{
    carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
}

void AssetRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Rear;
    applyShared();
    if (carController)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void AssetRearSuspension::Pose(const RigPose& pose)
{
    if (!canPose(pose))
        return;
    // With a share of 0.5, a front steer of 20 turns both rear steering bones to -10.
    const Vector3 rearSteer(0.0f, Controls.RearSteering.FloatValue * -pose.steer, 0.0f);
    turn(RLWheel.BrakeDisk.get(), OwnX, pose.wheels[0].spin);
    setEuler(RLWheel.SteeringAxis.get(), rearSteer);
    hangLeft(pose, -RLWheel.Dummy->right());
    turn(RRWheel.BrakeDisk.get(), OwnX, pose.wheels[1].spin);
    setEuler(RRWheel.SteeringAxis.get(), rearSteer);
    hangRight(pose);
    finish();
}

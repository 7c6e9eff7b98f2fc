#include "vehicle/suspension/AssetRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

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
    DoWidth();
    DoWheelColliderParameters();
    DoShocksOffset();
    DoControlArmsHiding();
    ChangeShocks();
    DoShocks();
    SwitchModels();
    if (carController)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void AssetRearSuspension::DoWidth()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    const float m = Controls.MiddleFrameWidth.FloatValue;
    setLocal(RLWheel.Axle.get(), {-w, 0.0f, 0.0f});
    setLocal(RRWheel.Axle.get(), {w, 0.0f, 0.0f});
    placeHolders(*transform(), RLWheel.WheelColliderHolder.get(), RRWheel.WheelColliderHolder.get(), w);
    setLocal(MiddleFrameL.get(), {m, 0.0f, 0.0f});
    setLocal(MiddleFrameR.get(), {-m, 0.0f, 0.0f});
}

void AssetRearSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void AssetRearSuspension::DoShocksOffset()
{
    setLocal(RLWheel.ShockUps.get(), {Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue});
    setLocal(RRWheel.ShockUps.get(), {-Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue});
}

void AssetRearSuspension::DoControlArmsHiding()
{
    if (ControlArms)
        ControlArms->gameObject()->setActive(Controls.ShowArms.IntValue == 1);
}

void AssetRearSuspension::ChangeShocks()
{
    showShocks({&RLWheel.Shocks, &RRWheel.Shocks}, RRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void AssetRearSuspension::DoShocks()
{
    const Vector3 up = transform()->up();
    aimShock(RRWheel.ShockUps.get(), RRWheel.ShockDowns.get(), up, up);
    aimShock(RLWheel.ShockUps.get(), RLWheel.ShockDowns.get(), up, up);
    scaleShocks({RRWheel.ShockUps.get(), RRWheel.ShockDowns.get(), RLWheel.ShockUps.get(), RLWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void AssetRearSuspension::SwitchModels()
{
    switchAxleModels({RegularAxle.get(), RockwellAxle.get(), RegularBrake.get(), PinionBrake.get(), DriveshaftEnd.get(),
                      DriveshaftStartRegularAxlePos.get(), DrivehsaftStartRockwellAxlePos.get()},
                     Controls.AxleType.IntValue, Controls.BrakeType.IntValue);
}

void AssetRearSuspension::onFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void AssetRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void AssetRearSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2 || !RLWheel.Dummy || !RRWheel.Dummy)
        return;
    const Vector3 forward = transform()->forward();
    const RigPose::Wheel& left = pose.wheels[0];
    const RigPose::Wheel& right = pose.wheels[1];
    const Vector3 rearSteer(0.0f, Controls.RearSteering.FloatValue * -pose.steer, 0.0f);

    turn(RLWheel.BrakeDisk.get(), OwnX, left.spin);
    setEuler(RLWheel.SteeringAxis.get(), rearSteer);
    if (pose.remote) {
        RigKit::placeHub(*RLWheel.Dummy, left.centre, RigKit::HubMode::Height);
    } else {
        perFrameRotation = right.spin;
        const float tilt =
            tiltAngle(-RLWheel.Dummy->right(), right.centre - left.centre, wheelColliders[0]->transform()->forward());
        placeTiltedHub(*RLWheel.Dummy, left.centre, RigKit::HubMode::Height, tilt, Controls.AxisWidth.FloatValue);
    }
    link(RLWheel.ControlArmStart.get(), RLWheel.ControlArmEnd.get(), forward);
    turn(RRWheel.BrakeDisk.get(), OwnX, right.spin);
    setEuler(RRWheel.SteeringAxis.get(), rearSteer);
    RigKit::placeHub(*RRWheel.Dummy, right.centre, RigKit::HubMode::Plane);
    placeBeam(RearAxleDummy.get(), RLWheel.Dummy.get(), RRWheel.Dummy.get(), forward);
    spinShafts(DriveshaftStart.get(), DriveshaftEnd.get(), PinionShaft.get(), MiddleDriveshaft.get(), right.spin);
    link(RRWheel.ControlArmStart.get(), RRWheel.ControlArmEnd.get(), forward);
    link(TrackBarStart.get(), TrackBarEnd.get(), forward);
    DoShocks();
}

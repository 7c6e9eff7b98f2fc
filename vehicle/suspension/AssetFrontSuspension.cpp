#include "vehicle/suspension/AssetFrontSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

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
    DoWidth();
    DoWheelColliderParameters();
    DoShocksOffset();
    DoControlArmsHiding();
    ChangeShocks();
    DoShocks();
    SwitchModels();
}

void AssetFrontSuspension::DoWidth()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    const float m = Controls.MiddleFrameWidth.FloatValue;
    setLocal(FLWheel.Axle.get(), {w, 0.0f, 0.0f});
    setLocal(FRWheel.Axle.get(), {-w, 0.0f, 0.0f});
    setLocal(MiddleFrameL.get(), {-m, 0.0f, 0.0f});
    setLocal(MiddleFrameR.get(), {m, 0.0f, 0.0f});
    placeHolders(*transform(), FLWheel.WheelColliderHolder.get(), FRWheel.WheelColliderHolder.get(), w);
}

void AssetFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void AssetFrontSuspension::DoShocksOffset()
{
    setLocal(FLWheel.ShockUps.get(), {Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue});
    setLocal(FRWheel.ShockUps.get(), {-Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue});
}

void AssetFrontSuspension::DoControlArmsHiding()
{
    if (ControlArms)
        ControlArms->gameObject()->setActive(Controls.ShowArms.IntValue == 1);
}

void AssetFrontSuspension::ChangeShocks()
{
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void AssetFrontSuspension::DoShocks()
{
    const Vector3 up = transform()->up();
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), up, up);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), up, up);
    scaleShocks({FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), FLWheel.ShockUps.get(), FLWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void AssetFrontSuspension::SwitchModels()
{
    switchAxleModels({RegularAxle.get(), RockwellAxle.get(), RegularBrake.get(), PinionBrake.get(), DriveshaftEnd.get(),
                      DriveshaftStartRegularAxlePos.get(), DrivehsaftStartRockwellAxlePos.get()},
                     Controls.AxleType.IntValue, Controls.BrakeType.IntValue);
}

void AssetFrontSuspension::onFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void AssetFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void AssetFrontSuspension::steerSide(AssetFrontWheel& wheel, const AssetFrontWheel& other, float steer, float spin)
{
    turn(wheel.BrakeDisk.get(), OwnZ, -spin);
    turn(wheel.Joint.get(), OwnZ, -spin);
    setEuler(wheel.Knuckle.get(), {0.0f, steer + 90.0f, 0.0f});
    aimAt(wheel.ConnectingTieRodBone.get(), other.ConnectingTieRodBone.get(), transform()->forward());
}

void AssetFrontSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2 || !FLWheel.Dummy || !FRWheel.Dummy)
        return;
    const Vector3 forward = transform()->forward();
    const RigPose::Wheel& left = pose.wheels[0];
    const RigPose::Wheel& right = pose.wheels[1];

    steerSide(FLWheel, FRWheel, pose.steer, left.spin);
    if (pose.remote) {
        RigKit::placeHub(*FLWheel.Dummy, left.centre, RigKit::HubMode::Height);
    } else {
        perFrameRotation = right.spin;
        const float tilt =
            tiltAngle(-FLWheel.Dummy->forward(), right.centre - left.centre, wheelColliders[0]->transform()->forward());
        placeTiltedHub(*FLWheel.Dummy, left.centre, RigKit::HubMode::Height, tilt, Controls.AxisWidth.FloatValue);
    }
    link(FLWheel.ControlArmStart.get(), FLWheel.ControlArmEnd.get(), forward);
    steerSide(FRWheel, FLWheel, pose.steer, right.spin);
    RigKit::placeHub(*FRWheel.Dummy, right.centre, RigKit::HubMode::Plane);
    placeBeam(FrontAxleDummy.get(), FLWheel.Dummy.get(), FRWheel.Dummy.get(), forward);
    spinShafts(DriveshaftStart.get(), DriveshaftEnd.get(), PinionShaft.get(), MiddleDriveshaft.get(), right.spin);
    link(FRWheel.ControlArmStart.get(), FRWheel.ControlArmEnd.get(), forward);
    link(TieRodStart.get(), TieRodEnd.get(), forward);
    setEuler(SteeringRod.get(), {0.0f, 0.0f, -pose.steer});
    link(TrackBarStart.get(), TrackBarEnd.get(), forward);
    DoShocks();
}

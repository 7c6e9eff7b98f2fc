/*
 * Shapes and animates a rear axle on trailing arms. ApplySettings turns the tuning values into
 * mount positions, axle width, wheel parameters and rear steering, and Pose, fed by physics or by
 * rays, moves the hubs with the wheels. Each full pose derives a shift from the angle of each arm
 * and stores it as Deviation, which moves the wheel nodes and which DoWidth then applies to the
 * wheel holders. Hub heights are measured from the rest pose taken in onCreate, so that has to
 * come before the first pose.
 */
#include "vehicle/suspension/TrophyRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/IndependentSuspension.h"

#include <cmath>

using namespace engine;
using namespace SolidAxle;

std::vector<SuspensionValue*> TrophyRearSuspension::GetControlValues()
{
    RearTrophySuspensionControls& c = Controls;
    return {&c.AxisWidth,    &c.Damping,   &c.RearSteering,       &c.ShocksGroup,        &c.ShocksOffset, &c.ShocksSize,
            &c.ShocksTravel, &c.Stiffness, &c.TrailingArmsHeight, &c.TrailingArmsOffset, &c.Travel};
}

void TrophyRearSuspension::onCreate()
{
    carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
    // Poses overwrite both dummies, so taking these positions later would make a displaced height
    // the new rest.
    TakeRestPose();
}

void TrophyRearSuspension::TakeRestPose()
{
    if (RearAxleDummy)
        RearAxleDummyDefPos = RearAxleDummy->localPosition();
    if (RRWheel.Dummy)
        RRWheel.DummyDefPos = RRWheel.Dummy->localPosition();
}

void TrophyRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Rear;
    DoShocksOffset();
    DoTrailingArmsOffset();
    DoWheelColliderParameters();
    DoWidth();
    DoShocks();
    ChangeShocks();
    // Pose turns the drawn steering axles by this same value, so the car's multiplier and the
    // visible angle change together.
    if (carController)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void TrophyRearSuspension::DoShocksOffset()
{
    // Left goes to positive x and right to negative, the reverse of the signs in DoWidth; more
    // travel lowers local z on both.
    setLocal(RLWheel.ShockUps.get(), {Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksTravel.FloatValue});
    setLocal(RRWheel.ShockUps.get(), {-Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksTravel.FloatValue});
}

void TrophyRearSuspension::DoTrailingArmsOffset()
{
    const float height = Controls.TrailingArmsHeight.FloatValue;
    setLocal(RLWheel.TrailingArmMount.get(), {Controls.TrailingArmsOffset.FloatValue, height, 0.0f});
    setLocal(RRWheel.TrailingArmMount.get(), {-Controls.TrailingArmsOffset.FloatValue, height, 0.0f});
}

void TrophyRearSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void TrophyRearSuspension::DoWidth()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    const float s = transform()->lossyScale().x;
    setLocal(RearAxleLeft.get(), {-w, 0.0f, 0.0f});
    setLocal(RearAxleRight.get(), {w, 0.0f, 0.0f});
    // The axle halves take w unscaled, the wheel holders take it times the world scale: w 0.1,
    // scale 1.5 and Deviation 0.02 give the left holder x -0.15 and z 0.03.
    setLocal(RLWheel.WheelColliderHolder.get(), {-w * s, 0.0f, RLWheel.Deviation * s});
    setLocal(RRWheel.WheelColliderHolder.get(), {w * s, 0.0f, RRWheel.Deviation * s});
}

void TrophyRearSuspension::DoShocks()
{
    if (RRWheel.Shocks.empty())
        return;
    // One missing shock end on either side skips aiming and scaling for both.
    for (const RearTrophyWheel* w : {&RLWheel, &RRWheel})
        if (!w->ShockUps || !w->ShockDowns)
            return;
    const Vector3 up = transform()->up();
    for (RearTrophyWheel* w : {&RRWheel, &RLWheel}) {
        RigKit::aim(*w->ShockUps, *w->ShockDowns, up);
        RigKit::aim(*w->ShockDowns, *w->ShockUps, w->TrailingArm ? -w->TrailingArm->forward() : up);
    }
    scaleShocks({RLWheel.ShockUps.get(), RLWheel.ShockDowns.get(), RRWheel.ShockUps.get(), RRWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void TrophyRearSuspension::ChangeShocks()
{
    showShocks({&RLWheel.Shocks, &RRWheel.Shocks}, RRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

float TrophyRearSuspension::drop(const RearTrophyWheel& w) const
{
    if (!w.TrailingArm || !w.TrailingArmTarget)
        return 0.0f;
    const float q = Vector3::angle(w.TrailingArmTarget->position() - w.TrailingArm->position(), transform()->up());
    // The constant turns degrees into radians. With the arm along the rig's up axis the result is
    // 0, at 60 degrees half of ArmReach and at 90 the whole of it, before the division by local
    // scale.
    return (ArmReach - ArmReach * std::cos(q * 0.017453292f)) / transform()->localScale().x;
}

void TrophyRearSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void TrophyRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void TrophyRearSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2 || !RLWheel.Dummy || !RRWheel.Dummy || !RLWheel.Helper || !RRWheel.Helper)
        return;
    const Vector3 forward = transform()->forward();
    const float s = transform()->lossyScale().x;
    // With RearSteering at 0.2 a steer of 30 degrees turns the rear axles by -6, opposite in sign.
    const Vector3 rearSteer(0.0f, -Controls.RearSteering.FloatValue * pose.steer, 0.0f);
    if (pose.remote) {
        for (RearTrophyWheel* w : {&RLWheel, &RRWheel})
            if (w->BrakeDisk)
                Independent::spinWorld(w->BrakeDisk.get(), w->BrakeDisk->right(), pose.wheels[0].spin);
    }
    RearTrophyWheel* sides[] = {&RLWheel, &RRWheel};
    for (size_t i = 0; i < 2; ++i) {
        RearTrophyWheel& w = *sides[i];
        if (!pose.remote && w.BrakeDisk)
            Independent::spinWorld(w.BrakeDisk.get(), w.BrakeDisk->right(), pose.wheels[i].spin);
        setEuler(w.SteeringAxle.get(), rearSteer);
        link(w.TrackBarEndBone.get(), w.TrackBarStartBone.get(), forward);
        const Vector3 p = RigKit::localOf(pose.wheels[i].centre, *w.Dummy);
        // The left hub follows its wheel; the right one through its helper.
        Transform& follower = i == 0 ? *w.Dummy : *w.Helper;
        // On the right the helper gets a position worked out for Dummy, and Dummy then copies it
        // back, so the two need the same parent space.
        follower.setLocalPosition({p.x, follower.localPosition().y, p.z});
        if (i == 1)
            w.Dummy->setLocalPosition(w.Helper->localPosition());
    }
    if (!pose.remote) {
        // The shaft is aimed before its start bone turns; a remote pose does both after the arms
        // are aimed, turning first and in the opposite direction.
        if (DriveshaftStart)
            aimAt(Driveshaft.get(), DriveshaftTarget.get(), DriveshaftStart->up());
        turn(DriveshaftStart.get(), OwnZ, pose.wheels[1].spin);
    }

    // The arms' swing moves each hub back; the wheel (or, for a copy, its ray origin) goes with it.
    const float hx = RLWheel.Helper->localPosition().x;
    const float dz = RLWheel.Dummy->localPosition().z;
    RLWheel.Deviation = drop(RLWheel);
    // A rest height of 0.10 and a Deviation of 0.02 put the helper at y 0.08.
    RLWheel.Helper->setLocalPosition({hx, RearAxleDummyDefPos.y - RLWheel.Deviation, dz});
    setLocal(RearAxleDummy.get(), RLWheel.Helper->localPosition());
    Transform* leftNode = pose.remote ? Raycasters[0].get() : wheelColliders[0]->transform();
    if (leftNode)
        leftNode->setLocalPosition({leftNode->localPosition().x, leftNode->localPosition().y, RLWheel.Deviation * s});
    const Vector3 d = RRWheel.Dummy->localPosition();
    RRWheel.Deviation = drop(RRWheel);
    RRWheel.Dummy->setLocalPosition({d.x, RRWheel.DummyDefPos.y - RRWheel.Deviation, d.z});
    // The axle body sits at the left helper and points at the right hub, so both must be in place
    // before this.
    aimAt(RearAxleDummy.get(), RRWheel.Dummy.get(), transform()->up());
    Transform* rightNode = pose.remote ? Raycasters[1].get() : wheelColliders[1]->transform();
    if (rightNode)
        rightNode->setLocalPosition(
            {rightNode->localPosition().x, rightNode->localPosition().y, RRWheel.Deviation * s});
    // Both drops were read before this, so aiming the arms doesn't change the Deviation of the
    // current pose.
    for (RearTrophyWheel* w : sides)
        aimAt(w->TrailingArm.get(), w->TrailingArmTarget.get(), forward);
    if (pose.remote) {
        turn(DriveshaftStart.get(), OwnZ, -pose.wheels[1].spin);
        if (DriveshaftStart)
            aimAt(Driveshaft.get(), DriveshaftTarget.get(), DriveshaftStart->up());
    } else if (RearAxleDummy && RearAxleDummy->localPosition().y < 0.0f) {
        // An axle body that ended up behind its rest side of the frame is mirrored back.
        Vector3 p = RearAxleDummy->localPosition();
        // A y of -0.03 becomes 0.03; remote poses skip this step.
        p.y = std::fabs(p.y);
        RearAxleDummy->setLocalPosition(p);
    }
    // These come last because the wheel holders need the new Deviation and the lower shock ends
    // take their up hint from the newly aimed arms.
    DoWidth();
    DoShocks();
}

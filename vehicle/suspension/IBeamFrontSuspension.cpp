/*
 * Poses a front end in which each wheel hangs on its own arm, guided by a trailing arm. onStart
 * records where the dummies rest, and ApplySettings places the perches, frame bones and arm
 * mounts. The physics update slides the rack and calls Pose; UpdateSuspension calls Pose alone.
 * For each side, poseSide works out how far the wheel is set back, measures its camber, moves the
 * dummy and only then aims the arms and turns the knuckle, since each step uses the one before.
 */
#include "vehicle/suspension/IBeamFrontSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/IndependentSuspension.h"

#include <cmath>
#include <limits>

using namespace engine;
using namespace SolidAxle;

std::vector<SuspensionValue*> IBeamFrontSuspension::GetControlValues()
{
    IBeamFrontSuspensionControls& c = Controls;
    return {&c.AxisWidth,   &c.Damping,    &c.PerchHeight, &c.PerchWidth,
            &c.ShocksGroup, &c.ShocksSize, &c.Stiffness,   &c.TrailingArmMountsWidth,
            &c.Travel};
}

void IBeamFrontSuspension::onStart()
{
    Suspension::onStart();
    // The rest position is taken once, so the setback is added to a fixed value on each pose and
    // does not pile up.
    for (FrontIBeamWheel* w : {&FLWheel, &FRWheel})
        if (w->Dummy)
            w->DummyDefPos = w->Dummy->localPosition();
}

void IBeamFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    DoPerches();
    DoWidth();
    DoTrailingArmMounts();
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
}

void IBeamFrontSuspension::DoPerches()
{
    // The perches mirror each other across the frame and share one height.
    setLocal(FRWheel.PerchBone.get(), {Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
    setLocal(FLWheel.PerchBone.get(), {-Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
}

void IBeamFrontSuspension::DoWidth()
{
    // The frame bones carry the beams' pivots, each on the far side of the frame, so the signs run the other way.
    setLocal(FLWheel.FrameBone.get(), {Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
    setLocal(FRWheel.FrameBone.get(), {-Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
}

void IBeamFrontSuspension::DoTrailingArmMounts()
{
    setLocal(FLWheel.TrailingArmMountBone.get(), {-Controls.TrailingArmMountsWidth.FloatValue, 0.0f, 0.0f});
    setLocal(FRWheel.TrailingArmMountBone.get(), {Controls.TrailingArmMountsWidth.FloatValue, 0.0f, 0.0f});
}

void IBeamFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void IBeamFrontSuspension::DoShocks()
{
    const Vector3 up = -transform()->forward();
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), up, up);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), up, up);
    scaleShocks({FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), FRWheel.ShockUps.get(), FRWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void IBeamFrontSuspension::ChangeShocks()
{
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FLWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

float IBeamFrontSuspension::SetBack(float armAngle)
{
    return (0.7f - 0.7f * std::cos(armAngle * 0.017453292f)) / 3.0f;
}

// Measures the angle between the rig's right and the measurer's right, seen along the forward
// axis. The sign is mirrored between sides: a measurer whose right is raised 5 degrees toward the
// rig's up gives 5 on the left and -5 on the right. Without a measurer the camber is 0.
float IBeamFrontSuspension::MeasureCamber(const FrontIBeamWheel& w, bool left) const
{
    if (!w.CamberMeasurer)
        return 0.0f;
    const Vector3 r = transform()->right();
    const Vector3 f = transform()->forward();
    Vector3 m = w.CamberMeasurer->right();
    const float ff = Vector3::dot(f, f);
    // Takes out the part that points forward, so that toe or steer does not count as camber. The
    // check avoids dividing by a vanishing length.
    if (ff >= std::numeric_limits<float>::min())
        m = m - f * (Vector3::dot(m, f) / ff);
    // A measurer lying along the forward axis leaves nothing to measure.
    if (m.sqrMagnitude() < 1e-12f)
        return 0.0f;
    float camber = Vector3::angle(r, m);
    const Vector3 n = transform()->inverseTransformDirection(Vector3::cross(r, m));
    if (left ? n.z < 0.0f : n.z > 0.0f)
        camber = -camber;
    return camber;
}

void IBeamFrontSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (!physicsPose(Slots::All, pose))
        return;
    // The rack is set before the sides; its share is not clamped here, the steering is.
    if (SteeringRackMovingPart && carController && carController->maxSteeringAngle > 0.0f) {
        // With a lock of 30, a steer of 15 gives a share of 0.75 and a z of 0.003; full lock
        // either way gives 0.006 or -0.006.
        const float t = (pose.steer + carController->maxSteeringAngle) / (2.0f * carController->maxSteeringAngle);
        Vector3 p = SteeringRackMovingPart->localPosition();
        p.z = 0.012f * t - 0.006f;
        SteeringRackMovingPart->setLocalPosition(p);
    }
    Pose(pose);
}

void IBeamFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void IBeamFrontSuspension::poseSide(FrontIBeamWheel& w, bool left, const Vector3& centre, float steer)
{
    const Vector3 up = transform()->up();
    link(w.TieRodEndBone.get(), w.TieRodStartBone.get(), up);
    setEuler(w.SteeringBrace.get(), {0.0f, -steer, 0.0f});
    // The rail joins the two sides, so it is linked once per pose, during the left side's turn.
    if (left)
        link(SteeringRailLBone.get(), SteeringRailRBone.get(), up);
    float g = 0.0f;
    if (w.TrailingArm && w.TrailingArmTarget) {
        g = SetBack(
            Vector3::angle(w.TrailingArmTarget->position() - w.TrailingArm->position(), transform()->forward()));
        const float s = transform()->lossyScale().x;
        // The wheel holder is placed here on each pose, not in DoWidth, because its z depends on
        // the current setback. A width of 0.8, a setback of 0.1 and a scale of 1 put the left
        // holder at x -0.8 and z -0.1.
        setLocal(w.WheelColliderHolder.get(),
                 {(left ? -1.0f : 1.0f) * Controls.AxisWidth.FloatValue * s, 0.0f, -g * s});
    }
    // Read before the arm and knuckle are set below, so it reflects the measurer as this call
    // found it.
    w.RealCamber = MeasureCamber(w, left);
    if (w.Dummy) {
        Vector3 p = w.Dummy->localPosition();
        p.y = w.DummyDefPos.y + g;
        // The dummy follows the wheel's height with a small lift: 0.011 when the wheels are kept
        // vertical, otherwise 0.012.
        p.z = RigKit::localOf(centre, *w.Dummy).z + 0.01f + (KeepWheelsVertical ? 0.001f : 0.002f);
        w.Dummy->setLocalPosition(p);
    }
    aimAt(w.Arm.get(), w.Dummy.get(), up);
    aimAt(w.TrailingArm.get(), w.TrailingArmTarget.get(), up);
    if (w.Knuckle && w.Arm) {
        const float v = KeepWheelsVertical ? (left ? w.RealCamber : -w.RealCamber) : 0.0f;
        // Read after the arm has been aimed, so the knuckle makes up for the arm's new tilt. With
        // a steer of 10 and a tilt of 4 the left knuckle gets 6 and the right one 14.
        const float x = w.Arm->localEulerAngles().x;
        w.Knuckle->setLocalEulerAngles({0.0f, v, left ? steer - x : steer + x});
    }
}

void IBeamFrontSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2)
        return;
    // Both disks spin first; the left one's axle is its forward, the right one's its right.
    if (FLWheel.BrakeDisk)
        Independent::spinWorld(FLWheel.BrakeDisk.get(), FLWheel.BrakeDisk->forward(), -pose.wheels[0].spin);
    if (FRWheel.BrakeDisk)
        Independent::spinWorld(FRWheel.BrakeDisk.get(), FRWheel.BrakeDisk->right(), pose.wheels[1].spin);
    poseSide(FLWheel, true, pose.wheels[0].centre, pose.steer);
    poseSide(FRWheel, false, pose.wheels[1].centre, pose.steer);
    DoShocks();
}

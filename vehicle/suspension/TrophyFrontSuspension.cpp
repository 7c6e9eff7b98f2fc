/*
 * Shapes and animates a two-corner wishbone front. ApplySettings writes the tuning values into
 * bones and wheel parameters; onLateFixedUpdate and UpdateSuspension each build a RigPose, from
 * physics or from rays, and hand it to Pose. Pose moves both corners through poseSide, which
 * refreshes the Deviation that DoWheelsOffset feeds back into the wheel holders, so the corners
 * have to be posed before the offsets and shocks.
 */
#include "vehicle/suspension/TrophyFrontSuspension.h"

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

std::vector<SuspensionValue*> TrophyFrontSuspension::GetControlValues()
{
    TrophyFrontSuspensionControls& c = Controls;
    // The pointers lead into Controls, so they are good only while this rig exists.
    return {&c.AxisWidth,   &c.Damping,    &c.PerchHeight, &c.PerchWidth,
            &c.ShocksGroup, &c.ShocksSize, &c.Stiffness,   &c.Travel};
}

void TrophyFrontSuspension::onStart()
{
    Suspension::onStart();
    // The disk's place in frame space at start is the reference its later deviation is measured
    // against.
    for (TrophyFrontWheel* w : {&FLWheel, &FRWheel})
        if (w->BrakeDisk && w->FrameBone)
            w->DefBrakeDiskPosition = w->FrameBone->inverseTransformPoint(w->BrakeDisk->position());
}

void TrophyFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    DoWidth();
    DoPerches();
    DoWheelsOffset();
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
}

void TrophyFrontSuspension::DoWidth()
{
    setLocal(FLWheel.FrameBone.get(), {-Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
    setLocal(FRWheel.FrameBone.get(), {Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
}

void TrophyFrontSuspension::DoPerches()
{
    // Perch height goes into local z, not y; the width is mirrored between the sides.
    setLocal(FLWheel.PerchBone.get(), {-Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
    setLocal(FRWheel.PerchBone.get(), {Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
}

void TrophyFrontSuspension::DoWheelsOffset()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    // Deviation is multiplied by the rig's world scale: 0.02 on both sides at scale 1.5 puts the
    // left holder at x -0.03 and the right at 0.03.
    const float scale = transform()->lossyScale().x;
    setLocal(FLWheel.WheelColliderHolder.get(), {-FLWheel.Deviation * scale, 0.0f, 0.0f});
    setLocal(FRWheel.WheelColliderHolder.get(), {FRWheel.Deviation * scale, 0.0f, 0.0f});
}

void TrophyFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void TrophyFrontSuspension::DoShocks()
{
    const Vector3 up = -transform()->up();
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), up, up);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), up, up);
    scaleShocks({FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), FRWheel.ShockUps.get(), FRWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void TrophyFrontSuspension::ChangeShocks()
{
    // The count comes from the right list alone, so both lists need the same length.
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void TrophyFrontSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void TrophyFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void TrophyFrontSuspension::poseSide(TrophyFrontWheel& w, bool left, const RigPose::Wheel& at, float steer, bool disk)
{
    if (disk && w.BrakeDisk)
        Independent::spinWorld(w.BrakeDisk.get(), w.BrakeDisk->right(), at.spin);
    if (w.Knuckle && w.UpperWishbone && w.LowerWishbone && w.UpperWishboneTarget) {
        // The upper link is taken as 1.95 times f: a distance of 0.2 gives 0.39, passed on squared
        // as 0.1521. The arms still stand where the last pose left them.
        const float f = Vector3::distance(w.Knuckle->position(), w.UpperWishboneTarget->position());
        const float y =
            Independent::knuckleTilt(*w.Knuckle, *w.UpperWishbone, *w.LowerWishbone, f, Squared(1.95f * f), left);
        // A NaN tilt or steer keeps the knuckle's previous angles instead of reaching the bone's
        // rotation.
        if (!std::isnan(y) && !std::isnan(steer))
            w.Knuckle->setLocalEulerAngles({0.0f, y, steer});
    }
    const Vector3 forward = transform()->forward();
    link(w.TieRodEndBone.get(), w.TieRodStartBone.get(), forward);
    const float k = w.LowerWishbone
                        ? Independent::heightCorrection(w.LowerWishbone->localEulerAngles().x, w.HeightCorrectionRatio)
                        : 0.0f;
    if (w.Dummy) {
        Vector3 p = w.Dummy->localPosition();
        // Only z follows the wheel centre, less a correction taken from the lower arm's angle
        // before that arm is aimed at Dummy again.
        p.z = RigKit::localOf(at.centre, *w.Dummy).z - k;
        w.Dummy->setLocalPosition(p);
    }
    aimAt(w.LowerWishbone.get(), w.Dummy.get(), forward);
    followMarker(w.Knuckle.get(), w.KnucklePos.get());
    aimAt(w.UpperWishbone.get(), w.UpperWishboneTarget.get(), left ? transform()->up() : forward);
    if (w.BrakeDisk && w.FrameBone)
        w.Deviation = Independent::deviation(w.DefBrakeDiskPosition, *w.BrakeDisk, *w.FrameBone, left);
}

void TrophyFrontSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2)
        return;
    // A remote pose turns both disks by the first wheel's spin here, and poseSide is then told to
    // leave them alone so that they don't turn twice.
    if (pose.remote)
        for (TrophyFrontWheel* w : {&FLWheel, &FRWheel})
            if (w->BrakeDisk)
                Independent::spinWorld(w->BrakeDisk.get(), w->BrakeDisk->right(), pose.wheels[0].spin);
    poseSide(FLWheel, true, pose.wheels[0], pose.steer, !pose.remote);
    poseSide(FRWheel, false, pose.wheels[1], pose.steer, !pose.remote);
    // A share of 0 puts the rack at x -0.015, 0.5 at the middle and 1 at 0.015; without a positive
    // steering limit it stays put.
    if (!pose.remote && carController && SteeringRack && carController->maxSteeringAngle > 0.0f)
        SteeringRack->setLocalPosition(
            {0.03f * rackShare(pose.steer, carController->maxSteeringAngle) - 0.015f, 0.0f, 0.0f});
    DoWheelsOffset();
    DoShocks();
}

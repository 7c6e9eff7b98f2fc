/*
 * Poses a double-wishbone front axle from two wheel positions and applies the player's tuning
 * values to its bones, wheel colliders and drivetrain. The fixed update and UpdateSuspension each
 * build a RigPose and hand it to Pose, which solves one corner at a time in poseSide and then
 * settles the shared shaft, rack, collider holders and shocks. poseSide leaves a Deviation on each
 * wheel that DoWheelsOffset turns into a holder offset, so the holders come after both corners.
 * Deviation is measured from a rest position taken in onStart, which therefore has to run before
 * the first pose.
 */
#include "vehicle/suspension/IndependentFrontSuspension.h"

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

std::vector<SuspensionValue*> IndependentFrontSuspension::GetControlValues()
{
    // The pointers lead into this component's own Controls, so they are valid only as long as the
    // component lives, and a write through them takes effect on the bones at the next
    // ApplySettings.
    IndependentFrontSuspensionControls& c = Controls;
    return {&c.AWD,         &c.AxisWidth,  &c.Damping,   &c.PerchHeight, &c.PerchWidth,
            &c.ShocksGroup, &c.ShocksSize, &c.Stiffness, &c.Travel};
}

void IndependentFrontSuspension::onStart()
{
    Suspension::onStart();
    // The rest place is stored in the Frame's space, the same space the deviation is later read
    // in, so moving or turning the whole car does not count as deviation. A side without a disk or
    // frame is skipped here and in poseSide alike.
    for (IndependentFrontWheel* w : {&FLWheel, &FRWheel})
        if (w->BrakeDisk && w->Frame)
            w->DefBrakeDiskPosition = w->Frame->inverseTransformPoint(w->BrakeDisk->position());
}

void IndependentFrontSuspension::onEnable()
{
    ToggleAWD();
}

void IndependentFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    DoPerches();
    DoWidth();
    DoWheelColliderParameters();
    ToggleAWD();
    // Shocks are aimed after the perches and frames are set, so that they line up with the new
    // geometry.
    DoShocks();
    ChangeShocks();
}

void IndependentFrontSuspension::DoPerches()
{
    setLocal(FLWheel.PerchBone.get(), {-Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
    setLocal(FRWheel.PerchBone.get(), {Controls.PerchWidth.FloatValue, 0.0f, Controls.PerchHeight.FloatValue});
}

void IndependentFrontSuspension::DoWidth()
{
    setLocal(FLWheel.Frame.get(), {-Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
    setLocal(FRWheel.Frame.get(), {Controls.AxisWidth.FloatValue, 0.0f, 0.0f});
}

void IndependentFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void IndependentFrontSuspension::ToggleAWD()
{
    // The controller is looked up on first need and kept, because onEnable also comes through here
    // and cannot count on it being set.
    if (!carController)
        carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
    const bool awd = Controls.AWD.IntValue > 0;
    if (carController) {
        // FWD is written before the controller's ApplySettings so that this call already sees the
        // new drive layout.
        carController->FWD = awd;
        carController->ApplySettings();
    }
    if (FrontDrivetrain)
        FrontDrivetrain->setActive(awd);
}

void IndependentFrontSuspension::DoShocks()
{
    const Vector3 up = -transform()->up();
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), up, up);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), up, up);
    scaleShocks({FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), FRWheel.ShockUps.get(), FRWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void IndependentFrontSuspension::ChangeShocks()
{
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void IndependentFrontSuspension::DoWheelsOffset()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    // The holder's offset is multiplied by the rig's x scale. A Deviation of 0.02 at scale 1.5
    // puts the left holder at -0.03 and the right one at 0.03, both outwards.
    const float scale = transform()->lossyScale().x;
    setLocal(FLWheel.WheelCollidersHolder.get(), {-FLWheel.Deviation * scale, 0.0f, 0.0f});
    setLocal(FRWheel.WheelCollidersHolder.get(), {FRWheel.Deviation * scale, 0.0f, 0.0f});
}

void IndependentFrontSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void IndependentFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void IndependentFrontSuspension::poseSide(IndependentFrontWheel& w, bool left, const RigPose::Wheel& at, float steer,
                                          float f, bool disk)
{
    const float spin = at.spin;
    if (disk && w.BrakeDisk)
        Independent::spinWorld(w.BrakeDisk.get(), w.BrakeDisk->forward(), left ? -spin : spin);
    if (w.Knuckle && w.UpperWishbone && w.LowerWishbone) {
        // This reads the lower arm and knuckle before they are re-aimed further down, so the tilt
        // answers to the stance they had on entry. If the links cannot meet, or f is 0 because a
        // left bone is unset, the result is not a number and the knuckle keeps its last rotation.
        const float y =
            Independent::knuckleTilt(*w.Knuckle, *w.UpperWishbone, *w.LowerWishbone, f, UpperLinkSquared, left);
        if (!std::isnan(y))
            w.Knuckle->setLocalEulerAngles({0.0f, y, steer});
    }
    Transform* outer = w.OuterDriveshaftStartBone.get();
    Transform* inner = w.InnerDriveshaftStartBone.get();
    if (outer && inner && w.BrakeDisk) {
        RigKit::aim(*outer, *inner, w.BrakeDisk->up());
        RigKit::aim(*inner, *outer, w.BrakeDisk->up());
        // The height difference between the two joints is shared out as equal and opposite
        // quarters: an h of 0.04 moves the outer joint to 0.01 and the inner one to -0.01.
        const float h = inner->localPosition().y - RigKit::localOf(outer->position(), *inner).y;
        outer->setLocalPosition({-steer / 2000.0f, 0.25f * h, 0.0f});
        inner->setLocalPosition({0.0f, -0.25f * h, 0.0f});
    }
    turn(w.InnerDriveshaftEndBone.get(), OwnZ, left ? spin : -spin);
    turn(w.OuterDriveshaftEndBone.get(), OwnZ, -spin);
    link(w.TieRodEnd.get(), w.TieRodStart.get(), transform()->forward());
    const float k = w.LowerWishbone
                        ? Independent::heightCorrection(w.LowerWishbone->localEulerAngles().x, w.HeightCorrectionRatio)
                        : 0.0f;
    if (w.Dummy) {
        Vector3 p = w.Dummy->localPosition();
        // Only z follows the wheel; x and y stay as rigged. A centre at 0.50 with a KnuckleHeight
        // of 0.12 and a correction of 0.03 gives 0.35.
        p.z = RigKit::localOf(at.centre, *w.Dummy).z - w.KnuckleHeight - k;
        w.Dummy->setLocalPosition(p);
    }
    // The order matters from here: the lower arm aims at the Dummy just placed, the knuckle then
    // goes to its marker, and the upper arm aims last. The deviation is read once the corner is
    // settled.
    aimAt(w.LowerWishbone.get(), w.Dummy.get(), left ? transform()->forward() : transform()->up());
    followMarker(w.Knuckle.get(), w.KnucklePos.get());
    aimAt(w.UpperWishbone.get(), w.UpperWishboneTarget.get(), transform()->forward());
    if (w.BrakeDisk && w.Frame)
        w.Deviation = Independent::deviation(w.DefBrakeDiskPosition, *w.BrakeDisk, *w.Frame, left);
}

void IndependentFrontSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2)
        return;
    // Remote disks are turned here with the same signs poseSide uses, and poseSide is then told to
    // leave them alone, or they would spin twice per pose.
    if (pose.remote)
        for (auto [w, spin] : {std::pair{&FLWheel, -pose.wheels[0].spin}, std::pair{&FRWheel, pose.wheels[1].spin}})
            if (w->BrakeDisk)
                Independent::spinWorld(w->BrakeDisk.get(), w->BrakeDisk->forward(), spin);
    // Both corners close their upper link with the left knuckle's height.
    const float f = FLWheel.Knuckle && FLWheel.UpperWishboneTarget
                        ? Vector3::distance(FLWheel.Knuckle->position(), FLWheel.UpperWishboneTarget->position())
                        : 0.0f;
    // f is measured once before either corner moves, so posing the left knuckle cannot change the
    // value the right corner gets.
    poseSide(FLWheel, true, pose.wheels[0], pose.steer, f, !pose.remote);
    poseSide(FRWheel, false, pose.wheels[1], pose.steer, f, !pose.remote);
    turn(DriveshaftStart.get(), OwnZ, pose.remote ? -pose.wheels[1].spin : pose.wheels[1].spin);
    if (DriveshaftStart)
        aimAt(DriveshaftEnd.get(), DriveshaftTarget.get(), DriveshaftStart->up());
    // The rack runs linearly with the steering share: 0 puts it at 0.015, 0.5 at the middle and 1
    // at -0.015. The share is asked for only with a positive steering limit.
    if (!pose.remote && carController && SteeringRack && carController->maxSteeringAngle > 0.0f)
        SteeringRack->setLocalPosition(
            {0.0f, 0.0f, 0.015f - 0.03f * rackShare(pose.steer, carController->maxSteeringAngle)});
    DoWheelsOffset();
    DoShocks();
}

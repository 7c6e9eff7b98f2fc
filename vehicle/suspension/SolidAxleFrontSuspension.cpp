/*
 * Applies the tuning values of a steered front beam axle and poses its bones from wheel centres,
 * spins and the steer angle. ApplySettings writes the static offsets; onLateFixedUpdate and
 * UpdateSuspension each obtain a RigPose, from wheel physics or from rays, and hand it to Pose.
 * Pose places each hub and calls poseSide for it, then sets what spans both sides: beam, tie rod,
 * rack, driveshaft and track bar. Shocks and leaf springs come last because they read the
 * positions of other bones. Here the left side takes positive x offsets, the reverse of the rear
 * axles.
 */
#include "vehicle/suspension/SolidAxleFrontSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

using namespace engine;
using namespace SolidAxle;

// Hands out pointers into Controls, valid as long as this object lives; an edited value reaches
// the static bones at the next ApplySettings.
std::vector<SuspensionValue*> SolidAxleFrontSuspension::GetControlValues()
{
    SolidAxleFrontSuspensionControls& c = Controls;
    return {&c.AxisWidth,
            &c.Damping,
            &c.FramesWidth,
            &c.FrontFrameOffset,
            &c.LeafSpringMountHeight,
            &c.PerchHeight,
            &c.PerchWidth,
            &c.RearFrameOffset,
            &c.ShocksGroup,
            &c.ShocksSize,
            &c.SpringBracketsUpperMount,
            &c.Stiffness,
            &c.Travel};
}

void SolidAxleFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    DoWidth();
    DoSpringBrackets();
    DoFramesWidth();
    DoLeafSprings();
    DoLeafSpringMountHeight();
    DoPerchWidth();
    DoShocks();
    ChangeShocks();
    // The wheel components re-apply their own settings with the parameters, and only when both are bound.
    DoWheelColliderParameters();
}

void SolidAxleFrontSuspension::DoWidth()
{
    const float w = Controls.AxisWidth.FloatValue;
    // The axle bones take +w on the left, yet placeHolders puts the left holder at negative x, so
    // the two signs must not be unified.
    setLocal(FLWheel.Axle.get(), {w, 0.0f, 0.0f});
    setLocal(FRWheel.Axle.get(), {-w, 0.0f, 0.0f});
    placeHolders(*transform(), FLWheel.WheelColliderHolder.get(), FRWheel.WheelColliderHolder.get(), w);
}

void SolidAxleFrontSuspension::DoSpringBrackets()
{
    for (SolidAxleFrontWheel* wheel : {&FLWheel, &FRWheel})
        flipBracket(wheel->SpringBracket.get(), Controls.SpringBracketsUpperMount.IntValue);
}

void SolidAxleFrontSuspension::DoFramesWidth()
{
    const float f = Controls.FramesWidth.FloatValue;
    setLocal(FLWheel.Frame.get(), {f, 0.0f, 0.0f});
    // The bracket gets the frame's own offset, so the two move sideways together.
    setLocal(FLWheel.SpringBracket.get(), {f, 0.0f, 0.0f});
    setLocal(FRWheel.Frame.get(), {-f, 0.0f, 0.0f});
    setLocal(FRWheel.SpringBracket.get(), {-f, 0.0f, 0.0f});
    for (SolidAxleFrontWheel* wheel : {&FLWheel, &FRWheel}) {
        // Both offsets are used with their own sign along local y, so a positive value moves
        // either end the same way.
        setLocal(wheel->FrameFront.get(), {0.0f, Controls.FrontFrameOffset.FloatValue, 0.0f});
        setLocal(wheel->FrameRear.get(), {0.0f, Controls.RearFrameOffset.FloatValue, 0.0f});
    }
}

void SolidAxleFrontSuspension::DoLeafSprings()
{
    followMarker(FLWheel.LeafSpringBone.get(), FLWheel.LeafSpringPos.get());
    followMarker(FRWheel.LeafSpringBone.get(), FRWheel.LeafSpringPos.get());
}

void SolidAxleFrontSuspension::DoLeafSpringMountHeight()
{
    const Vector3 at(0.0f, 0.0f, Controls.LeafSpringMountHeight.FloatValue);
    for (SolidAxleFrontWheel* wheel : {&FLWheel, &FRWheel}) {
        setLocal(wheel->RearLeafMount.get(), at);
        setLocal(wheel->FrontLeafMount.get(), at);
    }
}

void SolidAxleFrontSuspension::DoPerchWidth()
{
    const float w = Controls.PerchWidth.FloatValue;
    const float h = Controls.PerchHeight.FloatValue;
    // Width is mirrored between the sides, height is not: width 0.1 and height 0.2 give x 0.1 on
    // the left, -0.1 on the right, and z 0.2 on both.
    setLocal(FLWheel.Perch.get(), {w, 0.0f, h});
    setLocal(FRWheel.Perch.get(), {-w, 0.0f, h});
}

void SolidAxleFrontSuspension::DoShocks()
{
    const Vector3 right = transform()->right();
    // Hints are opposite for the two halves and swapped between the sides. Missing bones are
    // skipped inside the helpers, so one unbound side does not stop the other.
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), -right, right);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), right, -right);
    scaleShocks({FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), FLWheel.ShockUps.get(), FLWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void SolidAxleFrontSuspension::ChangeShocks()
{
    // The left wheel's list decides how many groups are switched; extra models on the right would
    // keep their state.
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FLWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void SolidAxleFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void SolidAxleFrontSuspension::onLateFixedUpdate()
{
    RigPose pose;
    // When no physics pose can be had, the bones stay where the last pose left them.
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void SolidAxleFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

// Turns one side's bones after its hub is placed. Spin accumulates on the disk and shaft, while
// steering is written as an absolute angle, so only the spin depends on being called once per
// pose.
void SolidAxleFrontSuspension::poseSide(SolidAxleFrontWheel& wheel, SolidAxleFrontWheel& other, float steer, float spin,
                                        bool shafts)
{
    turn(wheel.BrakeDisk.get(), OwnZ, -spin);
    // The two 90s are the knuckle's fixed rest rotation; a steer of 20 gives (-20, 90, 90).
    setEuler(wheel.Knuckle.get(), {-steer, 90.0f, 90.0f});
    // Each side's tie rod bone points at the other side's, so the pair stays in line across the
    // axle.
    aimAt(wheel.TieRodBone.get(), other.TieRodBone.get(), transform()->forward());
    // Without wheel physics the side shafts stay put.
    if (shafts)
        turn(wheel.Driveshaft.get(), OwnZ, -spin);
}

void SolidAxleFrontSuspension::Pose(const RigPose& pose)
{
    // Both hubs are dereferenced below, so a rig missing either one is not posed at all.
    if (pose.count < 2 || !FLWheel.Dummy || !FRWheel.Dummy)
        return;
    const Vector3 forward = transform()->forward();
    const bool local = !pose.remote;
    const RigPose::Wheel& left = pose.wheels[0];
    const RigPose::Wheel& right = pose.wheels[1];

    if (local) {
        perFrameRotation = left.spin;
        // The tilt is measured about the forward axis of the first wheel collider, so this branch
        // needs that collider bound. A remote pose takes the other branch and places the hub
        // without it.
        const float tilt =
            tiltAngle(FLWheel.Dummy->forward(), right.centre - left.centre, wheelColliders[0]->transform()->forward());
        placeTiltedHub(*FLWheel.Dummy, left.centre, RigKit::HubMode::Plane, tilt, Controls.AxisWidth.FloatValue);
    } else {
        RigKit::placeHub(*FLWheel.Dummy, left.centre, RigKit::HubMode::Plane);
    }
    poseSide(FLWheel, FRWheel, pose.steer, left.spin, local);
    // After a physics pose the field holds the right wheel's spin; a remote pose leaves it
    // unchanged.
    perFrameRotation = local ? right.spin : perFrameRotation;
    RigKit::placeHub(*FRWheel.Dummy, right.centre, RigKit::HubMode::Plane);
    poseSide(FRWheel, FLWheel, pose.steer, right.spin, local);

    // The driveshaft turns the other way round when posed from a copy's wheel speed.
    turn(DriveshaftStart.get(), OwnX, local ? right.spin : -right.spin);
    // Needs both hubs in place, since the beam starts level with the left one and points at the
    // right.
    placeBeam(FrontAxleDummy.get(), FLWheel.Dummy.get(), FRWheel.Dummy.get(), forward);
    aimAt(TieRodEnd.get(), TieRodStart.get(), forward);
    // The rack slides 0.02 either way along local z: a share of 0 gives 0.02, straight ahead 0.5
    // gives 0, and 1 gives -0.02. The controller is needed for its maximum angle.
    if (local && carController && SteeringRack)
        SteeringRack->setLocalPosition(
            {0.0f, 0.0f, 0.02f - 0.04f * rackShare(pose.steer, carController->maxSteeringAngle)});
    // The start has already turned, so using its up direction as the hint carries the roll over to
    // the end piece.
    if (DriveshaftStart)
        aimAt(DriveshaftEnd.get(), DriveshaftTarget.get(), DriveshaftStart->up());
    link(TrackBarStart.get(), TrackBarEnd.get(), forward);
    DoShocks();
    DoLeafSprings();
}

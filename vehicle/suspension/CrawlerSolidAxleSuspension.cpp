/*
 * Poses a steered beam axle from wheel physics in onLateFixedUpdate, or from given angles in
 * UpdateSuspension. Both routes end in Pose, with steer and spin flipped for a rear axle; Pose
 * sets the left side, the right side and then the shared beam, driveshafts, rack and shocks.
 * ApplySettings runs at start and pushes the tuning values to the bones, wheels and models. The
 * rear steering share it stores in the car controller is what the physics route reads back.
 */
#include "vehicle/suspension/CrawlerSolidAxleSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

using namespace engine;
using namespace SolidAxle;

std::vector<SuspensionValue*> CrawlerSolidAxleSuspension::GetControlValues()
{
    CrawlerSolidAxleControls& c = Controls;
    return {&c.AxisWidth, &c.Damping,      &c.ShocksGroup, &c.ShocksSize, &c.Stiffness,
            &c.Travel,    &c.RearSteering, &c.AxleType,    &c.BrakeType};
}

void CrawlerSolidAxleSuspension::onStart()
{
    Suspension::onStart();
    ApplySettings();
}

void CrawlerSolidAxleSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = SuspensionSide;
    DoWidth();
    DoWheelColliderParameters();
    ChangeShocks();
    DoShocks();
    SwitchModels();
    // The multiplier belongs to the whole car, so a front axle must not write it: that would
    // replace the rear axle's share.
    if (carController && SuspensionSide == Side::Rear)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void CrawlerSolidAxleSuspension::DoWidth()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    // The two axle bones get mirrored values: a width of 0.1 gives -0.1 on the left and 0.1 on the
    // right.
    setLocal(LWheel.Axle.get(), {0.0f, -w, 0.0f});
    setLocal(RWheel.Axle.get(), {0.0f, w, 0.0f});
    placeHolders(*transform(), LWheel.WheelColliderHolder.get(), RWheel.WheelColliderHolder.get(), w);
}

void CrawlerSolidAxleSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void CrawlerSolidAxleSuspension::ChangeShocks()
{
    showShocks({&LWheel.Shocks, &RWheel.Shocks}, RWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void CrawlerSolidAxleSuspension::DoShocks()
{
    const Vector3 right = transform()->right();
    aimShock(RWheel.ShockUps.get(), RWheel.ShockDowns.get(), -right, right);
    aimShock(LWheel.ShockUps.get(), LWheel.ShockDowns.get(), -right, right);
    scaleShocks({RWheel.ShockUps.get(), RWheel.ShockDowns.get(), LWheel.ShockUps.get(), LWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void CrawlerSolidAxleSuspension::SwitchModels()
{
    // A missing model is passed on as null, because calling gameObject() through an empty
    // reference would fail.
    showModels(RegularAxle ? RegularAxle->gameObject() : nullptr, RockwellAxle ? RockwellAxle->gameObject() : nullptr,
               Controls.AxleType.IntValue);
    showModels(RegularBrake ? RegularBrake->gameObject() : nullptr, PinionBrake ? PinionBrake->gameObject() : nullptr,
               Controls.BrakeType.IntValue);
}

void CrawlerSolidAxleSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (!physicsPose(Slots::All, pose))
        return;
    // A rear axle steers against the front by the car's share and turns its shafts the other way.
    if (SuspensionSide == Side::Rear) {
        // A front steer of 20 with a multiplier of 0.25 gives -5. Without a car controller the
        // rear axle stays straight.
        pose.steer = carController ? -(carController->Steering * carController->InverseSteerMultiplier) : 0.0f;
        for (int i = 0; i < pose.count; ++i)
            pose.wheels[static_cast<size_t>(i)].spin = -pose.wheels[static_cast<size_t>(i)].spin;
    }
    Pose(pose);
}

void CrawlerSolidAxleSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    if (SuspensionSide == Side::Rear) {
        // This route takes the share from Controls instead of the car controller, so it works
        // without one. A share of 0.5 turns 20 into -10.
        SteerAngle = -(Controls.RearSteering.FloatValue * SteerAngle);
        rpm = -rpm;
    }
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

// The tie rod is aimed at the other side's, so the left side, posed first, aims at the right one
// as it stands before the right side is posed. A false disk keeps a brake disk that Pose has
// already turned from turning twice.
void CrawlerSolidAxleSuspension::poseSide(CrawlerSolidAxleWheel& wheel, const CrawlerSolidAxleWheel& other,
                                          const RigPose::Wheel& at, float spin, float steer, bool disk)
{
    const Vector3 up = transform()->up();
    if (disk)
        turn(wheel.BrakeDisk.get(), OwnY, spin);
    turn(wheel.Joint.get(), OwnY, spin);
    setEuler(wheel.Knuckle.get(), {0.0f, 0.0f, steer});
    aimAt(wheel.TieRod.get(), other.TieRod.get(), up);
    if (wheel.Dummy)
        RigKit::placeHub(*wheel.Dummy, at.centre, RigKit::HubMode::World);
    link(wheel.ArmStart.get(), wheel.ArmEnd.get(), up);
}

// Runs after both sides, since the beam is placed from the dummies that poseSide has just moved.
// The rack's x comes to 0.1 times steer over lock: a steer of 15 with a lock of 30 gives 0.05.
void CrawlerSolidAxleSuspension::poseCentre(float a, float s)
{
    const Vector3 up = transform()->up();
    placeBeam(AxleDummy.get(), LWheel.Dummy.get(), RWheel.Dummy.get(), up);
    turn(RegularDriveshaft1Start.get(), OwnZ, a);
    // The start bone is turned first because its up, read after the turn, is the up direction for
    // aiming the end; that carries the roll along the shaft. The check is needed since up() is
    // called here, before aimAt sees anything.
    if (RegularDriveshaft1Start)
        aimAt(RegularDriveshaft1End.get(), RegularDriveshaft2End.get(), RegularDriveshaft1Start->up());
    turn(RegularDriveshaft2Start.get(), OwnZ, -a);
    if (RegularDriveshaft2Start)
        aimAt(RegularDriveshaft2End.get(), RegularDriveshaft1End.get(), RegularDriveshaft2Start->up());
    turn(RockwellShaft.get(), OwnX, a);
    if (RockwellShaft)
        aimAt(RockwellDriveshaft1End.get(), RockwellDriveshaft2End.get(), RockwellShaft->up());
    turn(RockwellDriveshaft2Start.get(), OwnZ, a);
    if (RockwellDriveshaft2Start)
        aimAt(RockwellDriveshaft2End.get(), RockwellDriveshaft1End.get(), RockwellDriveshaft2Start->up());
    link(SteeringRodStart.get(), SteeringRodEnd.get(), up);
    // Not clamped: a copy's steer beyond the lock slides the rack on. A car without a lock keeps the rack still.
    if (carController && SteeringRack && carController->maxSteeringAngle > 0.0f)
        SteeringRack->setLocalPosition({(s / carController->maxSteeringAngle + 1.0f) * 0.1f - 0.1f, 0.0f, 0.0f});
    DoShocks();
}

void CrawlerSolidAxleSuspension::Pose(const RigPose& pose)
{
    // Both wheel entries are read below, so a pose with fewer than two leaves the bones as they
    // were.
    if (pose.count < 2)
        return;
    // A copy's brake disks turn first, before the side chains.
    if (pose.remote) {
        turn(LWheel.BrakeDisk.get(), OwnY, pose.wheels[0].spin);
        turn(RWheel.BrakeDisk.get(), OwnY, pose.wheels[1].spin);
    }
    poseSide(LWheel, RWheel, pose.wheels[0], pose.wheels[0].spin, pose.steer, !pose.remote);
    poseSide(RWheel, LWheel, pose.wheels[1], pose.wheels[1].spin, pose.steer, !pose.remote);
    // The driveshafts follow the right wheel's spin alone; a speed difference between the wheels
    // does not show on them.
    poseCentre(pose.wheels[1].spin, pose.steer);
}

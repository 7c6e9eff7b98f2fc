/*
 * Applies tuning values to the bones of a four-wheel, two-axle rear rig and moves those bones as
 * the wheels travel. ApplySettings runs the Do methods, each writing one group of controls to the
 * bones or colliders. After that a pose comes by one of two paths, physicsPose in
 * onLateFixedUpdate or rayPose in UpdateSuspension, and both end in Pose. Pose works outwards:
 * hubs first, then the shafts and beams that depend on them, then leaf springs and shocks. The
 * wheel order of wheels() has to match the wheel order in RigPose.
 */
#include "vehicle/suspension/SolidAxleDoubleRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

using namespace engine;
using namespace SolidAxle;

// The pointers lead into this object's Controls, so writing through them changes the live values,
// and they must not outlive the object. Bones that Pose does not move follow an edit only after
// ApplySettings runs.
std::vector<SuspensionValue*> SolidAxleDoubleRearSuspension::GetControlValues()
{
    SolidAxleDoubleRearSuspensionControls& c = Controls;
    return {
        &c.AxisWidth,    &c.Damping,      &c.FramesWidth, &c.LeafSpringMountHeight,    &c.RearSteering, &c.ShocksGroup,
        &c.ShocksHeight, &c.ShocksOffset, &c.ShocksSize,  &c.SpringBracketsUpperMount, &c.Stiffness,    &c.Travel};
}

void SolidAxleDoubleRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Rear;
    DoWidth();
    DoSpringBrackets();
    DoShocksOffset();
    DoWheelColliderParameters();
    DoFramesWidth();
    DoLeafSprings();
    DoLeafSpringMountHeight();
    DoShocks();
    ChangeShocks();
    // The controller gets the same factor that Pose multiplies the steer angle by, so the two stay
    // in step only if this is rewritten when RearSteering changes.
    if (carController)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void SolidAxleDoubleRearSuspension::DoWidth()
{
    // Both axles change width together or not at all: with too few colliders or an unfilled slot,
    // the bones and holders keep their places.
    if (wheelColliders.size() < 4 || !slotsFilled(Slots::All))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    for (auto [left, right] : {std::pair{&RLWheel, &RRWheel}, std::pair{&RRLWheel, &RRRWheel}}) {
        // Left takes minus, right plus: an AxisWidth of 0.1 puts the axle bones at x -0.1 and 0.1.
        setLocal(left->Axle.get(), {-w, 0.0f, 0.0f});
        setLocal(right->Axle.get(), {w, 0.0f, 0.0f});
        placeHolders(*transform(), left->WheelColliderHolder.get(), right->WheelColliderHolder.get(), w);
    }
}

void SolidAxleDoubleRearSuspension::DoSpringBrackets()
{
    for (SolidAxleRearWheel* wheel : wheels())
        flipBracket(wheel->SpringBracket.get(), Controls.SpringBracketsUpperMount.IntValue);
}

void SolidAxleDoubleRearSuspension::DoShocksOffset()
{
    // One offset serves all wheels without mirroring. The height is negated, so a ShocksHeight of
    // 0.2 puts the mount at local z -0.2.
    const Vector3 at(Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue);
    for (SolidAxleRearWheel* wheel : wheels())
        setLocal(wheel->ShockUps.get(), at);
}

void SolidAxleDoubleRearSuspension::DoWheelColliderParameters()
{
    // The rig poses four wheels; three bound ones leave it unapplied.
    if (wheelColliders.size() >= 4)
        pushWheelParameters(Controls);
}

void SolidAxleDoubleRearSuspension::DoFramesWidth()
{
    const float f = Controls.FramesWidth.FloatValue;
    for (SolidAxleRearWheel* wheel : wheels()) {
        // Comparing addresses picks out the two left wheels. Frame and bracket then take the same
        // signed offset, which keeps the bracket with its frame.
        const float sign = wheel == &RLWheel || wheel == &RRLWheel ? -1.0f : 1.0f;
        setLocal(wheel->Frame.get(), {sign * f, 0.0f, 0.0f});
        setLocal(wheel->SpringBracket.get(), {sign * f, 0.0f, 0.0f});
    }
}

void SolidAxleDoubleRearSuspension::DoLeafSprings()
{
    for (SolidAxleRearWheel* wheel : wheels())
        followMarker(wheel->LeafSpringBone.get(), wheel->LeafSpringPos.get());
}

void SolidAxleDoubleRearSuspension::DoLeafSpringMountHeight()
{
    for (SolidAxleRearWheel* wheel : wheels())
        setLocal(wheel->LeafMount.get(), {0.0f, 0.0f, Controls.LeafSpringMountHeight.FloatValue});
}

void SolidAxleDoubleRearSuspension::DoShocks()
{
    // All wheels are checked before a single bone moves, so a partly bound rig keeps its shocks as
    // they were. An empty model list on a right wheel counts as having no shocks.
    for (auto [left, right] : {std::pair{&RLWheel, &RRWheel}, std::pair{&RRLWheel, &RRRWheel}})
        if (right->Shocks.empty() || !right->ShockDowns || !left->ShockUps || !left->ShockDowns)
            return;
    const Vector3 r = transform()->right();
    for (auto [left, right] : {std::pair{&RLWheel, &RRWheel}, std::pair{&RRLWheel, &RRRWheel}}) {
        // The two halves get opposite hints because they face each other, and the left side swaps
        // them to mirror the right.
        aimShock(right->ShockUps.get(), right->ShockDowns.get(), r, -r);
        aimShock(left->ShockUps.get(), left->ShockDowns.get(), -r, r);
    }
    for (SolidAxleRearWheel* wheel : wheels())
        scaleShocks({wheel->ShockUps.get(), wheel->ShockDowns.get()}, Controls.ShocksSize.FloatValue);
}

void SolidAxleDoubleRearSuspension::ChangeShocks()
{
    // The first right wheel's list sets how many groups are switched; showShocks skips a wheel
    // whose list is shorter.
    showShocks({&RLWheel.Shocks, &RRWheel.Shocks, &RRLWheel.Shocks, &RRRWheel.Shocks}, RRWheel.Shocks.size(),
               Controls.ShocksGroup.IntValue);
}

void SolidAxleDoubleRearSuspension::onLateFixedUpdate()
{
    RigPose pose;
    // Pose needs four wheels, so with fewer colliders the bones hold their last pose. This method
    // raises the flag but does not lower it.
    if (wheelColliders.size() < 4) {
        NoWheelColliders = true;
        return;
    }
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void SolidAxleDoubleRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    RigPose pose = rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm);
    // The second axle hangs only its travel below its raycasters when no ground is in reach.
    for (int i = 2; i < pose.count; ++i) {
        const Transform& origin = *Raycasters[static_cast<size_t>(i)];
        // A miss is recognised by its result: the centre then lies travel plus ExtraReach straight
        // below the raycaster. If ExtraReach were 0.1 and Travel 0.3, a centre 0.4 down would be
        // lifted to 0.3.
        const Vector3 missed = origin.position() - origin.up() * (Controls.Travel.FloatValue + ExtraReach);
        Vector3& centre = pose.wheels[static_cast<size_t>(i)].centre;
        // The small tolerance absorbs rounding, since both points come from separate float
        // calculations.
        if (Vector3::distance(centre, missed) < 1e-5f)
            centre = origin.position() - origin.up() * Controls.Travel.FloatValue;
    }
    Pose(pose);
}

void SolidAxleDoubleRearSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 4)
        return;
    const Vector3 forward = transform()->forward();
    // With RearSteering 0.5 and a steer of 20 the carriers go to -10 degrees; a negative factor
    // turns them the other way.
    const Vector3 rearSteer(0.0f, 0.0f, Controls.RearSteering.FloatValue * -pose.steer);
    // Left hubs follow their wheels all the way, right hubs only across and up.
    const RigKit::HubMode modes[] = {RigKit::HubMode::World, RigKit::HubMode::Plane, RigKit::HubMode::World,
                                     RigKit::HubMode::Plane};
    const std::array<SolidAxleRearWheel*, 4> all = wheels();
    for (size_t i = 0; i < 4; ++i) {
        SolidAxleRearWheel& wheel = *all[i];
        // Spin is added to the disk's current rotation, so posing twice with one pose would turn
        // it twice.
        turn(wheel.BrakeDisk.get(), OwnX, pose.wheels[i].spin);
        if (wheel.Dummy)
            RigKit::placeHub(*wheel.Dummy, pose.wheels[i].centre, modes[i]);
        setEuler(wheel.SteeringAxle.get(), rearSteer);
    }
    // Every piece of the driveshaft turns with the last wheel; a copy turns them the other way.
    const float a = pose.remote ? -pose.wheels[3].spin : pose.wheels[3].spin;
    turn(DriveshaftStart.get(), OwnY, a);
    // The start's forward serves as the up hint, so the end is aimed after the start has turned
    // and rolls along with it.
    if (DriveshaftStart)
        aimAt(DriveshaftEnd.get(), DriveshaftTarget.get(), DriveshaftStart->forward());
    turn(Driveshaft3rdStart.get(), OwnY, a);
    if (Driveshaft3rdStart)
        aimAt(Driveshaft3rdEnd.get(), DriveshaftConnectingEnd.get(), Driveshaft3rdStart->forward());
    turn(DriveshaftConnectingStart.get(), OwnY, a);
    // The connecting end and the third end aim at each other, which keeps the two pieces lined up
    // between the axles.
    if (DriveshaftConnectingStart)
        aimAt(DriveshaftConnectingEnd.get(), Driveshaft3rdEnd.get(), DriveshaftConnectingStart->forward());
    // The beams read the hub positions, so they follow the hub loop.
    placeBeam(RearAxleDummy.get(), RLWheel.Dummy.get(), RRWheel.Dummy.get(), forward);
    placeBeam(RearRearAxleDummy.get(), RRLWheel.Dummy.get(), RRRWheel.Dummy.get(), forward);
    DoLeafSprings();
    DoShocks();
}

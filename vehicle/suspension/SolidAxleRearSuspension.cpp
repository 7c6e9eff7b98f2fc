/*
 * Applies the tuning values of a single rear beam axle and poses its two wheels, beam, driveshaft
 * and track bar. onCreate finds the car controller, and ApplySettings later passes it the rear
 * steering factor. Wheel physics and ray casts each produce a RigPose that ends in Pose, the one
 * place where the moving bones are set. Within Pose the hubs come before the beam, and springs and
 * shocks come last, as each step reads positions set earlier.
 */
#include "vehicle/suspension/SolidAxleRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"

using namespace engine;
using namespace SolidAxle;

// The returned pointers refer to the members of Controls, so they show and change the live
// settings and become invalid with this object.
std::vector<SuspensionValue*> SolidAxleRearSuspension::GetControlValues()
{
    SolidAxleRearSuspensionControls& c = Controls;
    return {&c.AxisWidth,
            &c.Damping,
            &c.FramesWidth,
            &c.FrontFrameOffset,
            &c.LeafSpringMountHeight,
            &c.RearFrameOffset,
            &c.RearSteering,
            &c.ShocksGroup,
            &c.ShocksHeight,
            &c.ShocksOffset,
            &c.ShocksSize,
            &c.SpringBracketsUpperMount,
            &c.Stiffness,
            &c.Travel};
}

void SolidAxleRearSuspension::onCreate()
{
    // The controller is looked up among the parents; ApplySettings works without one and just
    // skips the steering factor.
    carController = gameObject()->getComponentInParent<CustomVP::CarController1>(true);
}

void SolidAxleRearSuspension::ApplySettings()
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
    // Pose uses the same factor for the visible hub carriers, so the controller's copy has to be
    // refreshed along with it.
    if (carController)
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
}

void SolidAxleRearSuspension::DoWidth()
{
    // Only the first two slots matter to this axle; while either is empty, the axle bones and
    // holders keep their positions.
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float w = Controls.AxisWidth.FloatValue;
    setLocal(RLWheel.Axle.get(), {-w, 0.0f, 0.0f});
    setLocal(RRWheel.Axle.get(), {w, 0.0f, 0.0f});
    placeHolders(*transform(), RLWheel.WheelColliderHolder.get(), RRWheel.WheelColliderHolder.get(), w);
}

void SolidAxleRearSuspension::DoSpringBrackets()
{
    for (SolidAxleRearWheel* wheel : {&RLWheel, &RRWheel})
        flipBracket(wheel->SpringBracket.get(), Controls.SpringBracketsUpperMount.IntValue);
}

void SolidAxleRearSuspension::DoShocksOffset()
{
    // The same on both sides: the upper mounts move together along the frame.
    const Vector3 at(Controls.ShocksOffset.FloatValue, 0.0f, -Controls.ShocksHeight.FloatValue);
    setLocal(RLWheel.ShockUps.get(), at);
    setLocal(RRWheel.ShockUps.get(), at);
}

void SolidAxleRearSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void SolidAxleRearSuspension::DoFramesWidth()
{
    const float f = Controls.FramesWidth.FloatValue;
    // The left side takes the negative offset and the bracket repeats the frame's, so both move
    // outwards or inwards together.
    setLocal(RLWheel.Frame.get(), {-f, 0.0f, 0.0f});
    setLocal(RLWheel.SpringBracket.get(), {-f, 0.0f, 0.0f});
    setLocal(RRWheel.Frame.get(), {f, 0.0f, 0.0f});
    setLocal(RRWheel.SpringBracket.get(), {f, 0.0f, 0.0f});
    for (SolidAxleRearWheel* wheel : {&RLWheel, &RRWheel}) {
        // The front offset is negated and the rear is not, so positive values spread the ends
        // apart: 0.1 and 0.2 give y -0.1 and 0.2.
        setLocal(wheel->FrontFrame.get(), {0.0f, -Controls.FrontFrameOffset.FloatValue, 0.0f});
        setLocal(wheel->RearFrame.get(), {0.0f, Controls.RearFrameOffset.FloatValue, 0.0f});
    }
}

void SolidAxleRearSuspension::DoLeafSprings()
{
    followMarker(RLWheel.LeafSpringBone.get(), RLWheel.LeafSpringPos.get());
    followMarker(RRWheel.LeafSpringBone.get(), RRWheel.LeafSpringPos.get());
}

void SolidAxleRearSuspension::DoLeafSpringMountHeight()
{
    const Vector3 at(0.0f, 0.0f, Controls.LeafSpringMountHeight.FloatValue);
    for (SolidAxleRearWheel* wheel : {&RLWheel, &RRWheel}) {
        setLocal(wheel->FrontLeafMount.get(), at);
        setLocal(wheel->RearLeafMount.get(), at);
    }
}

void SolidAxleRearSuspension::DoShocks()
{
    // The shocks are posed as a set or left alone; a right wheel without shock models counts as a
    // rig without shocks.
    if (RRWheel.Shocks.empty() || !RRWheel.ShockDowns || !RLWheel.ShockUps || !RLWheel.ShockDowns)
        return;
    const Vector3 right = transform()->right();
    // The halves look at each other, so their hints are opposite, and the left side mirrors the
    // right.
    aimShock(RRWheel.ShockUps.get(), RRWheel.ShockDowns.get(), right, -right);
    aimShock(RLWheel.ShockUps.get(), RLWheel.ShockDowns.get(), -right, right);
    scaleShocks({RRWheel.ShockUps.get(), RRWheel.ShockDowns.get(), RLWheel.ShockUps.get(), RLWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void SolidAxleRearSuspension::ChangeShocks()
{
    // The right wheel's list sets the number of groups switched, unlike the front axle, which goes
    // by the left.
    showShocks({&RLWheel.Shocks, &RRWheel.Shocks}, RRWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void SolidAxleRearSuspension::onLateFixedUpdate()
{
    RigPose pose;
    // Without a complete physics pose nothing is moved, so the rig holds its last position.
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void SolidAxleRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    Pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

void SolidAxleRearSuspension::Pose(const RigPose& pose)
{
    // Both hubs are needed below; with one missing, no bone is touched.
    if (pose.count < 2 || !RLWheel.Dummy || !RRWheel.Dummy)
        return;
    const Vector3 forward = transform()->forward();
    const RigPose::Wheel& left = pose.wheels[0];
    const RigPose::Wheel& right = pose.wheels[1];
    // A share of the front angle with the sign reversed: a factor of 0.25 and a steer of 20 give
    // -5 degrees.
    const Vector3 rearSteer(0.0f, 0.0f, Controls.RearSteering.FloatValue * -pose.steer);

    turn(RLWheel.BrakeDisk.get(), OwnX, left.spin);
    // A remote pose puts the left hub fully at the wheel centre. A physics pose also corrects for
    // tilt, which needs the first wheel collider for its axis.
    if (pose.remote) {
        RigKit::placeHub(*RLWheel.Dummy, left.centre, RigKit::HubMode::World);
    } else {
        perFrameRotation = right.spin;
        // Compares the hub's outward-to-opposite direction with the line from left to right wheel,
        // giving the angle by which the axle leans.
        const float tilt =
            tiltAngle(-RLWheel.Dummy->right(), right.centre - left.centre, wheelColliders[0]->transform()->forward());
        placeTiltedHub(*RLWheel.Dummy, left.centre, RigKit::HubMode::Plane, tilt, Controls.AxisWidth.FloatValue);
    }
    // Written as an absolute angle, so repeated poses do not add up, in contrast to the disk's
    // spin.
    setEuler(RLWheel.SteeringAxle.get(), rearSteer);
    turn(RRWheel.BrakeDisk.get(), OwnX, right.spin);
    // The right hub gets no tilt correction; the lean is taken up on the left alone.
    RigKit::placeHub(*RRWheel.Dummy, right.centre, RigKit::HubMode::Plane);
    setEuler(RRWheel.SteeringAxle.get(), rearSteer);

    if (DriveshaftStart) {
        turn(DriveshaftStart.get(), OwnY, right.spin);
    }
    // Comes after both hubs, because the beam takes its height from the left and its direction
    // from the right.
    placeBeam(RearAxleDummy.get(), RLWheel.Dummy.get(), RRWheel.Dummy.get(), forward);
    // The start's forward is the hint for the end, so the start has to be turned first.
    if (DriveshaftStart)
        aimAt(DriveshaftEnd.get(), DriveshaftTarget.get(), DriveshaftStart->forward());
    if (TrackBarStart)
        link(TrackBarStart.get(), TrackBarEnd.get(), forward);
    // Markers and mounts may have moved with the bones above, so springs and shocks read them only
    // now.
    DoLeafSprings();
    DoShocks();
}

/*
 * Poses a front end with separate arms on each side from the wheel physics. ApplySettings sets the
 * width, wheel values and shocks. Each physics update then runs Pose, which places the left and
 * right sides independently, slides the steering rack and aims the shocks last, once the arms have
 * moved.
 */
#include "vehicle/suspension/FordAFrontSuspension.h"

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

std::vector<SuspensionValue*> FordAFrontSuspension::GetControlValues()
{
    FordAFrontSuspensionControls& c = Controls;
    return {&c.AxisWidth, &c.Damping, &c.ShocksGroup, &c.ShocksSize, &c.Stiffness, &c.Travel};
}

void FordAFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Front;
    DoWidth();
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
}

void FordAFrontSuspension::DoWidth()
{
    const float w = Controls.AxisWidth.FloatValue;
    // Both sides take the same sign here, unlike a mirrored pair: a width of 0.05 puts -0.05 on z
    // at each arm end.
    setLocal(FLWheel.LowerArmEnd.get(), {0.0f, 0.0f, -w});
    setLocal(FRWheel.LowerArmEnd.get(), {0.0f, 0.0f, -w});
    placeHolders(*transform(), FLWheel.WheelColliderHolder.get(), FRWheel.WheelColliderHolder.get(), w);
}

void FordAFrontSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls);
}

void FordAFrontSuspension::DoShocks()
{
    const Vector3 up = transform()->forward();
    aimShock(FRWheel.ShockUps.get(), FRWheel.ShockDowns.get(), up, up);
    aimShock(FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), up, up);
    scaleShocks({FLWheel.ShockUps.get(), FLWheel.ShockDowns.get(), FRWheel.ShockUps.get(), FRWheel.ShockDowns.get()},
                Controls.ShocksSize.FloatValue);
}

void FordAFrontSuspension::ChangeShocks()
{
    showShocks({&FLWheel.Shocks, &FRWheel.Shocks}, FLWheel.Shocks.size(), Controls.ShocksGroup.IntValue);
}

void FordAFrontSuspension::onLateFixedUpdate()
{
    RigPose pose;
    if (physicsPose(Slots::All, pose))
        Pose(pose);
}

void FordAFrontSuspension::poseSide(FordAFrontWheel& w, bool left, const RigPose::Wheel& at, float steer)
{
    const Vector3 up = transform()->up();
    // The left disk turns by the negated spin. The check comes first because forward() is read
    // from the disk itself.
    if (w.BrakeDisk)
        Independent::spinWorld(w.BrakeDisk.get(), w.BrakeDisk->forward(), left ? -at.spin : at.spin);
    if (w.Knuckle && w.KnucklePos) {
        // The knuckle is moved to its marker before it is steered, so it follows wherever
        // KnucklePos has been carried.
        w.Knuckle->setLocalPosition(RigKit::localOf(w.KnucklePos->position(), *w.Knuckle));
        w.Knuckle->setLocalEulerAngles({0.0f, 0.0f, steer});
    }
    link(w.UpperArmStart.get(), w.UpperArmEnd.get(), up);
    link(w.TieRodEndBone.get(), w.TieRodStartBone.get(), up);
    if (!w.LowerArmStart || !w.Dummy || !w.KnucklePos)
        return;
    // The lower arm swings out towards its wheel: its end goes as far across as the arm's length allows.
    const Vector3 pivot = w.LowerArmStart->position();
    // The cosine carries the side as well as the tilt: it is positive when the pivot lies to the
    // rig's right of the wheel and negative when it lies to the left. One formula therefore serves
    // both sides.
    const float c = std::cos(Vector3::angle(pivot - at.centre, transform()->right()) * 0.017453292f);
    const float length = Vector3::distance(pivot, w.KnucklePos->position());
    const float scale = w.Dummy->lossyScale().x;
    const Vector3 p = RigKit::localOf(at.centre, *w.Dummy);
    const Vector3 start = w.LowerArmStart->localPosition();
    // The length is measured in world units, so it is divided by the dummy's scale, which must not
    // be zero. At 60 degrees, a length of 0.4 and a scale of 1 put the dummy 0.2 below start.x.
    // Height comes from the wheel, and z from the arm's pivot.
    w.Dummy->setLocalPosition({start.x - c * length / scale, p.y, start.z});
    RigKit::aim(*w.LowerArmStart, *w.Dummy, up);
}

void FordAFrontSuspension::Pose(const RigPose& pose)
{
    if (pose.count < 2)
        return;
    poseSide(FLWheel, true, pose.wheels[0], pose.steer);
    poseSide(FRWheel, false, pose.wheels[1], pose.steer);
    // The rack runs from 0.3 at a share of 0, through 0 at 0.5, to -0.3 at 1. A lock of zero
    // leaves it in place.
    if (carController && SteeringRack && carController->maxSteeringAngle > 0.0f)
        SteeringRack->setLocalPosition(
            {0.0f, 0.0f, 0.3f - 0.6f * rackShare(pose.steer, carController->maxSteeringAngle)});
    DoShocks();
}

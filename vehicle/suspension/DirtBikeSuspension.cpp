/*
 * Drives the two ends of a bike, each with a single wheel. The physics update poses a rig from its
 * first wheel slot, while UpdateSuspension builds the pose from the angles and radius it is given.
 * At the front the hub slides with the wheel and the fork turns a step toward the steering; at the
 * rear a dummy follows the wheel's height, the arm aims at the dummy and the shock is aimed last.
 * ApplySettings writes the tuning to the wheel's fields first and has the wheel apply them at the
 * end.
 */
#include "vehicle/suspension/DirtBikeSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/RigKit.h"

using namespace engine;

namespace {

// Travel, spring and damper into the rig's one wheel; the wheel's own ApplySettings is left to the caller.
void wheelParameters(Suspension& rig, const SuspensionControls& controls)
{
    if (rig.wheelColliders.empty() || !rig.wheelColliders[0])
        return;
    CustomVP::WheelComponent& wc = *rig.wheelColliders[0];
    wc.setSuspensionLength(controls.Travel.FloatValue);
    wc.spring = controls.Stiffness.FloatValue;
    wc.damper = controls.Damping.FloatValue;
}

void applyWheel(Suspension& rig)
{
    if (!rig.wheelColliders.empty() && rig.wheelColliders[0])
        rig.wheelColliders[0]->ApplySettings();
}

void spinHolder(const Suspension& rig, float degrees)
{
    if (!rig.WheelHolders.empty())
        if (Transform* holder = rig.WheelHolders[0].get())
            RigKit::spin(*holder, holder->right(), degrees);
}

} // namespace

std::vector<SuspensionValue*> DirtBikeFrontSuspension::GetControlValues()
{
    return {&Controls.Damping, &Controls.ShocksGroup, &Controls.ShocksSize, &Controls.Stiffness, &Controls.Travel};
}

// Fills in the wheel's fields but does not make the wheel apply them; ApplySettings does that
// afterwards, once side is set.
void DirtBikeFrontSuspension::DoWheelColliderParameters()
{
    wheelParameters(*this, Controls);
}

void DirtBikeFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoWheelColliderParameters();
    side = Side::Front;
    applyWheel(*this);
}

void DirtBikeFrontSuspension::TurnFork(float steer, float dt)
{
    if (!fork)
        return;
    // Full input of 1 asks for -30 degrees about z, and an input of 0.5 for -15.
    const Quaternion target = Quaternion::angleAxis(-steer * ForkAngle, Vector3::forward());
    // The blend amount grows with the frame time: 0.02 seconds gives 0.1. The fork therefore
    // trails the steering instead of jumping to it.
    fork->setLocalRotation(RigKit::blend(fork->localRotation(), target, dt * ForkRate));
}

void DirtBikeFrontSuspension::pose(const RigPose& at, float steer, float dt)
{
    if (at.count < 1)
        return;
    if (Dummy) {
        Dummy->setPosition(at.wheels[0].centre);
        if (Hub) {
            // The dummy stays on the fork's line; the hub slides to the dummy's height along it.
            Vector3 d = Dummy->localPosition();
            // The dummy has just been put at the wheel's centre; its z is now replaced by the
            // hub's, and x and y stay with the wheel. The hub's own z is worked out after that,
            // from the corrected dummy, so the two steps cannot be swapped.
            d.z = RigKit::localOf(Hub->position(), *Dummy).z;
            Dummy->setLocalPosition(d);
            Vector3 h = Hub->localPosition();
            h.z = RigKit::localOf(Dummy->position(), *Hub).z;
            Hub->setLocalPosition(h);
        }
    }
    spinHolder(*this, at.wheels[0].spin);
    TurnFork(steer, dt);
}

void DirtBikeFrontSuspension::onLateFixedUpdate()
{
    RigPose at;
    // Without a car controller the steering value is 0, which brings the fork back to the middle.
    if (physicsPose(Slots::First, at))
        pose(at, carController ? carController->xInput : 0.0f, Time::frameTime());
}

void DirtBikeFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    RigPose at = rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm);
    // The rig has one wheel, so further entries in the pose are dropped.
    at.count = std::min(at.count, 1);
    if (at.count < 1 || !Dummy)
        return;
    Dummy->setPosition(at.wheels[0].centre);
    if (Hub) {
        Vector3 h = Hub->localPosition();
        h.z = RigKit::localOf(Dummy->position(), *Hub).z;
        Hub->setLocalPosition(h);
    }
    TurnFork(SteerAngle, Time::frameTime());
    spinHolder(*this, rpm);
}

std::vector<SuspensionValue*> DirtBikeRearSuspension::GetControlValues()
{
    return {&Controls.Damping, &Controls.ShocksGroup, &Controls.ShocksSize, &Controls.Stiffness, &Controls.Travel};
}

void DirtBikeRearSuspension::DoWheelColliderParameters()
{
    wheelParameters(*this, Controls);
}

void DirtBikeRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
    side = Side::Rear;
    applyWheel(*this);
}

void DirtBikeRearSuspension::DoShocks()
{
    if (!ShockUps || !ShockDowns)
        return;
    const Vector3 up = transform()->right();
    // The shock's ends aim at each other and share the rig's right as their up direction, which
    // keeps their roll in step.
    RigKit::aim(*ShockDowns, *ShockUps, up);
    RigKit::aim(*ShockUps, *ShockDowns, up);
}

void DirtBikeRearSuspension::ChangeShocks()
{
    RigKit::showOnly(Shocks, Controls.ShocksGroup.IntValue);
    for (const Ref<Transform>& end : {ShockDowns, ShockUps})
        if (end)
            RigKit::scaleAcross(*end, Controls.ShocksSize.FloatValue);
}

void DirtBikeRearSuspension::pose(const RigPose& at)
{
    if (at.count < 1)
        return;
    if (Dummy) {
        Vector3 d = Dummy->localPosition();
        // Only the height is taken from the wheel; x and z keep their values, so the dummy moves
        // on a straight line.
        d.y = RigKit::localOf(at.wheels[0].centre, *Dummy).y;
        Dummy->setLocalPosition(d);
        // Aimed after the dummy has moved, or the arm would point at the wheel's previous height.
        // Without a Body the rig's own up is used.
        if (Arm)
            RigKit::aim(*Arm, *Dummy, Body ? Body->up() : transform()->up());
    }
    spinHolder(*this, at.wheels[0].spin);
    DoShocks();
}

void DirtBikeRearSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (physicsPose(Slots::First, at))
        pose(at);
}

void DirtBikeRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    RigPose at = rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm);
    at.count = std::min(at.count, 1);
    pose(at);
}

/*
 * Tunes and poses one solid axle of a monster truck, front or rear as SuspensionSide says.
 * ApplySettings pushes the control values to the bones, the wheel colliders and, for a rear axle,
 * the car controller. The fixed update and UpdateSuspension each turn steering and wheel spin into
 * signed angles for their end and pass them to the private pose, which moves both sides, then the
 * axle between them, the driveshaft and finally the shocks. The rear end differs only in its signs
 * and its steering share, so both ends use one posing routine.
 */
#include "vehicle/suspension/MonsterSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/RigKit.h"

using namespace engine;

std::vector<SuspensionValue*> MonsterSuspension::GetControlValues()
{
    // "Rear steering" last; the inherited "Shocks" is not shown.
    return {&Controls.AxisWidth, &Controls.Damping, &Controls.ShocksSize,
            &Controls.Stiffness, &Controls.Travel,  &Controls.RearSteering};
}

void MonsterSuspension::onStart()
{
    Suspension::onStart();
    // Applying once at start brings the bones and colliders in line with the stored values before
    // the player touches a control.
    ApplySettings();
}

void MonsterSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = SuspensionSide;
    DoWidth();
    DoWheelColliderParameters();
    DoShocks();
    // Only the rear axle writes this share. The fixed update steers by the controller's copy, so a
    // changed value reaches the knuckles there only after ApplySettings.
    if (carController && rear())
        carController->InverseSteerMultiplier = Controls.RearSteering.FloatValue;
    if (slotsFilled(Slots::FirstTwo)) {
        // The colliders apply their settings after DoWheelColliderParameters has written the new
        // travel, spring and damper.
        wheelColliders[0]->ApplySettings();
        wheelColliders[1]->ApplySettings();
    }
}

void MonsterSuspension::DoWidth()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    const float width = Controls.AxisWidth.FloatValue;
    const float scale = transform()->lossyScale().x;
    for (MonsterWheel* w : {&LWheel, &RWheel})
        if (w->AxleEnd)
            w->AxleEnd->setLocalPosition({0.0f, 0.0f, width});
    // The axle ends above take the same local z on both sides, but the holders are mirrored in x
    // and scaled: a width of 0.2 at scale 1.5 gives -0.3 on the left and 0.3 on the right.
    if (LWheel.WheelColliderHolder)
        LWheel.WheelColliderHolder->setLocalPosition({-width * scale, 0.0f, 0.0f});
    if (RWheel.WheelColliderHolder)
        RWheel.WheelColliderHolder->setLocalPosition({width * scale, 0.0f, 0.0f});
}

void MonsterSuspension::DoWheelColliderParameters()
{
    if (!slotsFilled(Slots::FirstTwo))
        return;
    for (size_t i = 0; i < 2; ++i) {
        CustomVP::WheelComponent& wc = *wheelColliders[i];
        wc.setSuspensionLength(Controls.Travel.FloatValue);
        wc.spring = Controls.Stiffness.FloatValue;
        wc.damper = Controls.Damping.FloatValue;
    }
}

void MonsterSuspension::DoShocks()
{
    const Vector3 up = -transform()->forward();
    for (MonsterWheel* w : {&RWheel, &LWheel})
        if (w->ShockUps && w->ShockDowns) {
            // Each end is turned towards the other, so both must be present; a shock with one end
            // missing is left as it is.
            RigKit::aim(*w->ShockUps, *w->ShockDowns, up);
            RigKit::aim(*w->ShockDowns, *w->ShockUps, up);
        }
    for (Transform* end :
         {LWheel.ShockUps.get(), LWheel.ShockDowns.get(), RWheel.ShockUps.get(), RWheel.ShockDowns.get()})
        if (end)
            RigKit::scaleAcross(*end, Controls.ShocksSize.FloatValue);
}

void MonsterSuspension::ChangeShocks()
{
    const int shown = Controls.ShocksGroup.IntValue;
    // The right side's list sets how far the loop runs, and a shorter left list is guarded by the
    // size check. A group number that matches no index hides every model the loop reaches.
    for (size_t i = 0; i < RWheel.Shocks.size(); ++i)
        for (const MonsterWheel* w : {&LWheel, &RWheel})
            if (i < w->Shocks.size() && w->Shocks[i])
                w->Shocks[i]->setActive(static_cast<int>(i) == shown);
}

void MonsterSuspension::pose(const RigPose& at, float steer, float leftSpin, float rightSpin, float jointLeft,
                             float jointRight, float shaftSpin, bool crossedSupports)
{
    if (at.count < 2)
        return;
    const Vector3 up = transform()->up();
    // Poses one side; `other` supplies the opposite tie rod end. Each bone is checked on its own,
    // so a rig lacking some parts still has the rest posed.
    const auto side = [&](MonsterWheel& w, MonsterWheel& other, const Vector3& centre, float spin, float joint,
                          bool crossed) {
        if (w.BrakeDisk)
            RigKit::spin(*w.BrakeDisk, w.BrakeDisk->forward(), spin);
        // Disk and joint turn by an increment on top of their present rotation, whereas the
        // knuckle is set outright, so repeated poses add up spin but not steering.
        if (w.Joint)
            w.Joint->rotate(Vector3::forward(), joint, Space::Self);
        if (w.Knuckle)
            w.Knuckle->setLocalEulerAngles({0.0f, steer, 0.0f});
        if (w.TieRodEnd && other.TieRodEnd)
            RigKit::aim(*w.TieRodEnd, *other.TieRodEnd, up);
        if (w.Dummy)
            w.Dummy->setPosition(centre);
        if (w.ArmEnd && w.ArmStart)
            RigKit::linkPair(*w.ArmStart, *w.ArmEnd, up);
        MonsterWheel& supportEnds = crossed ? other : w;
        if (w.SupportArmStart && supportEnds.SupportArmEnd)
            RigKit::aim(*w.SupportArmStart, *supportEnds.SupportArmEnd, up);
        if (w.SupportArmEnd && supportEnds.SupportArmStart)
            RigKit::aim(*w.SupportArmEnd, *supportEnds.SupportArmStart, up);
    };
    side(LWheel, RWheel, at.wheels[0].centre, leftSpin, jointLeft, false);
    side(RWheel, LWheel, at.wheels[1].centre, rightSpin, jointRight, crossedSupports);
    if (AxleDummy && LWheel.Dummy && RWheel.Dummy) {
        Vector3 p = AxleDummy->localPosition();
        // The axle takes its height from the left Dummy and keeps its own x and z, then aims at
        // the right Dummy, which gives it the tilt between the wheels. Both Dummies must be placed
        // first.
        p.y = LWheel.Dummy->localPosition().y;
        AxleDummy->setLocalPosition(p);
        RigKit::aim(*AxleDummy, *RWheel.Dummy, up);
    }
    if (DriveshaftStart) {
        RigKit::spin(*DriveshaftStart, DriveshaftStart->forward(), shaftSpin);
        if (DriveshaftEnd && DriveshaftLookPos)
            RigKit::aim(*DriveshaftEnd, *DriveshaftLookPos, DriveshaftStart->up());
    }
    // The shocks come last because their ends have to be aimed from where this pose leaves the
    // axle.
    DoShocks();
}

void MonsterSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (!physicsPose(Slots::All, at))
        return;
    float steer = 0.0f;
    if (carController) {
        steer = carController->Steering;
        // The rear knuckles turn against the front by the share: a Steering of 20 with a
        // multiplier of 0.5 gives -10. Without a controller the steer stays 0.
        if (rear())
            steer = -(carController->Steering * carController->InverseSteerMultiplier);
    }
    const float a = at.wheels[0].spin;
    const float b = at.wheels[1].spin;
    // The two sides get opposite signs, and the rear swaps them: spins of 5 and 5 become -5 and 5
    // at the front, 5 and -5 at the rear.
    const float left = rear() ? a : -a;
    const float right = rear() ? -b : b;
    pose(at, steer, left, right, left, right, right, true);
}

void MonsterSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    if (rear()) {
        // Steering and rpm are reversed before the ray pose is built, so the pose and the bone
        // angles agree. The disks end up with the same signs as in the fixed update: for an rpm of
        // 5 the rear left gets 5 and the rear right -5.
        SteerAngle = -(Controls.RearSteering.FloatValue * SteerAngle);
        rpm = -rpm;
    }
    const RigPose at = rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm);
    pose(at, SteerAngle, -rpm, rpm, rpm, rpm, rpm, false);
}

/*
 * Moves the rear bones of two quads to match the tuning values and the wheels. ApplySettings
 * writes the values held in Controls into bone positions, shock scale and the wheel colliders.
 * Movement then goes through pose(), fed from the physics wheels by onLateFixedUpdate or from
 * rayPose by UpdateSuspension. Inside pose() the wheel dummies move first, the axle carrier is
 * laid between them, and the shocks are aimed last. Bones are optional: a missing one drops just
 * the steps that need it.
 */
#include "vehicle/suspension/ATVRearSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/suspension/RigKit.h"

using namespace engine;

namespace {

// The axle carrier at the left wheel's height, turned toward the right wheel.
void carrier(Transform* axle, const Transform* left, const Transform* right, const Vector3& up)
{
    if (!axle || !left || !right)
        return;
    // The left wheel's local y is copied without conversion, so both bones need parents that share
    // a height axis and origin. The height goes in before the aim, which has to start from the
    // axle's new place.
    Vector3 p = axle->localPosition();
    p.y = left->localPosition().y;
    axle->setLocalPosition(p);
    RigKit::aim(*axle, *right, up);
}

// Moves the dummy to the height of the wheel centre and leaves its local x and z alone, so
// suspension travel does not push it sideways or lengthwise.
void followHeight(Transform* dummy, const Vector3& centre)
{
    if (!dummy)
        return;
    Vector3 p = dummy->localPosition();
    p.y = RigKit::localOf(centre, *dummy).y;
    dummy->setLocalPosition(p);
}

} // namespace

// The pointers lead into Controls itself, so a value written through them is what the next
// ApplySettings reads. They are good for as long as this component lives.
std::vector<SuspensionValue*> YamahaATVRearSuspension::GetControlValues()
{
    YamahaATVRearSuspensionControls& c = Controls;
    return {&c.AxisWidth,      &c.Damping,        &c.RearAxleOffset, &c.ShocksGroup, &c.ShocksSize,
            &c.ShockUpsHeight, &c.ShockUpsOffset, &c.Stiffness,      &c.Travel};
}

void YamahaATVRearSuspension::onStart()
{
    Suspension::onStart();
    ApplySettings();
}

void YamahaATVRearSuspension::ApplySettings()
{
    // When applies() says no, nothing is written, side included.
    if (!applies())
        return;
    DoRearAxleOffset();
    DoRearArm();
    DoShocks();
    ChangeShocks();
    DoWheelColliderParameters();
    side = Side::Rear;
}

void YamahaATVRearSuspension::DoRearAxleOffset()
{
    const float offset = Controls.RearAxleOffset.FloatValue;
    const float width = Controls.AxisWidth.FloatValue;
    if (RearAxleDummy) {
        // Just x is replaced, because y belongs to carrier(), which rewrites it on each pose.
        Vector3 p = RearAxleDummy->localPosition();
        p.x = offset;
        RearAxleDummy->setLocalPosition(p);
    }
    // Without the pair of offset holders the width and the arm end stay as built.
    if (!LOffsetHolder || !ROffsetHolder)
        return;
    // The width counts from the middle to one side: 0.5 puts the holders at z -0.5 and 0.5, which
    // is 1.0 apart.
    LOffsetHolder->setLocalPosition({offset, 0.0f, -width});
    ROffsetHolder->setLocalPosition({offset, 0.0f, width});
    // The axle bones carry the same width along their local y, so they have to change together
    // with the holders.
    if (RLWheel.AxleBone)
        RLWheel.AxleBone->setLocalPosition({0.0f, -width, 0.0f});
    if (RRWheel.AxleBone)
        RRWheel.AxleBone->setLocalPosition({0.0f, width, 0.0f});
    if (RearArmEndBone)
        RearArmEndBone->setLocalPosition({offset, 0.0f, 0.0f});
}

void YamahaATVRearSuspension::DoRearArm()
{
    // The arm takes its roll from the axle carrier, so it leans with the axle; without a carrier
    // the vehicle's own up serves.
    if (RearArm && RearArmTarget)
        RigKit::aim(*RearArm, *RearArmTarget, RearAxleDummy ? RearAxleDummy->up() : transform()->up());
    if (RearArmTarget) {
        Vector3 p = RearArmTarget->localPosition();
        // The target follows a quarter of the axle offset: an offset of 0.2 puts it at z 0.05.
        p.z = Controls.RearAxleOffset.FloatValue * 0.25f;
        RearArmTarget->setLocalPosition(p);
    }
}

void YamahaATVRearSuspension::DoShocks()
{
    if (!ShockUp)
        return;
    // Both values are negated: offset 0.1 and height 0.3 give (-0.1, 0, -0.3). The move comes
    // before the aims, which depend on where this end sits.
    ShockUp->setLocalPosition({-Controls.ShockUpsOffset.FloatValue, 0.0f, -Controls.ShockUpsHeight.FloatValue});
    if (ShockDown) {
        // The two ends look at each other with opposite up vectors; changing one sign alone would
        // roll that half against the other.
        RigKit::aim(*ShockUp, *ShockDown, -transform()->up());
        RigKit::aim(*ShockDown, *ShockUp, transform()->up());
        RigKit::scaleAcross(*ShockDown, Controls.ShocksSize.FloatValue);
    }
    // Outside the check above, so the upper end gets its size even when there is no lower one.
    RigKit::scaleAcross(*ShockUp, Controls.ShocksSize.FloatValue);
}

void YamahaATVRearSuspension::ChangeShocks()
{
    RigKit::showOnly(Shocks, Controls.ShocksGroup.IntValue);
}

void YamahaATVRearSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls, Slots::FirstTwo);
}

void YamahaATVRearSuspension::pose(const RigPose& at)
{
    // Wheel 0 is the left and wheel 1 the right; with fewer than two the whole rig keeps its last
    // pose.
    if (at.count < 2)
        return;
    followHeight(RLWheel.Dummy.get(), at.wheels[0].centre);
    followHeight(RRWheel.Dummy.get(), at.wheels[1].centre);
    // One rigid axle joins both wheels, so the left wheel's spin stands for both.
    if (RearAxle)
        RigKit::spin(*RearAxle, RearAxle->up(), at.wheels[0].spin);
    carrier(RearAxleDummy.get(), RLWheel.Dummy.get(), RRWheel.Dummy.get(), transform()->forward());
    DoRearArm();
    DoShocks();
}

void YamahaATVRearSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (physicsPose(Slots::FirstTwo, at))
        pose(at);
}

void YamahaATVRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

std::vector<SuspensionValue*> DragATVRearSuspension::GetControlValues()
{
    DragATVRearSuspensionControls& c = Controls;
    return {&c.AxisWidth,  &c.Damping,         &c.RearAxleOffset, &c.ShocksGroup,
            &c.ShocksSize, &c.ShocksUpsHeight, &c.Stiffness,      &c.Travel};
}

void DragATVRearSuspension::onStart()
{
    Suspension::onStart();
    ApplySettings();
}

void DragATVRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoRearAxleOffset();
    DoWheelColliderParameters();
    DoAxisWidth();
    ChangeShocks();
    DoShocks();
    side = Side::Rear;
}

// One offset is spread over three bones with different local axes: 0.2 puts the holder at x 0.2,
// the driveshaft end at z 0.2 and the start of the arms at z -0.2.
void DragATVRearSuspension::DoRearAxleOffset()
{
    const float offset = Controls.RearAxleOffset.FloatValue;
    if (RearAxleHolder)
        RearAxleHolder->setLocalPosition({offset, 0.0f, 0.0f});
    if (DriveshaftEnd)
        DriveshaftEnd->setLocalPosition({0.0f, 0.0f, offset});
    if (RearArmsStart)
        RearArmsStart->setLocalPosition({0.0f, 0.0f, -offset});
}

void DragATVRearSuspension::DoAxisWidth()
{
    const float width = Controls.AxisWidth.FloatValue;
    if (RLWheel.AxleEnd)
        RLWheel.AxleEnd->setLocalPosition({0.0f, -width, 0.0f});
    if (RRWheel.AxleEnd)
        RRWheel.AxleEnd->setLocalPosition({0.0f, width, 0.0f});
    // The collider holders move by the same width as the axle ends, which keeps the physical track
    // in line with the visible one.
    if (RLWheel.WheelColliderHolder)
        RLWheel.WheelColliderHolder->setLocalPosition({-width, 0.0f, 0.0f});
    if (RRWheel.WheelColliderHolder)
        RRWheel.WheelColliderHolder->setLocalPosition({width, 0.0f, 0.0f});
}

void DragATVRearSuspension::ChangeShocks()
{
    RigKit::showOnly(Shocks, Controls.ShocksGroup.IntValue);
    for (Transform* end : {ShockDowns.get(), ShockUps.get()})
        if (end)
            RigKit::scaleAcross(*end, Controls.ShocksSize.FloatValue);
}

void DragATVRearSuspension::DoShocks()
{
    if (!ShockDowns || !ShockUps)
        return;
    // Both ends share one up vector here, unlike the other quad's shock, where the signs are
    // opposite.
    const Vector3 up = transform()->right();
    RigKit::aim(*ShockDowns, *ShockUps, up);
    RigKit::aim(*ShockUps, *ShockDowns, up);
}

void DragATVRearSuspension::DoWheelColliderParameters()
{
    pushWheelParameters(Controls, Slots::FirstTwo);
}

void DragATVRearSuspension::pose(const RigPose& at)
{
    if (at.count < 2)
        return;
    const float a = at.wheels[0].spin;
    // The dummies take the full wheel centre in world space, not just its height.
    if (RLWheel.Dummy)
        RLWheel.Dummy->setPosition(at.wheels[0].centre);
    if (RRWheel.Dummy)
        RRWheel.Dummy->setPosition(at.wheels[1].centre);
    if (RearAxleDummy) {
        // The up vector is measured before carrier() moves the dummy, so it comes from the dummy's
        // previous place. Without a target the vehicle's up is used.
        const Vector3 up = RearAxleTarget ? RearAxleTarget->position() - RearAxleDummy->position() : transform()->up();
        carrier(RearAxleDummy.get(), RLWheel.Dummy.get(), RRWheel.Dummy.get(), up);
    }
    if (RotationAxle)
        RigKit::spin(*RotationAxle, RotationAxle->right(), a);
    // This adds to the turn already there, so a second pose with the same data would turn the
    // shaft again.
    if (DriveshaftStart)
        DriveshaftStart->rotate(Vector3::forward(), a, Space::Self);
    DoShocks();
}

void DragATVRearSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (physicsPose(Slots::FirstTwo, at))
        pose(at);
}

void DragATVRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

/*
 * Moves the bones of a side-by-side's front and rear suspension to follow its wheels, and applies
 * the tuning values of each axle. There are two ways into the posing: onLateFixedUpdate takes a
 * RigPose from physicsPose, UpdateSuspension takes one from rayPose, and both lead to the same
 * bone steps. Within a pose the arms come first and the shocks last, so that the shocks are aimed
 * at where their ends finally stand. ApplySettings is separate: it sets widths, wheel parameters
 * and shock models, and the posing then works from the bone offsets it left.
 */
#include "vehicle/suspension/UTVSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/ATVSuspension.h"
#include "vehicle/suspension/RigKit.h"

#include <cmath>

using namespace engine;

namespace {

// A template because the front and rear wheel structs are unrelated types that merely share these
// member names. The two halves of a shock are aimed at each other, which needs both; the scaling
// below takes each end that exists, even without its partner.
template <class Wheel> void shocks(Wheel& left, Wheel& right, const Vector3& up, float size)
{
    for (Wheel* w : {&right, &left})
        if (w->ShockUps && w->ShockDowns) {
            RigKit::aim(*w->ShockUps, *w->ShockDowns, up);
            RigKit::aim(*w->ShockDowns, *w->ShockUps, up);
        }
    for (Transform* end : {left.ShockUps.get(), left.ShockDowns.get(), right.ShockUps.get(), right.ShockDowns.get()})
        if (end)
            RigKit::scaleAcross(*end, size);
}

// Switches on the model whose index equals shown and switches off the others: with three models
// and shown at 1, models 0 and 2 go off. An index outside the list hides them all. The right list
// sets how many indices are visited, and the bounds check allows a shorter left one.
template <class Wheel> void showShocks(Wheel& left, Wheel& right, int shown)
{
    for (size_t i = 0; i < right.Shocks.size(); ++i)
        for (Wheel* w : {&left, &right})
            if (i < w->Shocks.size() && w->Shocks[i])
                w->Shocks[i]->setActive(static_cast<int>(i) == shown);
}

} // namespace

// The pointers lead into this object's own Controls, so they hold only while the suspension lives,
// and writing through them changes its settings directly.
std::vector<SuspensionValue*> UTVFrontSuspension::GetControlValues()
{
    UTVFrontSuspensionControls& c = Controls;
    return {&c.AxisWidth, &c.Damping, &c.ShocksGroup, &c.ShocksSize, &c.Stiffness, &c.Travel};
}

void UTVFrontSuspension::onStart()
{
    Suspension::onStart();
    ApplySettings();
}

void UTVFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoWidth();
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
    side = Side::Front;
    applyWheelSettings(Slots::FirstTwo);
}

void UTVFrontSuspension::DoWidth()
{
    for (UTVFrontWheel* w : {&FLWheel, &FRWheel}) {
        if (!w->LowerArmEnd)
            continue;
        // Dividing by the bone's world scale makes the setting a world distance, provided the bone
        // has no scale of its own: 0.3 at scale 1.5 becomes 0.2 locally. A zero scale gives width
        // 0 instead of a division by zero.
        const float scale = w->LowerArmEnd->lossyScale().x;
        const float width = scale != 0.0f ? Controls.AxisWidth.FloatValue / scale : 0.0f;
        w->LowerArmEnd->setLocalPosition({0.0f, 0.0f, width});
        // The upper end reuses the width worked out from the lower one, so both wishbones grow by
        // the same local amount.
        if (w->UpperArmEnd)
            w->UpperArmEnd->setLocalPosition({0.0f, 0.0f, width});
    }
}

void UTVFrontSuspension::DoWheelColliderParameters()
{
    setWheelParameters(Controls, Slots::FirstTwo);
}

void UTVFrontSuspension::DoShocks()
{
    shocks(FLWheel, FRWheel, -transform()->forward(), Controls.ShocksSize.FloatValue);
}

void UTVFrontSuspension::ChangeShocks()
{
    showShocks(FLWheel, FRWheel, Controls.ShocksGroup.IntValue);
}

// Solves a right triangle in the frame of the arm's parent. The arm's length is the long side and
// the wheel's offset along z is one leg, so the square root gives the other leg along y. With
// length 0.5, scale 1 and a z offset of 0.3, the target lies 0.4 from the pivot in y, downwards in
// y on the left and upwards on the right.
void UTVFrontSuspension::PlaceLowerArm(UTVFrontWheel& w, const Vector3& wheelCentre, bool left)
{
    if (!w.LowerArmStart || !w.LowerArmEnd)
        return;
    Transform& arm = *w.LowerArmStart;
    const float z = RigKit::localOf(wheelCentre, arm).z - 0.36f;
    const Vector3 p0 = arm.localPosition();
    const float s = arm.lossyScale().x;
    // Measured on each call, so a width set by DoWidth is taken up at once.
    const float length = Vector3::distance(arm.position(), w.LowerArmEnd->position());
    const float b = s * (z - p0.z);
    const float root = std::sqrt(length * length - b * b);
    const float y = left ? p0.y - root / s : p0.y + root / s;
    const Vector3 p = RigKit::worldOf({p0.x, y, z}, arm);
    // An offset longer than the arm makes the root NaN, and this test keeps that out of the
    // rotation.
    if (!std::isnan(p.x))
        arm.setRotation(RigKit::lookRotation(p - arm.position(), transform()->up()));
    // The limits mirror each other, 335 being 25 degrees below a full turn. Left angles of (20,
    // 180, 180) snap to (25, 180, 180), and right angles of (340, 180, 0) to (335, 180, 0).
    const Vector3 e = RigKit::localEuler(arm);
    if (left && e.x < 25.0f && e.y > 90.0f && e.z > 90.0f)
        RigKit::setLocalEuler(arm, {25.0f, 180.0f, 180.0f});
    if (!left && e.x > 335.0f && e.y > 90.0f)
        RigKit::setLocalEuler(arm, {335.0f, 180.0f, 0.0f});
}

// Both callers run this after PlaceLowerArm, so KnucklePosition is read once the lower arm has
// turned. The upper arm is aimed after the knuckle has moved.
void UTVFrontSuspension::knuckleChain(UTVFrontWheel& w, float steer)
{
    if (w.Knuckle) {
        if (w.KnucklePosition)
            w.Knuckle->setPosition(w.KnucklePosition->position());
        w.Knuckle->setLocalEulerAngles({0.0f, 0.0f, steer});
    }
    if (w.UpperArmStart && w.UpperArmTarget)
        RigKit::aim(*w.UpperArmStart, *w.UpperArmTarget, transform()->up());
}

void UTVFrontSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (!physicsPose(Slots::FirstTwo, at) || at.count < 2)
        return;
    const float steer = carController ? carController->Steering : 0.0f;
    // The rack slides before the loop because both tie rods are aimed at it.
    if (carController && SteeringRack)
        SteeringRack->setLocalPosition(
            {0.0f, ATVFrontSuspension::RackPosition(steer, carController->maxSteeringAngle), 0.0f});
    for (int i = 0; i < 2; ++i) {
        UTVFrontWheel& w = i == 0 ? FLWheel : FRWheel;
        const RigPose::Wheel& wheel = at.wheels[static_cast<size_t>(i)];
        if (w.BrakeDisk)
            RigKit::spin(*w.BrakeDisk, w.BrakeDisk->up(), wheel.spin);
        if (w.TieRod && SteeringRack)
            RigKit::aim(*w.TieRod, *SteeringRack, transform()->up());
        PlaceLowerArm(w, wheel.centre, i == 0);
        knuckleChain(w, steer);
        // Slides the holder along its parent's x axis to line up with the rig's wheel holder, and
        // holds y and z at zero.
        if (w.WheelColliderHolder && static_cast<size_t>(i) < WheelHolders.size() &&
            WheelHolders[static_cast<size_t>(i)])
            w.WheelColliderHolder->setLocalPosition(
                {RigKit::localOf(WheelHolders[static_cast<size_t>(i)]->position(), *w.WheelColliderHolder).x, 0.0f,
                 0.0f});
    }
    DoShocks();
}

// Unlike the physics path, this accepts a pose with a single wheel, turns both disks straight from
// rpm, and leaves the rack and collider holders where they are.
void UTVFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    const RigPose at = rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm);
    for (UTVFrontWheel* w : {&FLWheel, &FRWheel})
        if (w->BrakeDisk)
            RigKit::spin(*w->BrakeDisk, w->BrakeDisk->up(), rpm);
    for (int i = 0; i < 2 && i < at.count; ++i) {
        UTVFrontWheel& w = i == 0 ? FLWheel : FRWheel;
        if (w.TieRod && SteeringRack)
            RigKit::aim(*w.TieRod, *SteeringRack, transform()->up());
        PlaceLowerArm(w, at.wheels[static_cast<size_t>(i)].centre, i == 0);
        knuckleChain(w, SteerAngle);
    }
    DoShocks();
}

std::vector<SuspensionValue*> UTVRearSuspension::GetControlValues()
{
    UTVRearSuspensionControls& c = Controls;
    return {&c.AxisOffset, &c.AxisWidth, &c.Damping, &c.ShocksGroup, &c.ShocksSize, &c.Stiffness, &c.Travel};
}

void UTVRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    side = Side::Rear;
    DoWheelColliderParameters();
    DoShocks();
    ChangeShocks();
    DoWidth();
    applyWheelSettings(Slots::FirstTwo);
}

void UTVRearSuspension::DoWidth()
{
    const float width = Controls.AxisWidth.FloatValue;
    const float offset = Controls.AxisOffset.FloatValue;
    const auto place = [](Transform* bone, float x, float z) {
        if (!bone)
            return;
        bone->setLocalPosition({x, bone->localPosition().y, z});
    };
    place(RLWheel.Hub.get(), offset, -width);
    place(RLWheel.WheelColliderHolder.get(), -width, -offset);
    place(RRWheel.Hub.get(), -offset, -width);
    place(RRWheel.WheelColliderHolder.get(), width, -offset);
}

void UTVRearSuspension::DoWheelColliderParameters()
{
    setWheelParameters(Controls, Slots::FirstTwo);
}

void UTVRearSuspension::DoShocks()
{
    shocks(RLWheel, RRWheel, -transform()->right(), Controls.ShocksSize.FloatValue);
}

void UTVRearSuspension::ChangeShocks()
{
    showShocks(RLWheel, RRWheel, Controls.ShocksGroup.IntValue);
}

void UTVRearSuspension::pose(const RigPose& at)
{
    if (at.count < 2)
        return;
    const Vector3 up = transform()->up();
    const Vector3 right = transform()->right();
    for (int i = 0; i < 2; ++i) {
        const bool left = i == 0;
        UTVRearWheel& w = left ? RLWheel : RRWheel;
        const RigPose::Wheel& wheel = at.wheels[static_cast<size_t>(i)];
        if (w.BrakeDisk)
            RigKit::spin(*w.BrakeDisk, w.BrakeDisk->up(), wheel.spin);
        if (w.Dummy)
            w.Dummy->setPosition(wheel.centre);
        // The dummy is first put on the wheel centre in world space, then only its local y is
        // copied, so the hub rises and falls without losing the x and z set by DoWidth.
        if (w.Hub && w.Dummy) {
            Vector3 p = w.Hub->localPosition();
            p.y = w.Dummy->localPosition().y;
            w.Hub->setLocalPosition(p);
        }
        const Vector3 endUp = left ? up : right;
        if (w.ArmStart && w.ArmEnd) {
            RigKit::aim(*w.ArmStart, *w.ArmEnd, up);
            RigKit::aim(*w.ArmEnd, *w.ArmStart, endUp);
        }
        if (w.ArmMount && w.ArmStart) {
            RigKit::aim(*w.ArmMount, *w.ArmStart, endUp);
            // The aim sets all three angles; y is then forced to a quarter turn, mirrored per
            // side, while x and z keep what the aim gave.
            Vector3 e = RigKit::localEuler(*w.ArmMount);
            e.y = left ? -90.0f : 90.0f;
            RigKit::setLocalEuler(*w.ArmMount, e);
        }
    }
    DoShocks();
}

void UTVRearSuspension::onLateFixedUpdate()
{
    RigPose at;
    // The wheel count needs no test here, since pose checks it and reads just the first two
    // wheels.
    if (physicsPose(Slots::All, at))
        pose(at);
}

void UTVRearSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float rpm)
{
    pose(rayPose(SteerAngle, Controls.Travel.FloatValue, WheelRadius, rpm));
}

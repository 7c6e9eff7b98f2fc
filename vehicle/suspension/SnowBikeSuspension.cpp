/*
 * Poses the front and rear of a snow bike from one wheel contact at each end. The contact comes
 * from the first wheel collider in the late fixed update, or from a ray when UpdateSuspension is
 * called, and both routes feed the same pose method with their own time step. Hub and track
 * positions are set at once, while ski, fork and track rotations ease from where they stand, so
 * each pose depends on the one before. Settings are written into the wheel first and applied to it
 * last.
 */
#include "vehicle/suspension/SnowBikeSuspension.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/RigKit.h"

#include <cmath>

using namespace engine;

namespace SnowBikeRig {

namespace {

// The angle in degrees from one vector to the other, positive when their cross product does not
// point against the axis. About the rig's right, leaning from up toward forward is positive and
// toward back is negative. A vector without length gives 0, and the clamp keeps rounding from
// taking acos out of its range.
float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    const float lengths = from.magnitude() * to.magnitude();
    if (lengths < 1e-15f)
        return 0.0f;
    const float angle = std::acos(math::clamp(Vector3::dot(from, to) / lengths, -1.0f, 1.0f)) * math::rad2Deg;
    return Vector3::dot(axis, Vector3::cross(from, to)) >= 0.0f ? angle : -angle;
}

} // namespace

Vector3 limitNormal(Vector3 n, const Vector3& axis, const Transform& rig)
{
    // Dividing by the squared length lets the axis have any length, and a zero axis is skipped.
    // With axis (1, 0, 0), a normal of (0.6, 0.8, 0) becomes (0, 0.8, 0), so a sideways slope does
    // not tilt the part.
    const float a = Vector3::dot(axis, axis);
    if (a > 0.0f)
        n = n - axis * (Vector3::dot(n, axis) / a);
    const Vector3 up = rig.up();
    const Vector3 right = rig.right();
    const Vector3 forward = rig.forward();
    // The sum of two unit vectors at right angles lies exactly 45 degrees between them, so a
    // normal leaning 60 degrees back is replaced by one leaning 45 back. The result is shorter
    // than 1; only its direction counts.
    if (signedAngle(up, n, right) < -45.0f)
        n = (up - forward) * 0.5f;
    if (signedAngle(up, n, right) > 45.0f)
        n = (up + forward) * 0.5f;
    return n;
}

RayContact rayContact(const Suspension& rig, float travel, float wheelRadius)
{
    RayContact contact;
    const Transform* origin = rig.Raycasters.empty() ? nullptr : rig.Raycasters[0].get();
    if (!origin)
        return contact;
    // With a reach of 0.3 and a radius of 0.4, a hit at 0.5 under an upright origin puts the
    // centre 0.1 below it; from 0.7 on the wheel hangs at 0.3.
    const float reach = travel + Suspension::ExtraReach;
    RaycastHit hit;
    if (Physics::raycast(origin->position(), -origin->up(), hit, Physics::Infinity,
                         CustomVP::WheelCollider::defaultRaycastMask) &&
        hit.distance < reach + wheelRadius) {
        contact.centre = hit.point + Vector3::up() * wheelRadius;
        contact.grounded = true;
        contact.normal = hit.normal;
    } else {
        // The normal is left unset here, so it may be read only when grounded is true, as both
        // pose methods do.
        contact.centre = origin->position() - origin->up() * reach;
    }
    return contact;
}

} // namespace SnowBikeRig

namespace {

// Writes the tuning values into the first wheel only, and does nothing when there is none.
// applyWheel has to follow for the wheel to take them up.
void wheelParameters(Suspension& rig, const SuspensionControls& c)
{
    if (rig.wheelColliders.empty() || !rig.wheelColliders[0])
        return;
    CustomVP::WheelComponent& wc = *rig.wheelColliders[0];
    wc.setSuspensionLength(c.Travel.FloatValue);
    wc.spring = c.Stiffness.FloatValue;
    wc.damper = c.Damping.FloatValue;
}

void applyWheel(Suspension& rig)
{
    if (!rig.wheelColliders.empty() && rig.wheelColliders[0])
        rig.wheelColliders[0]->ApplySettings();
}

} // namespace

std::vector<SuspensionValue*> SnowBikeFrontSuspension::GetControlValues()
{
    return {&Controls.Damping, &Controls.Stiffness, &Controls.Travel};
}

void SnowBikeFrontSuspension::DoWheelColliderParameters()
{
    wheelParameters(*this, Controls);
}

void SnowBikeFrontSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoWheelColliderParameters();
    side = Side::Front;
    applyWheel(*this);
}

void SnowBikeFrontSuspension::pose(const Vector3& centre, bool grounded, const Vector3& normal, float steer, float dt)
{
    if (hub) {
        Vector3 p = hub->localPosition();
        // Only z follows the wheel, less a fixed 0.02: a centre at 0.30 in the parent's space puts
        // the hub at 0.28.
        p.z = RigKit::localOf(centre, *hub).z - 0.02f;
        hub->setLocalPosition(p);
    }
    // Without a fork the ski takes the rig's own directions.
    const Transform& axes = fork ? *fork : *transform();
    // Off the ground the target is the rig's up, so the ski eases back in line with the bike.
    Vector3 n = transform()->up();
    if (grounded)
        n = SnowBikeRig::limitNormal(normal, axes.right(), *transform());
    // The ski's forward axis is aimed along the ground normal, not along the direction of travel.
    // A step of 0.02 s covers 0.16 of the way, and from 0.125 s on the blend reaches its target at
    // once. The fork turns only afterwards, so the ski uses its directions from before this step.
    if (ski)
        ski->setRotation(RigKit::blend(ski->rotation(), RigKit::lookRotation(n, axes.up()), SkiRate * dt));
    if (fork) {
        // A steer of 0.5 asks for -15 degrees about the parent's z, and a step of 0.02 s goes a
        // tenth of the way there.
        const Quaternion target = Quaternion::angleAxis(-ForkAngle * steer, Vector3::forward());
        fork->setLocalRotation(RigKit::blend(fork->localRotation(), target, ForkRate * dt));
    }
}

void SnowBikeFrontSuspension::onLateFixedUpdate()
{
    RigPose at;
    // This test must stay ahead of the lines below, which use the first wheel collider without
    // checking it.
    if (!physicsPose(Slots::First, at) || at.count < 1)
        return;
    const CustomVP::WheelComponent& wc = *wheelColliders[0];
    pose(at.wheels[0].centre, wc.IsGrounded, wc.wheelCollider->hitNormal, carController ? carController->xInput : 0.0f,
         Time::fixedStep());
}

void SnowBikeFrontSuspension::UpdateSuspension(float SteerAngle, float WheelRadius, float)
{
    const SnowBikeRig::RayContact c = SnowBikeRig::rayContact(*this, Controls.Travel.FloatValue, WheelRadius);
    // This route eases by the frame's time, the physics route by the fixed step; swapping them
    // would change how fast the ski and fork settle.
    pose(c.centre, c.grounded, c.normal, SteerAngle, Time::frameTime());
}

std::vector<SuspensionValue*> SnowBikeRearSuspension::GetControlValues()
{
    return {&Controls.Damping, &Controls.Stiffness, &Controls.Travel};
}

void SnowBikeRearSuspension::onStart()
{
    Suspension::onStart();
    // With no renderer or an index out of range trackMat is not assigned here, and pose scrolls
    // the tread only when there is one.
    if (renderer && tracksMatID >= 0 && tracksMatID < static_cast<int>(renderer->materials().size()))
        trackMat = renderer->material(tracksMatID);
}

void SnowBikeRearSuspension::DoWheelColliderParameters()
{
    wheelParameters(*this, Controls);
}

void SnowBikeRearSuspension::ApplySettings()
{
    if (!applies())
        return;
    DoWheelColliderParameters();
    DoShocks();
    side = Side::Rear;
    applyWheel(*this);
}

void SnowBikeRearSuspension::DoShocks()
{
    // The hint is the rig's backward direction, which keeps the roll defined for shocks standing
    // upright.
    const Vector3 up = -transform()->forward();
    for (size_t i = 0; i < ShockUps.size() && i < ShockDowns.size(); ++i)
        if (ShockUps[i] && ShockDowns[i]) {
            RigKit::aim(*ShockDowns[i], *ShockUps[i], up);
            RigKit::aim(*ShockUps[i], *ShockDowns[i], up);
        }
}

void SnowBikeRearSuspension::pose(const Vector3& centre, bool grounded, const Vector3& normal, float spin, float dt)
{
    const Transform& rig = *transform();
    if (trackBottom) {
        Vector3 p = trackBottom->localPosition();
        // The track's bottom follows the wheel along its parent's y, shifted by offset, and keeps
        // its x and z.
        p.y = RigKit::localOf(centre, *trackBottom).y + offset;
        trackBottom->setLocalPosition(p);
        Vector3 n = rig.up();
        if (grounded)
            n = SnowBikeRig::limitNormal(normal, rig.right(), rig);
        trackBottom->setRotation(
            RigKit::blend(trackBottom->rotation(), RigKit::lookRotation(n, rig.forward()), TrackRate * dt));
    }
    if (wheel)
        wheel->rotate(Vector3::right(), spin, Space::Self);
    // The tread moves against the spin: a spin of 12 with an offsetSpeed of 0.01 takes 0.12 off
    // the offset. The sum is kept even without a material to show it.
    currentOffset -= spin * offsetSpeed;
    if (trackMat) {
        trackMat->setTextureOffset("_Texture", {0.0f, currentOffset});
        trackMat->setTextureOffset("_Dirt", {0.0f, currentOffset});
    }
    // Shocks are aimed last so that any end carried by the track bottom is read at its new place.
    DoShocks();
}

void SnowBikeRearSuspension::onLateFixedUpdate()
{
    RigPose at;
    if (!physicsPose(Slots::First, at) || at.count < 1)
        return;
    const CustomVP::WheelComponent& wc = *wheelColliders[0];
    pose(at.wheels[0].centre, wc.IsGrounded, wc.wheelCollider->hitNormal, at.wheels[0].spin, Time::fixedStep());
}

void SnowBikeRearSuspension::UpdateSuspension(float, float WheelRadius, float rpm)
{
    const SnowBikeRig::RayContact c = SnowBikeRig::rayContact(*this, Controls.Travel.FloatValue, WheelRadius);
    // The rpm argument serves directly as this call's turn of the wheel, and through it as the
    // tread's step.
    pose(c.centre, c.grounded, c.normal, rpm, Time::frameTime());
}

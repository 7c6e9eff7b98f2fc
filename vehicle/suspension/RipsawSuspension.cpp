/*
 * Poses a tracked rig along one of two paths and moves its treads and visible wheels to match.
 * With road-wheel physics, the late fixed update places arms, track segments and shocks from the
 * wheels' positions, and the frame update scrolls the tracks from their turn. A missing road wheel
 * raises NoWheelColliders, which nothing here lowers again, and the frame update then does both
 * jobs from rays and the rig's own motion. Both paths add to the same two tread offsets and finish
 * through showTreads and spinWheels.
 */
#include "vehicle/suspension/RipsawSuspension.h"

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
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/suspension/RigKit.h"

#include <cmath>

using namespace engine;

namespace {

constexpr const char* kTexture = "_Texture";
constexpr const char* kDirt = "_Dirt";

// Gives null for a missing renderer or an index outside its materials; showTreads then leaves that
// track out.
std::shared_ptr<Material> ownMaterial(MeshRenderer* renderer, int index)
{
    if (!renderer || index < 0 || index >= static_cast<int>(renderer->materials().size()))
        return nullptr;
    return renderer->material(index);
}

} // namespace

std::vector<SuspensionValue*> RipsawSuspension::GetControlValues()
{
    return {&Controls.Damping, &Controls.Stiffness, &Controls.Travel};
}

void RipsawSuspension::ApplySettings()
{
    if (applies())
        side = SuspensionSide;
}

void RipsawSuspension::onStart()
{
    Suspension::onStart();
    ApplySettings();
    leftTrackMaterial = ownMaterial(leftTrackMesh.get(), tracksMaterialID);
    rightTrackMaterial = ownMaterial(rightTrackMesh.get(), tracksMaterialID);
}

// One correction is enough as long as a single step stays below 3: 2.9 plus 0.3 gives 3.2 and
// comes back as 0.2, and exactly -3 becomes 0. A value that is not a number fails both comparisons
// and passes through unchanged.
float RipsawSuspension::Wrap(float offset)
{
    if (offset <= -WrapLimit)
        offset += WrapLimit;
    if (offset >= WrapLimit)
        offset -= WrapLimit;
    return offset;
}

void RipsawSuspension::aimArm(Transform& arm, const Vector3& target) const
{
    // Taking out the part along the rig's right keeps the arm swinging in the fore-and-aft plane;
    // a wheel set off to the side would otherwise twist it sideways. A target straight to the side
    // leaves no direction, and the arm stays as it is.
    const Vector3 along = Vector3::projectOnPlane(target - arm.position(), transform()->right());
    if (along.sqrMagnitude() == 0.0f)
        return;
    arm.setRotation(RigKit::lookRotation(along, transform()->up()));
}

void RipsawSuspension::placeSegment(Transform& segment, const Vector3& centre, float radius) const
{
    // The wheel's lowest point, a radius below its centre along the rig's up, is taken into the
    // segment's parent space. Only z is used, so the segment slides along that one axis and keeps
    // its x and y.
    const Vector3 bottom = RigKit::localOf(centre - transform()->up() * radius, segment);
    Vector3 p = segment.localPosition();
    p.z = bottom.z;
    segment.setLocalPosition(p);
}

void RipsawSuspension::doShocks()
{
    // The rig's forward is the up hint because a hint parallel to the aim leaves the roll
    // undefined, as the rig's own up would for an upright shock.
    const Vector3 up = transform()->forward();
    for (size_t i = 0; i < shockUps.size() && i < shockDowns.size(); ++i)
        if (shockUps[i] && shockDowns[i]) {
            RigKit::aim(*shockUps[i], *shockDowns[i], up);
            RigKit::aim(*shockDowns[i], *shockUps[i], up);
        }
}

void RipsawSuspension::onLateFixedUpdate()
{
    if (NoWheelColliders)
        return;
    // The whole list is checked before any bone moves, since the loop below dereferences its
    // entries without a test. After a missing one, the next onUpdate takes the ray path.
    for (const Ref<TankWheelCollider>& road : tankWheelColliders)
        if (!road) {
            NoWheelColliders = true;
            return;
        }
    for (size_t i = 0; i < wheels.size() && i < tankWheelColliders.size(); ++i) {
        const TankWheelCollider& road = *tankWheelColliders[i];
        const Vector3 centre = road.visualWheelPos();
        if (wheels[i].arm)
            aimArm(*wheels[i].arm, centre);
        if (wheels[i].trackSegment)
            placeSegment(*wheels[i].trackSegment, centre, road.wheelRadius);
    }
    doShocks();
}

void RipsawSuspension::onUpdate()
{
    if (NoWheelColliders) {
        DoMpSuspension(Time::frameTime());
        return;
    }
    ScrollTracks();
}

void RipsawSuspension::ScrollTracks()
{
    // An odd count leaves the last road wheel out: five entries give n = 2, so the left track
    // reads 0 and 1 and the right reads 2 and 3.
    const size_t n = tankWheelColliders.size() / 2;
    // The mean turn of the grounded road wheels of one track; a track with none grounded keeps its last rate.
    const auto trackRate = [&](size_t from, size_t to, float& last) {
        // Wheels off the ground are left out because their free spin says nothing about the
        // track's speed: grounded turns of 10 and 14 give 12, whatever a lifted wheel does.
        float sum = 0.0f;
        int grounded = 0;
        for (size_t i = from; i < to; ++i)
            if (const TankWheelCollider* road = tankWheelColliders[i].get(); road && road->grounded) {
                sum += road->perFrameRotation();
                ++grounded;
            }
        if (grounded > 0)
            last = sum / static_cast<float>(grounded);
    };
    trackRate(0, n, lastLeftTrackRpm);
    trackRate(n, 2 * n, lastRightTrackRpm);
    // A mean turn of 12 moves the tread by -0.024 and, further down, the visible wheels by -14.4
    // degrees.
    leftTrackOffset = Wrap(leftTrackOffset + lastLeftTrackRpm * TreadFactor);
    rightTrackOffset = Wrap(rightTrackOffset + lastRightTrackRpm * TreadFactor);
    showTreads();
    spinWheels(lastLeftTrackRpm * WheelSpinFactor, lastRightTrackRpm * WheelSpinFactor);
}

void RipsawSuspension::showTreads()
{
    for (auto [material, offset] :
         {std::pair{leftTrackMaterial.get(), leftTrackOffset}, std::pair{rightTrackMaterial.get(), rightTrackOffset}})
        if (material) {
            material->setTextureOffset(kTexture, {0.0f, offset});
            material->setTextureOffset(kDirt, {0.0f, offset});
        }
}

void RipsawSuspension::spinWheels(float left, float right)
{
    const size_t half = visualWheels.size() / 2;
    for (size_t k = 0; k < visualWheels.size(); ++k) {
        // Each turn builds on the wheel's present rotation, so one that is not finite would spoil
        // the bone for later frames too.
        const float degrees = k < half ? left : right;
        if (visualWheels[k] && std::isfinite(degrees))
            visualWheels[k]->rotate(Vector3::right(), degrees, Space::Self);
    }
}

void RipsawSuspension::DoMpSuspension(float dt)
{
    const Transform& rig = *transform();
    for (size_t i = 0; i < wheels.size() && i < Raycasters.size(); ++i) {
        const Transform* origin = Raycasters[i].get();
        if (!origin)
            continue;
        // Where the wheel hangs if the ray finds nothing near. RayReach is RayDrop plus
        // RayWheelRadius, so for an upright origin a hit just inside 0.73 also puts the centre 0.5
        // below, and the wheel leaves the ground without a jump.
        Vector3 centre = origin->position() - origin->up() * RayDrop;
        RaycastHit hit;
        // Against the wheels' layer mask, as every rig's ray posing: a copy keeps its own body colliders.
        if (Physics::raycast(origin->position(), -origin->up(), hit, Physics::Infinity,
                             CustomVP::WheelCollider::defaultRaycastMask) &&
            hit.distance < RayReach)
            centre = hit.point + Vector3::up() * RayWheelRadius;
        if (wheels[i].arm)
            aimArm(*wheels[i].arm, centre);
        if (wheels[i].trackSegment)
            placeSegment(*wheels[i].trackSegment, centre, RayWheelRadius);
    }
    doShocks();

    // The motion since the last frame gives the tracks' speed; a first frame, or a frame of no time (a paused game),
    // has none, and dividing by it would leave the treads' offsets not a number for good.
    const Vector3 position = rig.position();
    const Vector3 forward = rig.forward();
    if (!raySeeded_ || !(dt > 0.0f)) {
        raySeeded_ = true;
        lastPos = position;
        lastForward = forward;
        return;
    }
    // Only motion along the rig's own forward drives the tracks; sideways sliding and height
    // changes drop out with x and y. One unit forward in half a second gives v = 2.
    const float v = rig.inverseTransformDirection((position - lastPos) / dt).z;
    lastPos = position;
    const float lengths = forward.magnitude() * lastForward.magnitude();
    float angle = 0.0f;
    // Rounding can push the cosine just past 1, where acos has no answer, hence the clamp; the
    // length test avoids dividing by zero.
    if (lengths >= 1e-15f)
        angle = std::acos(math::clamp(Vector3::dot(forward, lastForward) / lengths, -1.0f, 1.0f)) * math::rad2Deg;
    // Turning to the right gives a negative sign. As RaySpeedFactor is negative too, that speeds
    // up the left track and slows the right one when driving forward.
    const float sign = Vector3::dot(Vector3::cross(forward, lastForward), rig.up()) >= 0.0f ? 1.0f : -1.0f;
    const float turn = sign * angle / dt * RayTurnFactor;
    lastForward = forward;

    // At v = 2 while turning right at 90 degrees a second, left is -0.016 - 0.009 = -0.025 and
    // right is -0.007; the visible wheels then turn by -12.5 and -3.5 degrees.
    const float left = v * RaySpeedFactor + turn;
    const float right = v * RaySpeedFactor - turn;
    if (!std::isfinite(left) || !std::isfinite(right))
        return;
    leftTrackOffset = Wrap(leftTrackOffset + left);
    rightTrackOffset = Wrap(rightTrackOffset + right);
    showTreads();
    spinWheels(left * RayWheelSpinFactor, right * RayWheelSpinFactor);
}

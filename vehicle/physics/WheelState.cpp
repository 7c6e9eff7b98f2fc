/*
 * Carries one wheel contact through a physics step. A sphere sweep fills the hit point, normal and
 * compressions, the spring and damper turn the corrected compression into a load, and the contact
 * velocity is split into wheel axes. The tyre helpers then combine load, slips and spin into
 * localForce and change currentAngularVelocity as they go, so the order of calls matters. Results
 * pass through the public fields, and the wheel axes wF and wR and the previous-step forces are
 * read here but never written. Without a contact, relaxAirborne() and spinInAir() cover the step.
 */
#include "vehicle/physics/WheelState.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace CustomVP {

namespace {

// Below 60 degrees of tilt the corrected compression may follow the swept one faster: 7 m/s on level ground.
constexpr float alignFullTilt = 60.0f;
constexpr float alignGain = 6.0f;
// How quickly the alignment rate itself settles on its target, per second.
constexpr float alignResponse = 5.0f;
// Compression relaxes at this speed (m/s) once the wheel leaves the ground, so the visible wheel drops smoothly.
constexpr float relaxSpeed = 1.0f;
// A force that reversed against the previous step keeps this share.
constexpr float reversalShare = 0.1f;
constexpr float radPerSecToRpm = 9.549296f;
constexpr float rpmToRadPerSec = 0.10471976f;
constexpr float mudReference = 0.5f;
constexpr float sinkSpeed = 1.0f;

// A zero on either side is no reversal, so a force that starts from nothing or fades out is not
// cut.
bool reversed(float previous, float current)
{
    return (previous < 0.0f && current > 0.0f) || (previous > 0.0f && current < 0.0f);
}

} // namespace

// Builds a new curve on each call, so wheels left at the default do not share one.
std::shared_ptr<AnimationCurve> WheelState::defaultSpringCurve()
{
    return std::make_shared<AnimationCurve>(AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}));
}

// Only returns the new depth; the caller keeps it and hands it back next time. It runs on frame
// time, so a 0.02 s frame moves it by 0.02 m at most.
float WheelState::smoothSink(float current) const
{
    return math::moveTowards(current, hitOffset, Time::frameTime() * sinkSpeed);
}

float WheelState::rpm() const
{
    return currentAngularVelocity * radPerSecToRpm;
}

void WheelState::setRpm(float value)
{
    currentAngularVelocity = value * rpmToRadPerSec;
}

float WheelState::compressionPercent() const
{
    return suspensionLength != 0.0f ? correctedSuspensionCompression / suspensionLength : 0.0f;
}

float WheelState::spinDegreesThisFrame() const
{
    // One rpm is 6 degrees per second. At 10 rad/s that is 95.5 rpm or 573 degrees per second,
    // about 11.5 degrees in a 0.02 s frame.
    return currentAngularVelocity * radPerSecToRpm * 6.0f * Time::frameTime();
}

Vector3 WheelState::visualWheelPosition(const Transform& mount) const
{
    return mount.position() - mount.up() * (suspensionLength - correctedSuspensionCompression);
}

Vector3 WheelState::mudPosition(const Transform& mount) const
{
    // Uses the swept compression, where the drawn wheel uses the rate-limited one, so the two can
    // differ while the corrected value catches up.
    return mount.position() -
           mount.up() * (suspensionLength - currentSuspensionCompression + wheelRadius - mudReference);
}

// Run this after a change of mass or radius and before any spin maths: inertiaInverse starts at 0,
// which leaves torque and brake without effect. Mass and radius must not be zero. The defaults of
// 1 kg and 0.5 m give 0.125 and an inverse of 8.
void WheelState::updateInertia()
{
    currentMomentOfInertia = 0.5f * wheelMass * wheelRadius * wheelRadius;
    inertiaInverse = 1.0f / currentMomentOfInertia;
}

// Needs hitNormal, wR and wF of the current contact. The exact zero at rest matters because the
// slip functions test for speeds equal to zero.
void WheelState::setLocalVelocity(const Vector3& v)
{
    if (v.magnitude() <= restSpeed)
        localVelocity = Vector3::zero();
    else
        localVelocity = Vector3(Vector3::dot(v, wR), Vector3::dot(v, hitNormal), Vector3::dot(v, wF));
}

void WheelState::alignCompression(float tiltDegrees, float dt)
{
    // r is 1 on level ground, 0 at 60 degrees and negative beyond. At 30 degrees it is 0.5 and the
    // target is 4 m/s; with dt 0.02 a rate of 1 becomes 1.3, so the compression moves by at most
    // 0.026 m.
    const float r = (tiltDegrees - alignFullTilt) / -alignFullTilt;
    const float target = r < 0.0f ? 1.0f : 1.0f + alignGain * std::min(r, 1.0f);
    // The clamp keeps a step longer than 0.2 s from overshooting the target.
    alignSpeed += math::clamp(alignResponse * dt, 0.0f, 1.0f) * (target - alignSpeed);
    correctedSuspensionCompression =
        math::moveTowards(correctedSuspensionCompression, currentSuspensionCompression, dt * alignSpeed);
}

bool WheelState::sweepSphere(const Transform& origin, const Transform& own, float sink, std::uint32_t mask, float dt)
{
    const Vector3 up = origin.up();
    RaycastHit hit;
    // The start is raised by one radius, so a hit at that distance means the wheel centre is level
    // with the mount, and the full reach means full droop.
    if (!Physics::sphereCast(origin.position() + up * wheelRadius, wheelRadius, -up, hit,
                             suspensionLength + wheelRadius, mask))
        return false;
    const Vector3 ownUp = own.up();
    realHitPoint = hit.point;
    // Soft ground: the wheel sits lower than the surface it touches.
    hitPoint = hit.point - ownUp * sink;
    // With travel 0.3, radius 0.5, a hit at 0.6 and a sink of 0.05 this gives 0.15. It must be set
    // before alignCompression(), which follows it.
    currentSuspensionCompression = suspensionLength + wheelRadius - (hit.distance + sink);
    alignCompression(Vector3::angle(ownUp, hit.normal), dt);
    hitNormal = hit.normal;
    keepGround(hit);
    return true;
}

void WheelState::keepGround(const RaycastHit& hit)
{
    if (hitCollider.get() != hit.collider.get())
        hitCollider = hit.collider;
    // On ground without a rigid body this is null, which also clears a body kept from an earlier
    // sweep.
    RigidBody* body = hit.rigidbody();
    if (groundBody.get() != body)
        groundBody = body;
}

Vector3 WheelState::contactVelocity() const
{
    if (!rigidBody)
        return Vector3::zero();
    Vector3 v = rigidBody->getPointVelocity(hitPoint);
    if (groundBody)
        v -= groundBody->getPointVelocity(hitPoint);
    return v;
}

Vector3 WheelState::contactVelocityAbout(const Vector3& centerOfMass) const
{
    if (!rigidBody)
        return Vector3::zero();
    Vector3 v = rigidBody->velocity() + Vector3::cross(rigidBody->angularVelocity(), hitPoint - centerOfMass);
    if (groundBody)
        v -= groundBody->getPointVelocity(hitPoint);
    return v;
}

bool WheelState::pushBodyAbout(RigidBody& body, const Vector3& centerOfMass, const Vector3& force, const Vector3& point)
{
    if (!force.isFinite() || !point.isFinite()) {
        Log::error("Wheel force is not finite and was skipped");
        return false;
    }
    // A force at a point equals the same force through the centre of mass plus the torque of its
    // lever arm.
    body.addCheckedForceAndTorque(force, Vector3::cross(point - centerOfMass, force));
    return true;
}

bool WheelState::pushBody(RigidBody& body, const Vector3& force, const Vector3& point)
{
    if (!force.isFinite() || !point.isFinite()) {
        Log::error("Wheel force is not finite and was skipped");
        return false;
    }
    body.addForceAtPosition(force, point);
    return true;
}

// The brake comes last so that it can hold the wheel against the drive. From rest, with
// inertiaInverse 8 and dt 0.02, a torque of 10 adds 1.6 rad/s and a brake of 20 may take 3.2, so
// the spin ends at 0.
void WheelState::spinInAir(float motorTorque, float rotationalResistance, float dt)
{
    float& w = currentAngularVelocity;
    w += motorTorque * inertiaInverse * dt;
    if (w != 0.0f) {
        const float drag = std::fabs(w * rotationalResistance * inertiaInverse * dt);
        w -= math::sign(w) * std::min(drag, std::fabs(w));
    }
    if (w != 0.0f)
        w -= math::sign(w) * std::min(std::fabs(w), currentBrakeTorque * inertiaInverse * dt);
}

float WheelState::springLoad(float tiltDegrees, float fadeDegrees, float dt)
{
    const float c = correctedSuspensionCompression;
    const float length = suspensionLength;
    // dt must be above zero. prevSuspensionCompression is not updated here; the caller has to
    // store this step's value after the call.
    vSpring = (c - prevSuspensionCompression) / dt;
    fDamp = vSpring * suspensionDamper;
    const float tilt = tiltFactor(tiltDegrees, fadeDegrees);
    // c / L has no meaning without travel; such a wheel carries the body on its damper only.
    const float shape = length > 0.0f && springcurve ? springcurve->evaluate(c / length) : 0.0f;
    // While the spring extends fDamp is negative; the floor at zero keeps the suspension from
    // pulling the body down.
    return std::max(0.0f, tilt * (fDamp + suspensionSpring * length * shape));
}

// alignSpeed is left alone, so the next contact goes on from the rate last reached.
void WheelState::relaxAirborne(float dt)
{
    grounded = false;
    prevSuspensionCompression = 0.0f;
    vSpring = 0.0f;
    fDamp = 0.0f;
    currentSuspensionCompression = math::moveTowards(currentSuspensionCompression, 0.0f, dt * relaxSpeed);
    correctedSuspensionCompression = currentSuspensionCompression;
    localForce = Vector3::zero();
    hitNormal = Vector3::zero();
    hitPoint = Vector3::zero();
    realHitPoint = Vector3::zero();
    localVelocity = Vector3::zero();
    hitCollider = nullptr;
    groundBody = nullptr;
}

float WheelState::slipsAndTyreForces(float load, float dt)
{
    const float vLong = localVelocity.z;
    const float vLat = localVelocity.x;
    vWheel = wheelRadius * currentAngularVelocity;
    sLong = calcLongSlip(vLong, vWheel);
    sLat = calcLatSlip(vLong, vLat);
    vWheelDelta = vWheel - vLong;

    const float longMax = load * fwdFrictionCurve.evaluate(sLong) * currentFwdFrictionCoef * currentSurfaceFrictionCoef;
    // Capping by the sideways speed fades the force out as the wheel stops sliding, so it never pushes back.
    const float lat =
        std::min(load * sideFrictionCurve.evaluate(sLat) * currentSideFrictionCoef * currentSurfaceFrictionCoef,
                 load * std::fabs(vLat));
    localForce.x = -math::sign(vLat) * lat;

    // The force that would bring the rim to the ground speed within this step, limited by grip.
    const float need = radiusInverse * std::fabs(vWheelDelta * radiusInverse * currentMomentOfInertia) / dt;
    const float force = std::min(need, longMax);
    const float direction = math::sign(vWheelDelta);
    localForce.z = direction * force;
    // The ground's reaction on the rim: a force that drives the vehicle forward takes spin off the
    // wheel.
    currentAngularVelocity -= dt * inertiaInverse * direction * wheelRadius * force;
    return longMax;
}

void WheelState::brakeAndTyreForces(float load, float dt)
{
    // Braking first lets the slips see the braked rim speed. What the brake has left is then set
    // against any spin the tyre force gave back.
    const float brakeRemainder = applyBrake(dt);
    const float longMax = slipsAndTyreForces(load, dt);
    brakeLock(brakeRemainder, longMax, load);
    frictionCircle(load);
}

void WheelState::capSpin(float limit)
{
    if (limit != 0.0f && std::fabs(currentAngularVelocity) > limit)
        currentAngularVelocity = limit * math::sign(currentAngularVelocity);
}

float WheelState::applyBrake(float dt)
{
    const float brake = currentBrakeTorque * inertiaInverse * dt;
    const float used = std::min(std::fabs(currentAngularVelocity), brake);
    currentAngularVelocity -= math::sign(currentAngularVelocity) * used;
    return brake - used;
}

void WheelState::brakeLock(float brakeRemainder, float longMax, float load)
{
    // The comparison is strict, so a standing wheel with no brake applied does not count as
    // locked.
    if (brakeRemainder > std::fabs(currentAngularVelocity)) {
        currentAngularVelocity = 0.0f;
        const float vLong = localVelocity.z;
        const float held = std::fabs(localForce.z);
        // Raises the force up to the grip limit, but no further than load times ground speed, so
        // it fades out at a standstill. With load 1000, longMax 800 and a force of -300, a speed
        // of 2 m/s gives -800 and 0.5 m/s gives -500.
        const float extra =
            std::min(std::max(std::fabs(longMax) - held, 0.0f), std::max(load * std::fabs(vLong) - held, 0.0f));
        localForce.z -= math::sign(vLong) * extra;
    } else {
        currentAngularVelocity -= math::sign(currentAngularVelocity) * brakeRemainder;
    }
}

void WheelState::frictionCircle(float load)
{
    // With curve maxima of 1.2 and 1.0 and a load of 1000 the limit is 1100; forces of 900 on both
    // axes combine to 1273 and shrink to about 778 each, keeping their direction.
    const float limit = load * (fwdFrictionCurve.max() + sideFrictionCurve.max()) * 0.5f;
    const float combined = std::sqrt(localForce.x * localForce.x + localForce.z * localForce.z);
    if (combined > limit) {
        const float scale = limit / combined;
        localForce.x *= scale;
        localForce.z *= scale;
    }
}

// Compares with prevFLong and prevFLat, which the caller must store each step. A force of 400
// followed by -300 leaves -30.
void WheelState::reversalDamping()
{
    if (reversed(prevFLong, localForce.z))
        localForce.z *= reversalShare;
    if (reversed(prevFLat, localForce.x))
        localForce.x *= reversalShare;
}

Vector3 WheelState::slopeHold(const Vector3& axis, const Vector3& normal, const Vector3& gravityDirection, float load,
                              float coefficient)
{
    // For a unit normal this is the part of gravity's direction that lies in the contact plane.
    const Vector3 downhill = Vector3::cross(Vector3::cross(normal, gravityDirection), normal);
    // Negative on ground facing up, which turns the result uphill whichever way axis points. On a
    // 30 degree slope with full grip, an axis along the fall line gets 0.866 x 0.5, or 0.433 of
    // the load.
    const float pull = Vector3::dot(normal, gravityDirection) * load;
    return axis * (math::clamp(coefficient, 0.0f, 1.0f) * pull * Vector3::dot(axis, downhill));
}

float WheelState::calcLongSlip(float vLong, float vWheel)
{
    if (vLong == 0.0f && vWheel == 0.0f)
        return 0.0f;
    const float hi = std::max(vLong, vWheel);
    const float lo = std::min(vLong, vWheel);
    if (hi == 0.0f)
        return 1.0f;
    // 10 m/s over ground with a rim speed of 12 gives 2 / 12, about 0.17. Opposite directions give
    // 1 through the cap.
    return std::min((hi - lo) / std::fabs(hi), 1.0f);
}

float WheelState::calcLatSlip(float vLong, float vLat)
{
    if (vLat == 0.0f)
        return 0.0f;
    if (vLong == 0.0f)
        return 1.0f;
    // The slip angle as a share of 90 degrees: equal sideways and forward speeds give 45 degrees,
    // or 0.5.
    return std::fabs(std::atan(vLat / vLong)) * math::rad2Deg / 90.0f;
}

float WheelState::tiltFactor(float tiltDegrees, float fadeDegrees)
{
    // fadeDegrees must not be zero. With a fade at 80, a tilt of 20 gives 0.75.
    return math::clamp((tiltDegrees - fadeDegrees) / -fadeDegrees, 0.0f, 1.0f);
}

} // namespace CustomVP

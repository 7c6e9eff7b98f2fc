#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"
#include "vehicle/physics/CustomWheelFrictionCurve.h"

#include <cstdint>
#include <memory>

namespace engine {
class Collider;
struct RaycastHit;
class RigidBody;
class Transform;
} // namespace engine

namespace CustomVP {

// The state that every wheel model of the game keeps (the car wheel, the trailer wheel and the tracked vehicle's
// road wheel) and the parts of their steps that are the same for all three: the alignment-rate limit of the swept
// compression, the spring and damper, slips and tyre forces, brake lock, the friction circle, reversal damping and
// the slope hold, the sphere sweep and the contact velocity. Fields are public state that the rest of the game reads;
// units are metres, seconds, kilograms, newtons and radians per second.
//
// Design: the three models differ in their own steps (which axes, which load the tyre works with, how the brake
// acts), so each keeps its step order in its own class and calls the shared pieces from here by name. Only the sweep,
// the contact velocity and pushBody() touch the physics world, and only the helpers that take a transform or read the
// frame time need a running game; the tyre, spring and brake maths is checked on its own.
struct WheelState
{
    // Below this contact speed (m/s) the contact counts as at rest and the local velocity is exactly zero.
    static constexpr float restSpeed = 0.00001f;

    engine::Ref<engine::RigidBody> rigidBody;
    float wheelMass = 1.0f;
    float wheelRadius = 0.5f;
    float suspensionLength = 1.0f;
    float suspensionSpring = 10.0f;
    float suspensionDamper = 2.0f;
    float currentFwdFrictionCoef = 1.0f;
    float currentSideFrictionCoef = 1.0f;
    float currentSurfaceFrictionCoef = 1.0f;
    // Never negative; the car wheel's property stores the magnitude.
    float currentBrakeTorque = 0.0f;
    // Spring shape over compression / travel. Shared with the wheel component that set it, as the rigs expect.
    std::shared_ptr<engine::AnimationCurve> springcurve = defaultSpringCurve();
    float currentMomentOfInertia = 0.125f;
    CustomWheelFrictionCurve fwdFrictionCurve{0.06f, 1.2f, 0.065f, 1.25f, 0.7f};
    CustomWheelFrictionCurve sideFrictionCurve{0.03f, 1.0f, 0.04f, 1.05f, 0.7f};
    float inertiaInverse = 0.0f;
    float radiusInverse = 0.0f;
    bool grounded = false;
    float prevFLong = 0.0f;
    float prevFLat = 0.0f;
    float currentSuspensionCompression = 0.0f;
    float prevSuspensionCompression = 0.0f;
    float vSpring = 0.0f;
    float fDamp = 0.0f;
    float alignSpeed = 0.0f;
    float correctedSuspensionCompression = 0.0f;
    float currentAngularVelocity = 0.0f;
    engine::Vector3 wF;
    engine::Vector3 wR;
    // Ground-relative velocity of the contact point: x along wR, y along the normal, z along wF.
    engine::Vector3 localVelocity;
    // Tyre forces in contact axes: x lateral, y load, z longitudinal.
    engine::Vector3 localForce;
    float vWheel = 0.0f;
    float vWheelDelta = 0.0f;
    float sLong = 0.0f;
    float sLat = 0.0f;
    // Where forces act: below the swept point by the sink depth.
    engine::Vector3 hitPoint;
    // The contact point as swept.
    engine::Vector3 realHitPoint;
    // Sink depth asked for by the surface manager, m.
    float hitOffset = 0.0f;
    engine::Vector3 hitNormal;
    engine::Ref<engine::Collider> hitCollider;
    // The rigid body hitCollider belongs to, if any, found once per sweep: it is pushed back and its motion is
    // taken off the contact velocity.
    engine::Ref<engine::RigidBody> groundBody;

    static std::shared_ptr<engine::AnimationCurve> defaultSpringCurve();

    // The sink depth in use moved towards hitOffset by 1 m/s over this frame.
    float smoothSink(float current) const;

    float rpm() const;
    void setRpm(float value);
    // Corrected compression over travel; 0 for a wheel without travel.
    float compressionPercent() const;
    // Degrees the real spin turns the wheel in this frame.
    float spinDegreesThisFrame() const;
    // Where the wheel centre is drawn: below the mount by the free travel.
    engine::Vector3 visualWheelPosition(const engine::Transform& mount) const;
    // Where the surface manager deforms mud: below the mount by the free travel plus radius, less a fixed 0.5 m
    // that the mud was tuned to.
    engine::Vector3 mudPosition(const engine::Transform& mount) const;

    // Sets the moment of inertia (0.5 m r^2) and the inverses of it and of the radius from mass and radius.
    void updateInertia();

    // The local velocity of a contact point moving at v in the contact frame (hitNormal, wF, wR), zero at rest.
    void setLocalVelocity(const engine::Vector3& v);

    // After a swept compression: moves the alignment rate towards its target for a contact tiltDegrees away from
    // the wheel's up axis (7 on level ground, 1 at 60 degrees and beyond), then lets the corrected compression
    // follow the swept one at no more than that rate.
    void alignCompression(float tiltDegrees, float dt);

    // Compression speed and damper force from the corrected compression, then the spring and damper load, faded
    // by the tilt factor of a contact tiltDegrees away from the up axis (full at 0, none at fadeDegrees). The spring
    // term is rate x travel x curve(compression / travel). A travel of 0 has no spring term.
    float springLoad(float tiltDegrees, float fadeDegrees, float dt);

    // The airborne state: no contact, no load, compression relaxing to 0 at 1 m/s.
    void relaxAirborne(float dt);

    // Rim speed, slips, and both tyre forces for a load, with the longitudinal force's reaction on the spin.
    // Returns the longitudinal grip limit of the step.
    float slipsAndTyreForces(float load, float dt);
    // The brake with lock, slips, both tyre forces and the friction circle for a load: what every wheel with a
    // holding brake runs after its drive.
    void brakeAndTyreForces(float load, float dt);
    // When the brake's remaining spin change can stop the wheel, stops it and adds the braking part of the
    // longitudinal force against the ground motion; else takes the remainder off the spin.
    void brakeLock(float brakeRemainder, float longMax, float load);
    // Caps the spin's magnitude at limit (rad/s); a limit of 0 never caps.
    void capSpin(float limit);
    // Spins down by the brake's change of this step without reversing; returns what the brake had left.
    float applyBrake(float dt);
    // Scales both tyre forces into the circle of load x (forward max + sideways max) / 2.
    void frictionCircle(float load);
    // Cuts a force that reversed against the previous step to a tenth, for each axis.
    void reversalDamping();

    // The sphere sweep every wheel model uses: a sphere of the wheel's radius cast from origin + up x radius down
    // origin's up axis over travel + radius. On a hit the point sinks by sink along own's up axis, the swept
    // compression shrinks by it, the corrected compression follows at the alignment rate, and hitPoint,
    // realHitPoint (as swept), hitNormal and hitCollider are set. Returns whether it hit; nothing else changes on a
    // miss.
    bool sweepSphere(const engine::Transform& origin, const engine::Transform& own, float sink, std::uint32_t mask,
                     float dt);
    // The body's velocity at the contact, less that of the body the wheel stands on; zero without a body.
    engine::Vector3 contactVelocity() const;
    // The same, with the body's world centre of mass already read.
    engine::Vector3 contactVelocityAbout(const engine::Vector3& centerOfMass) const;
    // Takes the hit's collider and rigid body as the ground, rewriting the references only when they change.
    void keepGround(const engine::RaycastHit& hit);
    // Adds a force at a world point unless one of its components is not finite, which is reported and skipped so
    // that a bad step never reaches the solver. False when skipped.
    static bool pushBody(engine::RigidBody& body, const engine::Vector3& force, const engine::Vector3& point);
    // The same push with the body's world centre of mass already read: the force and its turning part about it.
    static bool pushBodyAbout(engine::RigidBody& body, const engine::Vector3& centerOfMass,
                              const engine::Vector3& force, const engine::Vector3& point);

    // Airborne spin: drive, then drag that cannot reverse the spin, then the brake.
    void spinInAir(float motorTorque, float rotationalResistance, float dt);

    // Slope hold along one contact axis: the share of load that gravity pulls downhill along axis, pushed back
    // uphill, scaled by the grip coefficient clamped to [0, 1]. Zero on level ground.
    static engine::Vector3 slopeHold(const engine::Vector3& axis, const engine::Vector3& normal,
                                     const engine::Vector3& gravityDirection, float load, float coefficient);

    static float calcLongSlip(float vLong, float vWheel);
    static float calcLatSlip(float vLong, float vLat);
    // Fades from 1 with the contact on the up axis to 0 at fadeDegrees.
    static float tiltFactor(float tiltDegrees, float fadeDegrees);
};

} // namespace CustomVP

/*
 * Works out the forces of one road wheel on the ground in each physics step. The step sweeps for a
 * contact, lays the wheel's axes into the contact plane, then runs spring, friction and force push
 * in that order, each reading what the earlier ones left in the shared wheel state. Without a
 * contact the wheel only spins and relaxes. The frame update separately smooths the sink depth
 * that the sweep takes.
 */
#include "vehicle/physics/TankWheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "vehicle/physics/WheelSpheres.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using CustomVP::CustomWheelFrictionCurve;

namespace {

constexpr float protectorShare = 0.9f;

} // namespace

// Later edits to the coefficients or to wheelRadius reach the curves and the sphere only through
// another call. The null check allows a call before onStart() has made the sphere.
void TankWheelCollider::ApplySettings()
{
    fwdFrictionCurve = CustomWheelFrictionCurve(fwdF0, fwdF1, fwdF2, fwdF3, fwdF4);
    sideFrictionCurve = CustomWheelFrictionCurve(sdF0, sdF1, sdF2, sdF3, sdF4);
    if (SpherecastProtector)
        SpherecastProtector->setRadius(protectorShare * wheelRadius);
}

void TankWheelCollider::onStart()
{
    rigidBody = gameObject()->getComponentInParent<RigidBody>();
    SpherecastProtector =
        CustomVP::WheelSpheres::create("SpherecastProtector", transform(), protectorShare * wheelRadius,
                                       CustomVP::WheelSpheres::zeroFriction(PhysicsMaterialCombine::Minimum));
    ApplySettings();
}

void TankWheelCollider::onUpdate()
{
    _hitOffsetSmooth = smoothSink(_hitOffsetSmooth);
    updateInertia();
    radiusInverse = 1.0f / wheelRadius;
    // The exact comparison is enough: once the smoothed depth stops changing, the sphere is no
    // longer moved.
    if (lastHitOffset != _hitOffsetSmooth && SpherecastProtector)
        SpherecastProtector->transform()->setLocalPosition(Vector3(0.0f, _hitOffsetSmooth, 0.0f));
    lastHitOffset = _hitOffsetSmooth;
}

void TankWheelCollider::onFixedUpdate()
{
    const float dt = Time::frameTime();
    prevSuspensionCompression = correctedSuspensionCompression;
    grounded = SuspensionSweepSpherecast();
    if (grounded) {
        // Neither axis is normalised: with forward 30 degrees out of the contact plane both are
        // about 0.87 long, which also scales the forces built on them.
        wF = Vector3::projectOnPlane(transform()->forward(), hitNormal);
        wR = Vector3::cross(hitNormal, wF);
        setLocalVelocity(contactVelocity());
        CalcSpring();
        CalcFriction();
        IntegrateForces();
    } else {
        IntegrateUngroundedTorques();
        relaxAirborne(dt);
    }
    // Runs after both branches, so a wheel spinning up in the air is capped too.
    ClampMaxRPM();
}

bool TankWheelCollider::SuspensionSweepSpherecast()
{
    grounded = false;
    if (!sweepSphere(*transform(), *transform(), _hitOffsetSmooth, currentRaycastMask, Time::frameTime()))
        return false;
    // A road wheel climbing a steep face is pushed as if the face leaned 45 degrees, so it rides up instead of
    // being stopped dead.
    const Vector3 up = transform()->up();
    if (Vector3::angle(hitNormal, up) > steepContactDegrees) {
        const Vector3 across = Vector3::projectOnPlane(hitNormal, up).normalized();
        // A normal pointing straight against up has no sideways part to lean towards, so it stays
        // as found.
        if (across != Vector3::zero())
            hitNormal = (up + across).normalized();
    }
    grounded = true;
    return true;
}

void TankWheelCollider::CalcSpring()
{
    // The tilt ignores how the contact leans along the axle: a road wheel on a side slope carries in full.
    const Vector3 inWheelPlane = Vector3::projectOnPlane(hitNormal, transform()->right());
    float load = springLoad(Vector3::angle(inWheelPlane, transform()->up()), springFadeDegrees, Time::frameTime());
    if (maxSpringForce > 0.0f)
        load = math::clamp(load, 0.0f, maxSpringForce);
    localForce.y = load;
}

void TankWheelCollider::CalcFriction()
{
    const float dt = Time::frameTime();
    float& w = currentAngularVelocity;
    w += currentMotorTorque * inertiaInverse * dt;
    const float vLong = localVelocity.z;
    const float brake = currentBrakeTorque * inertiaInverse * dt;
    // With a brake worth 4 rad/s this step and a spin of 3, the holding case stops at 0, while the
    // rolling case going forward ends at -1.
    if (std::fabs(vLong) < brakeDeadband)
        w -= math::sign(w) * std::min(std::fabs(w), brake);
    else
        w -= math::sign(vLong) * brake;
    slipsAndTyreForces(constantDownforce, dt);
    frictionCircle(constantDownforce);
}

void TankWheelCollider::IntegrateForces()
{
    reversalDamping();
    const Vector3 spring = hitNormal * localForce.y;
    const Vector3 longitudinal = wF * (localForce.z * forwardTorqueMult);
    const Vector3 lateral = wR * localForce.x;
    if (rigidBody) {
        pushBody(*rigidBody, spring, hitPoint);
        pushBody(*rigidBody, longitudinal, hitPoint);
        pushBody(*rigidBody, lateral, hitPoint);
    }
    // The ground's body gets the exact opposite of the three pushes, multiplier included.
    if (groundBody)
        pushBody(*groundBody, -(spring + longitudinal + lateral), hitPoint);
    // The remembered force includes forwardTorqueMult; localForce.z itself stays unscaled.
    prevFLong = localForce.z * forwardTorqueMult;
    prevFLat = localForce.x;
}

void TankWheelCollider::IntegrateUngroundedTorques()
{
    spinInAir(currentMotorTorque, rotationalResistanceCoefficient, Time::frameTime());
}

void TankWheelCollider::ClampMaxRPM()
{
    capSpin(rpmLimit);
}

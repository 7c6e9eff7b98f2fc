/*
 * Steps one wheel of a vehicle: updateWheel() reads the mount's pose, sweeps down for the ground,
 * turns compression into load, and load and slip into tyre forces, then pushes the vehicle's body
 * and any body underneath. Without contact it spins the wheel on and relaxes the suspension.
 * Either way the spin is then coupled to the paired wheels and capped. The stages hand results on
 * through shared fields such as localForce, hitNormal, wF and wR, so their order matters.
 */
#include "vehicle/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

using namespace engine;

namespace CustomVP {

void WheelCollider::setMass(float value)
{
    wheelMass = value;
    updateInertia();
}

void WheelCollider::setRadius(float value)
{
    wheelRadius = value;
    updateInertia();
    radiusInverse = 1.0f / wheelRadius;
}

void WheelCollider::setBrakeTorque(float value)
{
    currentBrakeTorque = std::fabs(value);
}

float WheelCollider::perFrameRotation() const
{
    if (FakeRPM > 0.0f)
        return FakeRPM;
    return spinDegreesThisFrame();
}

Vector3 WheelCollider::worldHitPos() const
{
    return mudPosition(*transform());
}

void WheelCollider::onUpdate()
{
    // The sink depth advances every frame, even when automaticUpdates is off and another component
    // drives updateWheel().
    _hitOffsetSmooth = smoothSink(_hitOffsetSmooth);
    if (!automaticUpdates)
        return;
    if (preUpdateCallback)
        preUpdateCallback(*this);
    updateWheel();
    if (postUpdateCallback)
        postUpdateCallback(*this);
}

void WheelCollider::updateWheel()
{
    if (!wheel)
        wheel = gameObject();
    const Transform* mount = wheel->transform();
    // The mount's pose is read once; the wheel's own transform is the mount unless the mount was set elsewhere.
    pose_.position = mount->position();
    const Quaternion rotation = mount->rotation();
    pose_.up = rotation * Vector3::up();
    pose_.forward = rotation * Vector3::forward();
    const Transform* own = transform();
    if (own == mount) {
        pose_.ownUp = pose_.up;
        pose_.ownForward = pose_.forward;
    } else {
        pose_.ownUp = own->up();
        pose_.ownForward = own->forward();
    }
    pose_.valid = true;
    const float dt = Time::frameTime();
    wheelForward = currentSteeringAngle != 0.0f ? Quaternion::angleAxis(currentSteeringAngle, pose_.up) * pose_.forward
                                                : pose_.forward;
    // Saved before the sweep, which overwrites grounded and the compression; the old value later
    // tells a landing from continued contact.
    const bool wasGrounded = grounded;
    prevSuspensionCompression = correctedSuspensionCompression;

    checkSuspensionContact();
    if (grounded) {
        // wF is the heading laid into the contact plane, not renormalised: with 30 degrees between
        // heading and plane its length is about 0.87. wR, its cross product with the unit normal,
        // is equally long.
        wF = wheelForward - hitNormal * Vector3::dot(hitNormal, wheelForward);
        wR = Vector3::cross(hitNormal, wF);
        // One read of the body's centre of mass serves the contact velocity and both pushes.
        pose_.centerOfMass = rigidBody ? rigidBody->worldCenterOfMass() : Vector3::zero();
        setLocalVelocity(contactVelocityAbout(pose_.centerOfMass));
        // calcSpring() must precede integrateForces(), which reads localForce.y as the tyre load.
        calcSpring();
        integrateForces();
        if (!wasGrounded && onImpactCallback)
            onImpactCallback(localVelocity);
    } else {
        integrateUngroundedTorques();
        relaxAirborne(dt);
    }
    // From here the cached pose is stale, so calls made between steps read the live transforms
    // instead.
    pose_.valid = false;
    coupleDifferentials();
    ClampMaxRPM();
}

void WheelCollider::coupleDifferentials()
{
    float& w = currentAngularVelocity;
    // Only this wheel changes; the partner reacts in its own step. With ratio 1 and spins 10 and 6
    // this wheel goes to 8, and a partner paired back with the same ratio then goes from 6 to 7.
    if (OppositeWheel && DiffLock)
        w += DiffLockRatio * (w - OppositeWheel->currentAngularVelocity) * -0.5f;
    // Compares axle means, using the spin just changed above. Means of 10 and 6, a radius of 0.5
    // and ratio 1 take 0.25 * 4 * 0.5 = 0.5 off this wheel.
    if (AnotherAxleWheelL && AnotherAxleWheelR && OppositeWheel && InteraxleDifLock) {
        const float thisAxle = (w + OppositeWheel->currentAngularVelocity) * 0.5f;
        const float otherAxle =
            (AnotherAxleWheelL->currentAngularVelocity + AnotherAxleWheelR->currentAngularVelocity) * 0.5f;
        const float r = AnotherAxleWheelL->wheelRadius;
        w -= r * r * InteraxleDiffLockRatio * (thisAxle - otherAxle) * 0.5f;
    }
}

void WheelCollider::ClampMaxRPM()
{
    capSpin(rpmLimit);
}

bool WheelCollider::checkSuspensionContact()
{
    return currentSweepType == WheelSweepType::SPHERE ? suspensionSweepSpherecast() : suspensionSweepRaycast();
}

bool WheelCollider::suspensionSweepRaycast()
{
    if (!wheel)
        wheel = gameObject();
    const Transform* mount = wheel->transform();
    const Vector3 origin = pose_.valid ? pose_.position : mount->position();
    const Vector3 up = pose_.valid ? pose_.up : mount->up();
    grounded = Physics::raycast(origin, -up, sweepHit_, suspensionLength + wheelRadius, currentRaycastMask);
    if (grounded) {
        // Travel 0.5 and radius 0.5 give a ray of 1.0: a hit at 0.8 is a compression of 0.2, while
        // one at 0.4 gives 0.6, more than the travel, which makes calcSpring() add the bump stop.
        currentSuspensionCompression = suspensionLength + wheelRadius - sweepHit_.distance;
        correctedSuspensionCompression = currentSuspensionCompression;
        hitNormal = sweepHit_.normal;
        hitPoint = sweepHit_.point;
        // Tyre marks and snow tracks read the swept point whichever sweep found it.
        realHitPoint = sweepHit_.point;
        keepGround(sweepHit_);
    }
    return grounded;
}

bool WheelCollider::suspensionSweepSpherecast()
{
    if (!wheel)
        wheel = gameObject();
    grounded = sweepSphere(*wheel->transform(), *transform(), _hitOffsetSmooth, currentRaycastMask, Time::frameTime());
    return grounded;
}

void WheelCollider::calcSpring()
{
    fakeForce = correctedSuspensionCompression > suspensionLength ? bumpStopForce : 0.0f;
    const float tilt = Vector3::angle(pose_.valid ? pose_.ownUp : transform()->up(), hitNormal);
    localForce.y = fakeForce + springLoad(tilt, springFadeDegrees, Time::frameTime());
}

void WheelCollider::calcFrictionStandard()
{
    const float dt = Time::frameTime();
    // localForce.y still holds the bump-stop load at this point; extSpringForce joins only the
    // load for braking and tyre grip, not the rolling resistance.
    const float springLoadOnly = localForce.y;
    const float load = springLoadOnly + extSpringForce;
    float& w = currentAngularVelocity;

    w += currentMotorTorque * inertiaInverse * dt;
    if (w != 0.0f) {
        // Rolling resistance works from the spring load alone and never turns the wheel the other way.
        const float rolling = springLoadOnly * rollingResistanceCoefficient * wheelRadius * inertiaInverse * dt;
        w -= math::sign(w) * std::min(rolling, std::fabs(w));
    }
    if (w != 0.0f)
        w -= w * rotationalResistanceCoefficient * radiusInverse * inertiaInverse * dt;

    brakeAndTyreForces(load, dt);
}

Vector3 WheelCollider::calcAG(const Vector3& normal, float springForce) const
{
    // wR and wF come from updateWheel() and must belong to the current contact. For the forward
    // hold, a drive of 50 against a brake of 100 qualifies, 100 against 100 does not.
    Vector3 hold = slopeHold(wR, normal, gNorm, springForce, currentSideFrictionCoef);
    // A braked wheel that is not being driven harder than it is braked also holds along its rolling direction.
    if (currentBrakeTorque > 0.0f && std::fabs(currentMotorTorque) < currentBrakeTorque)
        hold += slopeHold(wF, normal, gNorm, springForce, currentFwdFrictionCoef);
    return hold;
}

void WheelCollider::integrateForces()
{
    calcFrictionStandard();
    reversalDamping();
    // The bump-stop load only buys grip; the body is pushed by the spring alone.
    const float springOnly = localForce.y - fakeForce;
    const Vector3 main = hitNormal * springOnly + calcAG(hitNormal, springOnly) + wF * localForce.z;
    const bool usable = main.isFinite();
    if (rigidBody) {
        // The lateral push is separate since steering may shift its point by bias; it is skipped
        // when the main push returns false.
        Vector3 lateralPoint = hitPoint;
        if (currentSteeringAngle != 0.0f)
            lateralPoint += (pose_.valid ? pose_.ownForward : transform()->forward()) * bias;
        const Vector3 center = pose_.valid ? pose_.centerOfMass : rigidBody->worldCenterOfMass();
        if (pushBodyAbout(*rigidBody, center, main, hitPoint))
            pushBodyAbout(*rigidBody, center, wR * localForce.x, lateralPoint);
    }
    if (usable && groundBody)
        groundBody->addForceAtPosition(-main, hitPoint);
    prevFLong = localForce.z;
    prevFLat = localForce.x;
}

void WheelCollider::integrateUngroundedTorques()
{
    spinInAir(currentMotorTorque, rotationalResistanceCoefficient, Time::frameTime());
}

// Resets contact, compression and force to the state of a wheel in the air, leaving spin and sink
// depth alone. The normal becomes up instead of zero so later angles and projections keep a valid
// direction.
void WheelCollider::clearGroundedState()
{
    grounded = false;
    correctedSuspensionCompression = 0.0f;
    currentSuspensionCompression = 0.0f;
    prevSuspensionCompression = 0.0f;
    vSpring = 0.0f;
    fDamp = 0.0f;
    localForce = Vector3::zero();
    hitPoint = Vector3::zero();
    realHitPoint = Vector3::zero();
    localVelocity = Vector3::zero();
    hitNormal = Vector3::up();
    hitCollider = nullptr;
    groundBody = nullptr;
}

} // namespace CustomVP

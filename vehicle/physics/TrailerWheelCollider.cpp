/*
 * Carries and brakes one trailer wheel in each physics step. A sweep finds the ground, the spring
 * turns the compression into a load, and the tyre forces and slope hold are worked out from that
 * load before everything is pushed into the body at the contact point. The frame update smooths
 * the sink depth used by the sweep and moves the bump-stop sphere.
 */
#include "vehicle/physics/TrailerWheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "vehicle/physics/WheelSpheres.h"

using namespace engine;

namespace CustomVP {

void TrailerWheelCollider::onStart()
{
    // The body is looked up once here; ApplyForces() does without the push when there is none.
    rigidBody = gameObject()->getComponentInParent<RigidBody>();
    InitializeColliders();
}

void TrailerWheelCollider::InitializeColliders()
{
    const auto material = WheelSpheres::zeroFriction();
    BumpStopCollider = WheelSpheres::create("BumpStop", transform(), bumpStopRadius, material);
    SpherecastProtector = WheelSpheres::create("SpherecastProtector", transform(), wheelRadius, material);
}

void TrailerWheelCollider::onUpdate()
{
    hitOffsetSmooth = smoothSink(hitOffsetSmooth);
    // The bump stop follows the wanted sink at once, so a sinking trailer rests on it at the new depth.
    if (BumpStopCollider) {
        const Transform* t = transform();
        // Puts the sphere's lowest point at wheelRadius - hitOffset below the wheel's centre: with
        // a radius of 0.5 and a sink of 0.05 its centre is 0.35 down and its bottom 0.45.
        BumpStopCollider->transform()->setPosition(t->position() -
                                                   t->up() * (wheelRadius - hitOffset - bumpStopRadius));
    }
}

Vector3 TrailerWheelCollider::GetVisualWheelPosition() const
{
    return visualWheelPosition(*transform());
}

void TrailerWheelCollider::DoWheelCollider()
{
    const float dt = Time::frameTime();
    // Stored before the sweep and the spring, while it still holds the last step's value.
    prevSuspensionCompression = correctedSuspensionCompression;
    if (DoSpherecast()) {
        updateInertia();
        radiusInverse = 1.0f / wheelRadius;
        // The axes need the new contact normal, and the forces in ApplyForces() are laid along
        // them.
        wF = Vector3::projectOnPlane(transform()->forward(), hitNormal);
        wR = Vector3::cross(hitNormal, wF);
        setLocalVelocity(contactVelocity());
        DoSpring();
        ApplyForces();
    } else {
        // The spin is left alone: a trailer wheel in the air keeps turning until it lands.
        relaxAirborne(dt);
    }
}

bool TrailerWheelCollider::DoSpherecast()
{
    grounded = sweepSphere(*transform(), *transform(), hitOffsetSmooth, raycastMask, Time::frameTime());
    return grounded;
}

void TrailerWheelCollider::DoSpring()
{
    // The angle is taken to the whole normal, so a lean along the axle counts towards the fade as
    // well.
    localForce.y = springLoad(Vector3::angle(transform()->up(), hitNormal), springFadeDegrees, Time::frameTime());
}

void TrailerWheelCollider::CalcFrictionStandard()
{
    // Reads the spring load, so DoSpring() has to come first in the step.
    brakeAndTyreForces(localForce.y, Time::frameTime());
}

Vector3 TrailerWheelCollider::calcAG(const Vector3& normal, float springForce) const
{
    return slopeHold(wR, normal, Vector3::down(), springForce, currentSideFrictionCoef);
}

void TrailerWheelCollider::ApplyForces()
{
    CalcFrictionStandard();
    reversalDamping();
    const Vector3 hold = calcAG(hitNormal, localForce.y);
    if (rigidBody)
        pushBody(*rigidBody, hitNormal * localForce.y + hold + wF * localForce.z + wR * localForce.x, hitPoint);
    // The slope hold is left out of the remembered forces; only the tyre's own share is kept.
    prevFLong = localForce.z;
    prevFLat = localForce.x;
}

} // namespace CustomVP

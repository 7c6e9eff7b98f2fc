/*
 * Joins a wheel's settings, the driver's input and the drawn wheel to one WheelCollider, which it
 * creates in onStart(). Settings pass through ApplySettings(); each frame onUpdate() writes
 * steering and torques into the collider and copies back spin, slip and contact, while
 * onFixedUpdate() runs the physics step. Before the collider exists, the methods that need it
 * return early.
 */
#include "vehicle/physics/WheelComponent.h"

#include "vehicle/physics/WheelSpheres.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>

using namespace engine;

namespace CustomVP {

void WheelComponent::onStart()
{
    rigidBody = gameObject()->getComponentInParent<RigidBody>();
    wheelCollider = gameObject()->addComponent<WheelCollider>();
    wheelCollider->rigidBody = rigidBody;

    Transform* parent = transform()->parent();
    // The sphere hangs from the grandparent; with no parent there is none, and null is passed
    // instead of being dereferenced.
    SpherecastProtector = WheelSpheres::create("SpherecastProtector", parent ? parent->parent() : nullptr,
                                               protectorShare * wheelRadius, WheelSpheres::zeroFriction());

    ApplySettings();
}

void WheelComponent::ApplySettings()
{
    if (!wheelCollider)
        return;
    WheelCollider& wc = *wheelCollider;
    wc.wheelRadius = wheelRadius;
    wc.radiusInverse = 1.0f / wheelRadius;
    wc.wheelMass = wheelMass;
    // Solid-disc inertia, half of mass times radius squared: radius 0.5 and mass 1 give 0.125, so
    // the inverse is 8. Radius and mass must be above zero for both inverses to be finite.
    wc.currentMomentOfInertia = wheelRadius * wheelRadius * wheelMass * 0.5f;
    wc.inertiaInverse = 1.0f / wc.currentMomentOfInertia;
    wc.suspensionLength = travel;
    wc.suspensionSpring = spring;
    wc.suspensionDamper = damper;
    wc.currentSweepType = sweepType;
    wc.springcurve = SpringCurve;
    wc.bias = handlingBias;
    UpdateFriction();
    if (SpherecastProtector)
        SpherecastProtector->setRadius(protectorShare * wheelRadius);
}

void WheelComponent::UpdateFriction()
{
    if (!wheelCollider)
        return;
    WheelCollider& wc = *wheelCollider;
    wc.currentFwdFrictionCoef = forwardFrictionCoefficient;
    wc.currentSideFrictionCoef = sideFrictionCoefficient;
    wc.currentSurfaceFrictionCoef = surfaceFrictionCoefficient;
    wc.fwdFrictionCurve = CustomWheelFrictionCurve(f_extSlip, f_extVal, f_asSlip, f_asVal, f_tailVal);
    wc.sideFrictionCurve = CustomWheelFrictionCurve(s_extSlip, s_extVal, s_asSlip, s_asVal, s_tailVal);
}

void WheelComponent::setFrictionSettings(const FrictionSettings& settings)
{
    f_extSlip = settings.f_ExtremumSlip;
    f_extVal = settings.f_ExtremumValue;
    f_asSlip = settings.f_AsymptoteSlip;
    f_asVal = settings.f_AsymptoteValue;
    f_tailVal = settings.f_TailValue;
    s_extSlip = settings.s_ExtremumSlip;
    s_extVal = settings.s_ExtremumValue;
    s_asSlip = settings.s_AsymptoteSlip;
    s_asVal = settings.s_AsymptoteValue;
    s_tailVal = settings.s_TailValue;
}

Vector3 WheelComponent::GetVisualWheelPosition() const
{
    if (!wheelCollider)
        return Vector3::zero();
    const Transform* t = transform();
    // The wheel hangs by the travel not yet used: travel 0.5 and compression 0.2 draw it 0.3 below
    // this transform, along its up axis.
    return t->position() - t->up() * (travel - wheelCollider->correctedSuspensionCompression);
}

void WheelComponent::onFixedUpdate()
{
    if (!wheelCollider)
        return;
    wheelCollider->updateWheel();
    Compression = wheelCollider->currentSuspensionCompression;
}

void WheelComponent::onUpdate()
{
    if (!wheelCollider)
        return;
    WheelCollider& wc = *wheelCollider;
    wc.currentSteeringAngle = Steer;
    wc.currentMotorTorque = MotorTorque;
    wc.currentBrakeTorque = std::fabs(BrakeTorque);

    // The sphere's transform is written only when the depth has changed since the last frame.
    if (lastHitOffset != wc._hitOffsetSmooth && SpherecastProtector)
        SpherecastProtector->transform()->setLocalPosition(Vector3(0.0f, wc._hitOffsetSmooth, 0.0f));
    lastHitOffset = wc._hitOffsetSmooth;

    if (VisualWheel) {
        VisualWheel->rotate(VisualWheel->right(), wc.perFrameRotation(), Space::World);
        VisualWheel->setPosition(GetVisualWheelPosition());
    }

    if (wc.rigidBody)
        m_speed = wc.rigidBody->velocity().magnitude();
    rpm = FakeRPM > 0.0f ? FakeRPM : wc.rpm();

    sLong = wc.sLong;
    // Both must be low: a wheel spinning at 200 rpm under a body at 0.5 m/s still publishes its
    // slips.
    if (m_speed < restSpeed && std::fabs(rpm) < restRpm) {
        sLong = 0.0f;
        sLat = 0.0f;
    } else {
        sLat = wc.sLat;
    }
    CommonSlip = sLat + sLong;
    // Change since the last frame, not the last physics step, so a frame without a step in between
    // yields 0.
    deltaCompression = std::fabs(Compression - lastCompression);
    lastCompression = Compression;
    IsGrounded = wc.grounded;
}

} // namespace CustomVP

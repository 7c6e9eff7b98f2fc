#include "platform/physics/RigidBody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

RigidBody::RigidBody() = default;

RigidBody::RigidBody(const RigidBody& other)
    : Component(other), mass_(other.mass_), drag_(other.drag_), angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_), isKinematic_(other.isKinematic_), detectCollisions_(other.detectCollisions_),
      interpolation_(other.interpolation_), constraints_(other.constraints_),
      customCenterOfMass_(other.customCenterOfMass_), customCenter_(other.customCenter_)
{
}

// Disabling takes a component out of the world; this is for one torn down without its callbacks.
RigidBody::~RigidBody()
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().removeBody(*this);
}

void RigidBody::onEnable()
{
    Runtime::current().state<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable()
{
    Runtime::current().state<PhysicsWorld>().removeBody(*this);
}

void RigidBody::bodyChanged()
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().bodyChanged(*this);
}

void RigidBody::setMass(float mass)
{
    if (!acceptFinite(mass, "RigidBody.setMass"))
        return;
    mass_ = std::max(mass, 1e-7f);
    bodyChanged();
}

void RigidBody::setDrag(float drag)
{
    if (acceptFinite(drag, "RigidBody.setDrag"))
        drag_ = std::max(drag, 0.0f);
}

void RigidBody::setAngularDrag(float drag)
{
    if (acceptFinite(drag, "RigidBody.setAngularDrag"))
        angularDrag_ = std::max(drag, 0.0f);
}

void RigidBody::setUseGravity(bool use)
{
    useGravity_ = use;
    bodyChanged();
}

void RigidBody::setKinematic(bool kinematic)
{
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    bodyChanged();
}

void RigidBody::setDetectCollisions(bool detect)
{
    detectCollisions_ = detect;
    bodyChanged();
}

void RigidBody::setConstraints(int mask)
{
    constraints_ = mask & RigidbodyConstraints::FreezeAll;
    bodyChanged();
}

bool RigidBody::freezeRotation() const
{
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void RigidBody::setFreezeRotation(bool freeze)
{
    setConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

Vector3 RigidBody::centerOfMass() const
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().sync(false);
    return customCenterOfMass_ ? customCenter_ : frameOffset_;
}

void RigidBody::setCenterOfMass(const Vector3& local)
{
    if (!acceptFinite(local, "RigidBody.setCenterOfMass"))
        return;
    customCenterOfMass_ = true;
    customCenter_ = local;
    bodyChanged();
}

void RigidBody::resetCenterOfMass()
{
    customCenterOfMass_ = false;
    bodyChanged();
}

Vector3 RigidBody::worldCenterOfMass() const
{
    const Vector3 local = centerOfMass();
    return transform()->position() + transform()->rotation() * local;
}

Vector3 RigidBody::inertiaTensor() const
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().sync(false);
    if (!body_ || isKinematic_)
        return Vector3::zero();
    const btVector3 inverse = body_->getInvInertiaDiagLocal();
    auto invert = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
    return {invert(inverse.x()), invert(inverse.y()), invert(inverse.z())};
}

Vector3 RigidBody::velocity() const
{
    return body_ && inWorld_ ? fromBullet(body_->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vector3& velocity)
{
    if (!acceptFinite(velocity, "RigidBody.setVelocity"))
        return;
    velocity_ = velocity;
    if (body_ && inWorld_ && !isKinematic_) {
        body_->setLinearVelocity(toBullet(velocity));
        wake();
    }
}

Vector3 RigidBody::angularVelocity() const
{
    return body_ && inWorld_ ? fromBullet(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vector3& velocity)
{
    if (!acceptFinite(velocity, "RigidBody.setAngularVelocity"))
        return;
    angularVelocity_ = velocity;
    if (body_ && inWorld_ && !isKinematic_) {
        body_->setAngularVelocity(toBullet(velocity));
        wake();
    }
}

Vector3 RigidBody::getPointVelocity(const Vector3& worldPoint) const
{
    return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 RigidBody::getRelativePointVelocity(const Vector3& localPoint) const
{
    return getPointVelocity(transform()->transformPoint(localPoint));
}

Vector3 RigidBody::velocityBeforeStep(const Vector3& worldPoint) const
{
    return velocity_ + Vector3::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 RigidBody::position() const
{
    return transform()->position();
}

void RigidBody::setPosition(const Vector3& position)
{
    if (!acceptFinite(position, "RigidBody.setPosition"))
        return;
    transform()->setPosition(position);
    if (registered_)
        Runtime::current().state<PhysicsWorld>().sync(true);
}

Quaternion RigidBody::rotation() const
{
    return transform()->rotation();
}

void RigidBody::setRotation(const Quaternion& rotation)
{
    if (!acceptFinite(rotation, "RigidBody.setRotation"))
        return;
    transform()->setRotation(rotation);
    if (registered_)
        Runtime::current().state<PhysicsWorld>().sync(true);
}

void RigidBody::movePosition(const Vector3& position)
{
    if (!acceptFinite(position, "RigidBody.movePosition"))
        return;
    movePosition_ = position;
    if (!hasMoveTarget_)
        moveRotation_ = transform()->rotation();
    hasMoveTarget_ = true;
}

void RigidBody::moveRotation(const Quaternion& rotation)
{
    if (!acceptFinite(rotation, "RigidBody.moveRotation"))
        return;
    moveRotation_ = rotation;
    if (!hasMoveTarget_)
        movePosition_ = transform()->position();
    hasMoveTarget_ = true;
}

void RigidBody::addLinear(const Vector3& force, ForceMode mode)
{
    switch (mode) {
    case ForceMode::Force:
        pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        pendingForce_ += force * mass_;
        break;
    case ForceMode::Impulse:
        pendingImpulse_ += force;
        break;
    case ForceMode::VelocityChange:
        pendingImpulse_ += force * mass_;
        break;
    }
}

void RigidBody::addAngular(const Vector3& torque, ForceMode mode)
{
    // Acceleration and velocity change ignore the inertia, so they go through the world inertia tensor.
    auto throughInertia = [&](const Vector3& t) {
        if (!body_)
            return t;
        const btMatrix3x3& inverse = body_->getInvInertiaTensorWorld();
        return fromBullet(inverse.determinant() != 0.0f ? inverse.inverse() * toBullet(t) : toBullet(t));
    };
    switch (mode) {
    case ForceMode::Force:
        pendingTorque_ += torque;
        break;
    case ForceMode::Acceleration:
        pendingTorque_ += throughInertia(torque);
        break;
    case ForceMode::Impulse:
        pendingAngularImpulse_ += torque;
        break;
    case ForceMode::VelocityChange:
        pendingAngularImpulse_ += throughInertia(torque);
        break;
    }
}

void RigidBody::addForce(const Vector3& force, ForceMode mode)
{
    if (acceptFinite(force, "RigidBody.addForce"))
        addLinear(force, mode);
}

void RigidBody::addRelativeForce(const Vector3& force, ForceMode mode)
{
    if (acceptFinite(force, "RigidBody.addRelativeForce"))
        addLinear(transform()->transformDirection(force), mode);
}

void RigidBody::addTorque(const Vector3& torque, ForceMode mode)
{
    if (acceptFinite(torque, "RigidBody.addTorque"))
        addAngular(torque, mode);
}

void RigidBody::addRelativeTorque(const Vector3& torque, ForceMode mode)
{
    if (acceptFinite(torque, "RigidBody.addRelativeTorque"))
        addAngular(transform()->transformDirection(torque), mode);
}

void RigidBody::addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode)
{
    if (!acceptFinite(force, "RigidBody.addForceAtPosition") ||
        !acceptFinite(worldPoint, "RigidBody.addForceAtPosition"))
        return;
    addLinear(force, mode);
    // The turning part acts about the centre of mass, in the same mode as the push.
    const Vector3 lever = worldPoint - worldCenterOfMass();
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const Vector3 moment = Vector3::cross(lever, perMass ? force * mass_ : force);
    addAngular(moment,
               mode == ForceMode::Force || mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse);
}

void RigidBody::sleep()
{
    if (body_ && inWorld_ && !isKinematic_) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wakeUp()
{
    wake();
}

void RigidBody::wake() const
{
    if (body_ && inWorld_)
        body_->activate(true);
}

bool RigidBody::isSleeping() const
{
    return body_ && inWorld_ && body_->getActivationState() == ISLAND_SLEEPING;
}

} // namespace engine

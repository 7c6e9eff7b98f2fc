/*
 * Holds a joint's settings and links it to the physics world. Enabling adds it there and disabling
 * removes it. Setters that affect the constraint go through jointChanged, which tells the world to
 * rebuild it; the break values are merely stored.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

namespace engine {

Joint::Joint() = default;

Joint::Joint(const Joint& other)
    : Component(other), onBreak(other.onBreak), connectedBody_(other.connectedBody_),
      connectedBodySet_(other.connectedBodySet_), anchor_(other.anchor_), connectedAnchor_(other.connectedAnchor_),
      autoConfigure_(other.autoConfigure_), axis_(other.axis_), secondaryAxis_(other.secondaryAxis_),
      breakForce_(other.breakForce_), breakTorque_(other.breakTorque_), enableCollision_(other.enableCollision_)
{
}

// Disabling takes a component out of the world; this is for one torn down without its callbacks.
Joint::~Joint()
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().removeJoint(*this);
}

void Joint::onEnable()
{
    Runtime::current().state<PhysicsWorld>().addJoint(*this);
}

void Joint::onDisable()
{
    Runtime::current().state<PhysicsWorld>().removeJoint(*this);
}

void Joint::jointChanged()
{
    // The rest rotation belongs to the frame as last built, so a changed setting makes it stale,
    // even while the joint is not registered.
    restKnown_ = false;
    if (registered_)
        Runtime::current().state<PhysicsWorld>().jointChanged(*this);
}

RigidBody* Joint::connectedBody() const
{
    return connectedBody_.get();
}

void Joint::setConnectedBody(RigidBody* body)
{
    connectedBody_ = body;
    // Remembers that a body was named, so a reference that reads null once that body is destroyed
    // differs from a joint tied to the world.
    connectedBodySet_ = body != nullptr;
    jointChanged();
}

void Joint::setAnchor(const Vector3& anchor)
{
    if (assignFinite(anchor_, anchor, "Joint.setAnchor"))
        jointChanged();
}

void Joint::setConnectedAnchor(const Vector3& anchor)
{
    if (assignFinite(connectedAnchor_, anchor, "Joint.setConnectedAnchor"))
        jointChanged();
}

void Joint::setAutoConfigureConnectedAnchor(bool automatic)
{
    autoConfigure_ = automatic;
    jointChanged();
}

void Joint::setAxis(const Vector3& axis)
{
    // An axis too short to normalise gives no direction and is refused, keeping the old one; a
    // usable one is stored at its given length.
    if (!acceptFinite(axis, "Joint.setAxis") || axis.normalized() == Vector3::zero())
        return;
    axis_ = axis;
    jointChanged();
}

void Joint::setSecondaryAxis(const Vector3& axis)
{
    if (assignFinite(secondaryAxis_, axis, "Joint.setSecondaryAxis"))
        jointChanged();
}

void Joint::setBreakForce(float force)
{
    // Infinity passes, since that is Unbreakable; NaN is refused because no force would ever
    // compare as above it.
    if (!std::isnan(force))
        breakForce_ = force;
}

void Joint::setBreakTorque(float torque)
{
    if (!std::isnan(torque))
        breakTorque_ = torque;
}

void Joint::setEnableCollision(bool enable)
{
    enableCollision_ = enable;
    jointChanged();
}

Vector3 Joint::currentForce() const
{
    // feedback_ is read only while a constraint exists; without one the force is zero.
    return constraint_ ? fromBullet(feedback_->m_appliedForceBodyA) : Vector3::zero();
}

Vector3 Joint::currentTorque() const
{
    return constraint_ ? fromBullet(feedback_->m_appliedTorqueBodyA) : Vector3::zero();
}

} // namespace engine

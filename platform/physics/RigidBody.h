#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <memory>

class btCompoundShape;
class btRigidBody;

namespace engine {

enum class ForceMode
{
    // Newtons, spread over the step.
    Force,
    // m/s², spread over the step, whatever the mass.
    Acceleration,
    // Newton-seconds, at once.
    Impulse,
    // m/s, at once, whatever the mass.
    VelocityChange
};

enum class RigidbodyInterpolation
{
    None,
    Interpolate,
    Extrapolate
};

// Freeze flags, world axes, as one mask.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
} // namespace RigidbodyConstraints

// A moving body: its object and the colliders below it move as one Bullet body.
//
// Design: the Bullet body sits at the centre of mass and turns with the principal axes of the compound of its
// colliders, so the object's pose is the body's pose times the inverse of that local frame; game code only ever
// sees the object's pose. Every force, torque and impulse is gathered and handed to Bullet just before the next
// world step, and cleared after it: a force added in per-frame code acts in the next step only, whatever the frame
// rate, and velocities read inside a step do not change until the world steps.
class RigidBody : public Component
{
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);
    int constraints() const { return constraints_; }
    void setConstraints(int mask);
    bool freezeRotation() const;
    void setFreezeRotation(bool freeze);

    // Centre of mass in the object's local space: worked out from the colliders until set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia, from the colliders and the mass.
    Vector3 inertiaTensor() const;

    Vector3 velocity() const;
    void setVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& velocity);
    // Velocity of the body at a world point: v + w x (p - centre of mass).
    Vector3 getPointVelocity(const Vector3& worldPoint) const;
    Vector3 getRelativePointVelocity(const Vector3& localPoint) const;

    // The object's pose, read from and written to the body at once (a jump, not a move).
    Vector3 position() const;
    void setPosition(const Vector3& position);
    Quaternion rotation() const;
    void setRotation(const Quaternion& rotation);
    // A kinematic body moves there during the next step, pushing what is in the way; others jump there.
    void movePosition(const Vector3& position);
    void moveRotation(const Quaternion& rotation);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // A force and its turning part worked out by the caller, who has checked both are finite: what
    // addForceAtPosition adds, for callers that read the centre of mass once for several pushes.
    void addCheckedForceAndTorque(const Vector3& force, const Vector3& torque)
    {
        pendingForce_ += force;
        pendingTorque_ += torque;
    }

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;
    friend class Collider;

    // Velocity at a world point as it was before the last world step began.
    Vector3 velocityBeforeStep(const Vector3& worldPoint) const;

    void bodyChanged();
    void addLinear(const Vector3& force, ForceMode mode);
    void addAngular(const Vector3& torque, ForceMode mode);
    void wake() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    int constraints_ = RigidbodyConstraints::None;
    bool customCenterOfMass_ = false;
    Vector3 customCenter_;

    // World state, never copied with the component.
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    // Body frame (centre of mass, principal axes) in the object's unscaled local space.
    Vector3 frameOffset_;
    Quaternion frameRotation_;
    bool registered_ = false;
    bool dirty_ = true;
    bool inWorld_ = false;
    bool refusedPose_ = false;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
    bool hasMoveTarget_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    // Gathered until the next world step.
    Vector3 pendingForce_;
    Vector3 pendingTorque_;
    Vector3 pendingImpulse_;
    Vector3 pendingAngularImpulse_;
    // Kept while the body is not in the world, and read for contacts as they were before the step.
    Vector3 velocity_;
    Vector3 angularVelocity_;
};

} // namespace engine

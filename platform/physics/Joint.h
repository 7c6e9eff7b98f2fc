#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <limits>
#include <memory>

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace engine {

class RigidBody;

// Ties the rigid body on this object to a connected body, or to the world when there is none, over Bullet's
// 6-DoF spring constraint. Derived joints say which of the six axes are locked, limited or free.
//
// The anchor is in this object's local space; the connected anchor in the connected body's local space (world space
// without one). With auto-configuration the connected anchor is worked out when the joint is built so that the two
// meet where they are; without it the joint pulls them together. The joint frame starts at rest as the bodies lie
// when it is built.
//
// A joint whose connected body is destroyed stops holding (it does not fall back to the world).
//
// A joint whose force or torque in a step goes above its break values breaks: onBreak is told the force, and the
// joint component is destroyed at once, so references to it read as none.
class Joint : public Component
{
public:
    static constexpr float Unbreakable = std::numeric_limits<float>::infinity();

    Joint();
    Joint(const Joint& other);
    ~Joint() override;

    RigidBody* connectedBody() const;
    void setConnectedBody(RigidBody* body);
    const Vector3& anchor() const { return anchor_; }
    void setAnchor(const Vector3& anchor);
    const Vector3& connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(const Vector3& anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
    void setAutoConfigureConnectedAnchor(bool automatic);
    // The joint's x axis and a second axis that fixes its y, in this object's local space.
    const Vector3& axis() const { return axis_; }
    void setAxis(const Vector3& axis);
    const Vector3& secondaryAxis() const { return secondaryAxis_; }
    void setSecondaryAxis(const Vector3& axis);
    float breakForce() const { return breakForce_; }
    void setBreakForce(float force);
    float breakTorque() const { return breakTorque_; }
    void setBreakTorque(float torque);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool enable);

    // Force and torque the joint applied to this body in the last step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    std::function<void(float breakForce)> onBreak;

    void onEnable() override;
    void onDisable() override;

protected:
    // Sets the constraint's limits, springs and softness; called before every world step.
    virtual void configure(btGeneric6DofSpring2Constraint& constraint, float fixedStep) const = 0;
    // Tells the world the joint must be built again.
    void jointChanged();

private:
    friend class PhysicsWorld;

    Ref<RigidBody> connectedBody_;
    bool connectedBodySet_ = false;
    Vector3 anchor_;
    Vector3 connectedAnchor_;
    bool autoConfigure_ = true;
    Vector3 axis_ = Vector3::right();
    Vector3 secondaryAxis_ = Vector3::up();
    float breakForce_ = Unbreakable;
    float breakTorque_ = Unbreakable;
    bool enableCollision_ = false;

    // World state, never copied with the component.
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    // The joint frame at rest, in the connected body's local space (the world's without one).
    Quaternion restRotation_;
    bool restKnown_ = false;
    RigidBody* builtBody_ = nullptr;
    RigidBody* builtConnected_ = nullptr;
    bool registered_ = false;
    bool dirty_ = true;
};

} // namespace engine

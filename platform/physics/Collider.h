#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/RaycastHit.h"

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class RigidBody;

// Base of the shapes that take part in physics. A collider belongs to the nearest rigid body on its object or
// above it, and becomes one child of that body's compound shape; with no body above it is a fixed collider of its
// own. Triggers never push anything: each is a collision object of its own that reports what overlaps it.
//
// Design: the Bullet shape is built lazily from the collider's values and its object's lossy scale at the time it is
// built; a change made through the setters rebuilds it before the next step or query. A shape of zero size is not
// built at all, so a degenerate collider is simply never hit.
class Collider : public Component
{
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The nearest rigid body on this object or above it, or none. The world's answer while its attachments are
    // current, else a walk up the hierarchy.
    RigidBody* attachedRigidbody() const;
    // Always the walk.
    RigidBody* findAttachedRigidbody() const;

    // The shared material (none means the default one). Setting it drops this collider's own copy.
    const std::shared_ptr<PhysicsMaterial>& sharedMaterial() const { return sharedMaterial_; }
    void setSharedMaterial(std::shared_ptr<PhysicsMaterial> material);
    // This collider's own copy, made on first use from the shared one and named after it + " (Instance)"; edits
    // to it affect this collider only.
    PhysicsMaterial& material();
    // The material contacts use: the own copy, else the shared one, else the default.
    const PhysicsMaterial& effectiveMaterial() const;

    // The point of this collider nearest to point; point itself when inside. Meshes that are not convex and
    // terrains give point back.
    Vector3 closestPoint(const Vector3& point) const;
    // A ray against this collider alone (its layer and the trigger flag do not matter).
    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;
    // World axis-aligned bounds; empty at the origin when the collider has no shape in the world.
    Bounds bounds() const;

    void onEnable() override;
    void onDisable() override;

    // Builds the Bullet shape at this lossy scale, or none when it would have no size; onBody asks for a shape a
    // moving body can carry.
    virtual std::unique_ptr<btCollisionShape> buildShape(const Vector3& scale, bool onBody) const = 0;
    // Offset of the shape from the object's origin, in the object's unscaled local space.
    virtual Vector3 shapeOffset(const Vector3& scale) const { return Vector3::scale(centerValue(), scale); }
    // Volume at this scale, shares the body's mass among its colliders.
    virtual float volume(const Vector3& scale) const = 0;
    // Triangle meshes and terrains: only fixed, and their back faces are not hit by queries.
    virtual bool isConcave() const { return false; }

protected:
    Collider();
    Collider(const Collider& other);

    virtual Vector3 centerValue() const { return Vector3::zero(); }
    // Tells the world the shape must be built again.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicsMaterial> sharedMaterial_;
    std::shared_ptr<PhysicsMaterial> ownMaterial_;

    // World state, never copied with the component.
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    RigidBody* compoundOwner_ = nullptr;
    bool registered_ = false;
    bool shapeDirty_ = true;
    bool refusedPose_ = false;
    Vector3 builtScale_;
    Vector3 lastPosition_;
    Quaternion lastRotation_;
};

} // namespace engine

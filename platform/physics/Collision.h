#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// One point of a contact, seen from the component being told: the normal points away from the other collider, the
// way this collider is pushed.
struct ContactPoint
{
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// A contact between two colliders as one of them sees it, handed to onCollisionEnter/Stay/Exit after a world step.
// impulse is the total the solver applied to this side during the step; relativeVelocity is the other side's
// velocity minus this side's, at the first contact point.
struct Collision
{
    Ref<Collider> collider;
    Ref<RigidBody> rigidbody;
    Ref<GameObject> gameObject;
    Vector3 relativeVelocity;
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

} // namespace engine

#pragma once

#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Transform;

// What a ray or sphere cast found. For a sphere cast, point is where the sphere touches the surface and distance
// is how far its centre travelled.
struct RaycastHit
{
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    // Triangle of a mesh or terrain collider that was hit, -1 for other shapes.
    int triangleIndex = -1;
    Ref<Collider> collider;

    RigidBody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

} // namespace engine

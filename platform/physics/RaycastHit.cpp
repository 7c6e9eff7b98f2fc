#include "platform/physics/RaycastHit.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace engine {

RigidBody* RaycastHit::rigidbody() const
{
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const
{
    return collider ? collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const
{
    return collider ? collider->gameObject() : nullptr;
}

} // namespace engine

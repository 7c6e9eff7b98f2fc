/*
 * Filters and gathers the results of one contact test. Bullet first asks needsCollision whether an
 * object is worth testing, then calls addSingleResult for the contact points, and the caller reads
 * found once the test returns.
 */
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

// Collects, once each, the colliders a probe object touches or overlaps in a Bullet contact test.
struct OverlapCollector : btCollisionWorld::ContactResultCallback
{
    OverlapCollector(const PhysicsWorld& world, const btCollisionObject* self, std::uint32_t layerMask)
        : world(world), self(self), layerMask(layerMask)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || !world.queryMayVisit(object, layerMask))
            return false;
        // A null collider here lets the object through, so only one known to have no body is
        // skipped.
        const Collider* standalone = skipFixed ? PhysicsWorld::colliderOf(object, -1) : nullptr;
        return !standalone || standalone->attachedRigidbody();
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        // A positive distance is a gap between the surfaces; zero or less means touching or
        // overlapping.
        if (point.getDistance() > 0.0f)
            return 0.0f;
        // Bullet may pass the probe as either side, so the other one is picked by comparison.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == self ? b : a;
        if (Collider* c = PhysicsWorld::colliderOfShape(other->getCollisionShape(), other->getCollisionObject()))
            if (std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
        return 0.0f;
    }

    const PhysicsWorld& world;
    const btCollisionObject* self;
    std::uint32_t layerMask;
    // Leaves out colliders that belong to no body.
    bool skipFixed = false;
    std::vector<Collider*> found;
};

} // namespace engine

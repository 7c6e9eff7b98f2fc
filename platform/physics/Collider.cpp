/*
 * Keeps a collider's settings and ties it to the runtime's PhysicsWorld. Enabling adds the
 * collider there, disabling removes it, and a change to its shape is reported while it is
 * registered. The geometric queries fetch the shape and its pose through shapeInWorld and run
 * Bullet's own routines on that one shape, so no other object takes part.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

namespace engine {

// The own material is cloned, so edits through one collider do not show on the other, while the
// shared material stays shared. The copy starts unregistered and without a shape.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), sharedMaterial_(other.sharedMaterial_),
      ownMaterial_(other.ownMaterial_ ? std::make_shared<PhysicsMaterial>(*other.ownMaterial_) : nullptr)
{
}

Collider::Collider() = default;

// Disabling takes a component out of the world; this is for one torn down without its callbacks.
Collider::~Collider()
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().removeCollider(*this);
}

void Collider::setTrigger(bool trigger)
{
    if (trigger == isTrigger_)
        return;
    isTrigger_ = trigger;
    shapeChanged();
}

RigidBody* Collider::attachedRigidbody() const
{
    // The cached owner counts only for registered colliders that are not triggers, since a trigger
    // is no child of a compound.
    if (registered_ && !isTrigger_ && Runtime::current().state<PhysicsWorld>().attachmentsCurrent())
        return compoundOwner_;
    return findAttachedRigidbody();
}

RigidBody* Collider::findAttachedRigidbody() const
{
    // The search starts at the collider's own object and passes over a body that is not
    // registered, taking a registered one further up.
    for (const Transform* t = transform(); t; t = t->parent())
        if (RigidBody* body = t->gameObject()->getComponent<RigidBody>(); body && body->registered_)
            return body;
    return nullptr;
}

void Collider::setSharedMaterial(std::shared_ptr<PhysicsMaterial> material)
{
    sharedMaterial_ = std::move(material);
    ownMaterial_.reset();
}

PhysicsMaterial& Collider::material()
{
    // The copy is made once, so later edits to the shared material do not reach it. The returned
    // reference ends when setSharedMaterial drops the copy.
    if (!ownMaterial_) {
        const PhysicsMaterial& from = sharedMaterial_ ? *sharedMaterial_ : PhysicsMaterial::defaultMaterial();
        ownMaterial_ = std::make_shared<PhysicsMaterial>(from);
        ownMaterial_->name = from.name + " (Instance)";
    }
    return *ownMaterial_;
}

const PhysicsMaterial& Collider::effectiveMaterial() const
{
    if (ownMaterial_)
        return *ownMaterial_;
    return sharedMaterial_ ? *sharedMaterial_ : PhysicsMaterial::defaultMaterial();
}

void Collider::onEnable()
{
    Runtime::current().state<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable()
{
    Runtime::current().state<PhysicsWorld>().removeCollider(*this);
}

void Collider::shapeChanged()
{
    if (registered_)
        Runtime::current().state<PhysicsWorld>().colliderChanged(*this);
}

Vector3 Collider::closestPoint(const Vector3& point) const
{
    if (!isFinite(point))
        return point;
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    if (!Runtime::current().state<PhysicsWorld>().shapeInWorld(*this, shape, pose) || !shape->isConvex())
        return point;
    // A sphere of radius zero stands in for the point, which turns the question into a distance
    // between two convex shapes.
    btSphereShape probe(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(&probe, static_cast<const btConvexShape*>(shape), &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    // The point goes in as A and the collider as B because the collector's point lies on B.
    input.m_transformA = btTransform(btQuaternion::getIdentity(), toBullet(point));
    input.m_transformB = pose;
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    if (!result.m_hasResult || result.m_distance <= 0.0f)
        return point;
    return fromBullet(result.m_pointInWorld);
}

bool Collider::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const
{
    const Vector3 dir = direction.normalized();
    if (!isFinite(origin) || !isFinite(dir) || dir == Vector3::zero() || !(maxDistance > 0.0f))
        return false;
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    PhysicsWorld& world = Runtime::current().state<PhysicsWorld>();
    if (!world.shapeInWorld(*this, shape, pose))
        return false;
    // A ray that starts inside a convex shape, or on its surface, hits nothing; closestPoint shows
    // this by giving the origin back. Concave colliders must skip the test, as closestPoint gives
    // back any point for them and every ray would miss.
    if (!isConcave() && closestPoint(origin) == origin)
        return false;
    // The hit fraction is later multiplied by this same reach, not by maxDistance: a fraction of
    // 0.25 with a reach of 40 is a distance of 10.
    const float reach = std::min(maxDistance, world.queryReach(origin));
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + dir * reach);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    result.m_flags =
        btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // Bullet's single-object ray test wants a collision object, so a temporary one borrows the
    // shape and pose; it joins no world and does not own the shape.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
    probe.setWorldTransform(pose);
    btCollisionObjectWrapper wrapper(nullptr, shape, &probe, pose, -1, -1);
    btCollisionWorld::rayTestSingleInternal(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), &wrapper, result);
    if (!result.hasHit())
        return false;
    hit = RaycastHit{};
    hit.point = fromBullet(result.m_hitPointWorld);
    hit.normal = fromBullet(result.m_hitNormalWorld.normalized());
    hit.distance = result.m_closestHitFraction * reach;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

Bounds Collider::bounds() const
{
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    if (!Runtime::current().state<PhysicsWorld>().shapeInWorld(*this, shape, pose))
        return {};
    btVector3 low;
    btVector3 high;
    shape->getAabb(pose, low, high);
    return Bounds::fromMinMax(fromBullet(low), fromBullet(high));
}

} // namespace engine

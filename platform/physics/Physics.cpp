#include "platform/physics/Physics.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Heightfield.h"
#include "platform/physics/OverlapCollector.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereSweep.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

namespace {

PhysicsWorld& world()
{
    return Runtime::current().state<PhysicsWorld>();
}

// Fixed triangle meshes and terrains: sphere casts meet them through SphereSweep.
bool isTriangleCollider(const btCollisionObject* object)
{
    return object->getCollisionShape()->isConcave() && PhysicsWorld::colliderOf(object, -1) != nullptr;
}

bool insideConvex(const Collider& collider, const Vector3& point)
{
    return !collider.isConcave() && collider.closestPoint(point) == point;
}

// Rays: every collider the ray passes into from outside, the nearest hit on each; or, given a hit to fill, only the
// nearest of all, written straight into it.
struct RayCollector : btCollisionWorld::RayResultCallback
{
    RayCollector(PhysicsWorld& world, const Vector3& origin, const Vector3& direction, float reach, std::uint32_t mask,
                 QueryTriggerInteraction triggers, RaycastHit* nearest)
        : world(world), origin(origin), direction(direction), reach(reach), mask(mask), triggers(triggers),
          nearest(nearest)
    {
        // GJK: the default sub-simplex cast misses the surface of large boxes by millimetres.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return world.queryMayVisit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::colliderOf(result.m_collisionObject, part);
        if (!collider || !world.queryAccepts(*collider, mask, triggers) || insideConvex(*collider, origin))
            return m_closestHitFraction;
        const float distance = result.m_hitFraction * reach;
        if (nearest) {
            if (found && !(distance < nearest->distance))
                return m_closestHitFraction;
            found = true;
            fill(*nearest, result, normalInWorldSpace, collider, part, distance);
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            return result.m_hitFraction;
        }
        auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == collider; });
        if (same == hits.end())
            fill(hits.emplace_back(), result, normalInWorldSpace, collider, part, distance);
        else if (distance < same->distance)
            fill(*same, result, normalInWorldSpace, collider, part, distance);
        return m_closestHitFraction;
    }

    void fill(RaycastHit& hit, const btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace,
              Collider* collider, int part, float distance) const
    {
        hit.distance = distance;
        hit.point = origin + direction * distance;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = fromBullet(normal.normalized());
        hit.triangleIndex = collider->isConcave() ? part : -1;
        // Only rewritten when it changes: a wheel's ray meets the same ground step after step.
        if (hit.collider.get() != collider)
            hit.collider = collider;
    }

    PhysicsWorld& world;
    Vector3 origin;
    Vector3 direction;
    float reach;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    RaycastHit* nearest;
    bool found = false;
    std::vector<RaycastHit> hits;
};

// Sphere sweeps: the nearest collider the sphere runs into, leaving out those it started in or touching. A convex
// collider is tested against the start directly; a triangle collider the sphere starts in is met at once, so a hit
// at the very start marks it.
struct SweepCollector : btCollisionWorld::ConvexResultCallback
{
    SweepCollector(const Vector3& origin, float radius, float reach, std::uint32_t mask,
                   QueryTriggerInteraction triggers)
        : origin(origin), radius(radius), reach(reach), mask(mask), triggers(triggers)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !isTriangleCollider(object) && world().queryMayVisit(object, mask);
    }

    bool startsTouching(Collider& collider, float fraction)
    {
        if (std::find(touching.begin(), touching.end(), &collider) != touching.end())
            return true;
        // The library's convex cast reports a sphere that starts on or within a millimetre of a collider at the very
        // start, so only a hit there can start touching; any later one started clear.
        bool touches = false;
        if (collider.isConcave())
            touches = fraction * reach <= 1e-4f;
        else if (fraction == 0.0f)
            touches = Vector3::distance(collider.closestPoint(origin), origin) < radius;
        if (touches)
            touching.push_back(&collider);
        return touches;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::colliderOf(result.m_hitCollisionObject, part);
        if (!collider || !world().queryAccepts(*collider, mask, triggers) ||
            startsTouching(*collider, result.m_hitFraction))
            return m_closestHitFraction;
        RaycastHit hit;
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.point = fromBullet(result.m_hitPointLocal);
        hit.normal = fromBullet(normal.normalized());
        hit.distance = result.m_hitFraction * reach;
        hit.triangleIndex = collider->isConcave() ? part : -1;
        hit.collider = collider;
        hits.push_back(hit);
        return m_closestHitFraction;
    }

    // The nearest hit on a collider the sphere did not start touching.
    bool nearest(RaycastHit& best) const
    {
        bool found = false;
        for (const RaycastHit& hit : hits)
            if ((!found || hit.distance < best.distance) &&
                std::find(touching.begin(), touching.end(), hit.collider.get()) == touching.end()) {
                best = hit;
                found = true;
            }
        return found;
    }

    Vector3 origin;
    float radius;
    float reach;
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*> touching;
    std::vector<RaycastHit> hits;
};

// The nearest front-facing triangle of one collider a sphere sweep meets, unless it starts touching one.
struct TriangleSweep : btTriangleCallback
{
    void processTriangle(btVector3* triangle, int, int index) override
    {
        if (touching || outsideSweptBox(triangle))
            return;
        float f = fraction;
        btVector3 p;
        btVector3 n;
        switch (sweep.against(triangle, f, p, n)) {
        case SphereSweep::Result::StartsTouching:
            touching = true;
            break;
        case SphereSweep::Result::Hit:
            fraction = f;
            point = p;
            normal = n;
            triangleIndex = index;
            hit = true;
            break;
        case SphereSweep::Result::Miss:
            break;
        }
    }

    // A triangle wholly to one side of the box the sphere sweeps through can neither touch nor stop it. The
    // heightfield hands over every triangle of the cells under the box, however far above or below.
    bool outsideSweptBox(const btVector3* triangle) const
    {
        for (int axis = 0; axis < 3; ++axis) {
            const float lo = std::min({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
            const float hi = std::max({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
            if (lo > high[axis] || hi < low[axis])
                return true;
        }
        return false;
    }

    SphereSweep sweep;
    // The swept box with a margin for rounding.
    btVector3 low;
    btVector3 high;
    float fraction = 1.0f;
    bool hit = false;
    bool touching = false;
    btVector3 point;
    btVector3 normal;
    int triangleIndex = -1;
};

struct CandidateCollector : btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    std::vector<const btCollisionObject*> objects;
};

void sweepTriangleColliders(const btVector3& start, const btVector3& end, float radius, SweepCollector& collector)
{
    btVector3 low = start;
    btVector3 high = start;
    low.setMin(end);
    high.setMax(end);
    const btVector3 grow(radius, radius, radius);
    CandidateCollector candidates;
    world().bullet().getBroadphase()->aabbTest(low - grow, high + grow, candidates);
    for (const btCollisionObject* object : candidates.objects) {
        if (!isTriangleCollider(object) || !world().queryMayVisit(object, collector.mask))
            continue;
        Collider* collider = PhysicsWorld::colliderOf(object, -1);
        if (!world().queryAccepts(*collider, collector.mask, collector.triggers))
            continue;
        const btTransform& pose = object->getWorldTransform();
        const btTransform toLocal = pose.inverse();
        TriangleSweep triangles;
        triangles.sweep.from = toLocal * start;
        triangles.sweep.motion = toLocal.getBasis() * (end - start);
        triangles.sweep.radius = radius;
        btVector3 localLow = triangles.sweep.from;
        btVector3 localHigh = triangles.sweep.from;
        localLow.setMin(toLocal * end);
        localHigh.setMax(toLocal * end);
        const btVector3 margin(1e-3f, 1e-3f, 1e-3f);
        triangles.low = localLow - grow - margin;
        triangles.high = localHigh + grow + margin;
        static_cast<const btConcaveShape*>(object->getCollisionShape())
            ->processAllTriangles(&triangles, localLow - grow, localHigh + grow);
        if (triangles.touching || !triangles.hit)
            continue;
        RaycastHit hit;
        hit.point = fromBullet(pose * triangles.point);
        hit.normal = fromBullet(pose.getBasis() * triangles.normal);
        hit.distance = triangles.fraction * collector.reach;
        hit.triangleIndex = triangles.triangleIndex;
        hit.collider = collider;
        collector.hits.push_back(hit);
    }
}

bool validRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit)
{
    unit = direction.normalized();
    return isFinite(origin) && isFinite(unit) && unit != Vector3::zero() && maxDistance > 0.0f &&
           !std::isnan(maxDistance);
}

// Whether the box around a ray meets exactly one object the query may visit, a heightfield, and which.
struct TerrainOnly : btBroadphaseAabbCallback
{
    TerrainOnly(const PhysicsWorld& world, std::uint32_t mask) : world(world), mask(mask) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (others || !world.queryMayVisit(object, mask))
            return true;
        if (!terrain && object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
            terrain = object;
        else
            others = true;
        return true;
    }

    const PhysicsWorld& world;
    std::uint32_t mask;
    const btCollisionObject* terrain = nullptr;
    bool others = false;
};

// The heightfield's own triangle test, reporting to the ray collector as the world's ray test would.
struct HeightfieldRay : btTriangleRaycastCallback
{
    HeightfieldRay(const btVector3& from, const btVector3& to, RayCollector& collector, const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, collector.m_flags), collector(collector), object(object)
    {
        m_hitFraction = collector.m_closestHitFraction;
    }

    btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override
    {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        const btVector3 normalWorld = object.getWorldTransform().getBasis() * normalLocal;
        btCollisionWorld::LocalRayResult result(&object, &info, normalWorld, fraction);
        return collector.addSingleResult(result, true);
    }

    RayCollector& collector;
    const btCollisionObject& object;
};

// A ray that can only meet a terrain samples its heightfield directly, without the world's ray dispatch: the game's
// own heightfields test only the cells under the ray, others go through their own triangle walk. The hit is the
// one the world's ray test gives (on an edge shared by two triangles, either may be named). False when something
// else may be met.
bool rayOnTerrainOnly(PhysicsWorld& w, const btVector3& from, const btVector3& to, RayCollector& collector)
{
    btVector3 low = from;
    btVector3 high = from;
    low.setMin(to);
    high.setMax(to);
    TerrainOnly candidates(w, collector.mask);
    w.bullet().getBroadphase()->aabbTest(low, high, candidates);
    if (candidates.others || !candidates.terrain)
        return false;
    const btCollisionObject& object = *candidates.terrain;
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 localFrom = toLocal * from;
    const btVector3 localTo = toLocal * to;
    if (Heightfield::is(*object.getCollisionShape())) {
        btScalar fraction = collector.m_closestHitFraction;
        btVector3 normal;
        btCollisionWorld::LocalShapeInfo info;
        if (static_cast<const Heightfield*>(object.getCollisionShape())
                ->nearestRayHit(localFrom, localTo, fraction, normal, info.m_shapePart, info.m_triangleIndex)) {
            btCollisionWorld::LocalRayResult result(&object, &info, object.getWorldTransform().getBasis() * normal,
                                                    fraction);
            collector.addSingleResult(result, true);
        }
        return true;
    }
    HeightfieldRay ray(localFrom, localTo, collector, object);
    static_cast<const btHeightfieldTerrainShape*>(object.getCollisionShape())->performRaycast(&ray, localFrom, localTo);
    return true;
}

// How far a ray is cast: no further than past the bounds of everything in the world, which is never under 2 m.
float rayReach(const PhysicsWorld& w, const Vector3& origin, float maxDistance)
{
    return maxDistance <= 2.0f ? maxDistance : std::min(maxDistance, w.queryReach(origin));
}

// With nearest, fills it with the nearest hit and gives nothing back; without, gives every hit nearest first.
std::vector<RaycastHit> castRay(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
                                QueryTriggerInteraction triggers, RaycastHit* nearest, bool& found)
{
    found = false;
    Vector3 unit;
    if (!validRay(origin, direction, maxDistance, unit))
        return {};
    PhysicsWorld& w = world();
    w.sync(false);
    const float reach = rayReach(w, origin, maxDistance);
    RayCollector collector(w, origin, unit, reach, mask, triggers, nearest);
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + unit * reach);
    if (!nearest || !rayOnTerrainOnly(w, from, to, collector))
        w.bullet().rayTest(from, to, collector);
    found = collector.found;
    if (!nearest)
        std::stable_sort(collector.hits.begin(), collector.hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(collector.hits);
}

// Everything a probe shape at a pose touches or overlaps, that the mask and trigger policy let through.
std::vector<Collider*> overlap(btCollisionShape& shape, const btTransform& pose, std::uint32_t mask,
                               QueryTriggerInteraction triggers)
{
    PhysicsWorld& w = world();
    w.sync(false);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCollector collector(w, &probe, mask);
    w.bullet().contactTest(&probe, collector);
    std::vector<Collider*> result;
    for (Collider* c : collector.found)
        if (w.queryAccepts(*c, mask, triggers))
            result.push_back(c);
    return result;
}

} // namespace

Vector3 Physics::gravity()
{
    return world().gravity;
}

void Physics::setGravity(const Vector3& gravity)
{
    if (acceptFinite(gravity, "Physics.setGravity"))
        world().gravity = gravity;
}

float Physics::fixedStep()
{
    return Runtime::current().time().fixedStep;
}

void Physics::setFixedStep(float seconds)
{
    if (!(seconds > 0.0f) || !isFinite(seconds)) {
        Log::error("Physics.setFixedStep: the step must be a positive number of seconds");
        return;
    }
    world().fallbackStep = seconds;
    Runtime::current().time().fixedStep = seconds;
}

int Physics::solverIterations()
{
    return world().solverIterations;
}

void Physics::setSolverIterations(int iterations)
{
    world().solverIterations = std::max(1, iterations);
}

float Physics::bounceThreshold()
{
    return world().bounceThreshold;
}

void Physics::setBounceThreshold(float speed)
{
    if (acceptFinite(speed, "Physics.setBounceThreshold"))
        world().bounceThreshold = std::max(0.0f, speed);
}

float Physics::sleepLinearThreshold()
{
    return world().sleepLinear;
}

float Physics::sleepAngularThreshold()
{
    return world().sleepAngular;
}

void Physics::setSleepThresholds(float linear, float angular)
{
    if (!acceptFinite(linear, "Physics.setSleepThresholds") || !acceptFinite(angular, "Physics.setSleepThresholds"))
        return;
    world().sleepLinear = std::max(0.0f, linear);
    world().sleepAngular = std::max(0.0f, angular);
}

bool Physics::queriesHitTriggers()
{
    return world().queriesHitTriggers;
}

void Physics::setQueriesHitTriggers(bool hit)
{
    world().queriesHitTriggers = hit;
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore)
{
    world().ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB)
{
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31)
        return false;
    return !world().layersCollide(layerA, layerB);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore)
{
    world().ignorePair(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b)
{
    return world().pairIgnored(a, b);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    // Written in place, and only by a hit that counts, so a miss leaves the caller's hit as it was. The collector
    // keeps its own copy of the origin, which may be one of the hit's own values.
    bool found = false;
    castRay(origin, direction, maxDistance, layerMask, triggers, &hit, found);
    return found;
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    bool found = false;
    return castRay(origin, direction, maxDistance, layerMask, triggers, nullptr, found);
}

bool Physics::sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    Vector3 unit;
    if (!validRay(origin, direction, maxDistance, unit) || !(radius > 0.0f) || !isFinite(radius))
        return false;
    PhysicsWorld& w = world();
    btSphereShape sphere(radius);
    w.sync(false);
    const btTransform from(btQuaternion::getIdentity(), toBullet(origin));
    const float reach = std::min(maxDistance, w.queryReach(origin));
    const btTransform to(btQuaternion::getIdentity(), toBullet(origin + unit * reach));
    SweepCollector collector(origin, radius, reach, layerMask, triggers);
    w.bullet().convexSweepTest(&sphere, from, to, collector);
    sweepTriangleColliders(from.getOrigin(), to.getOrigin(), radius, collector);
    return collector.nearest(hit);
}

bool Physics::checkSphere(const Vector3& position, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers)
{
    return !overlapSphere(position, radius, layerMask, triggers).empty();
}

std::vector<Collider*> Physics::overlapSphere(const Vector3& position, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers)
{
    if (!isFinite(position) || !(radius > 0.0f) || !isFinite(radius))
        return {};
    btSphereShape sphere(radius);
    return overlap(sphere, btTransform(btQuaternion::getIdentity(), toBullet(position)), layerMask, triggers);
}

std::vector<Collider*> Physics::overlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, std::uint32_t layerMask,
                                           QueryTriggerInteraction triggers)
{
    if (!isFinite(center) || !isFinite(halfExtents) || !isFinite(orientation) || !(halfExtents.x > 0.0f) ||
        !(halfExtents.y > 0.0f) || !(halfExtents.z > 0.0f))
        return {};
    btBoxShape box(toBullet(halfExtents));
    const float margin = std::min({0.04f, halfExtents.x * 0.2f, halfExtents.y * 0.2f, halfExtents.z * 0.2f});
    box.setMargin(margin);
    box.setImplicitShapeDimensions(toBullet(halfExtents) - btVector3(margin, margin, margin));
    return overlap(box, toBullet(center, orientation), layerMask, triggers);
}

Vector3 Physics::closestPoint(const Vector3& point, const Collider& collider)
{
    return collider.closestPoint(point);
}

void Physics::syncTransforms()
{
    world().sync(true);
}

void Physics::simulate(float step)
{
    ENGINE_ASSERT(!Runtime::current().inFrame(), "Physics::simulate inside a frame, whose loop steps the world itself");
    world().step(step);
}

} // namespace engine

#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider;

// Whether a query reports trigger colliders: as the global setting says, never, or always.
enum class QueryTriggerInteraction
{
    UseGlobal,
    Ignore,
    Collide
};

// The physics settings and the queries on the current game's world, which all its loaded scenes share.
//
// Layer masks have bit n set for layer n. A query never reports a collider its shape starts inside (or touching,
// for casts), so a wheel's ray from inside the body it belongs to does not find the body. Zero-length directions,
// negative or zero radii and sizes, and numbers that are not finite give no hit.
class Physics
{
public:
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity();
    static void setGravity(const Vector3& gravity);
    // The fixed step of the running frame loop, in seconds; the world steps once per fixed step.
    static float fixedStep();
    static void setFixedStep(float seconds);
    static int solverIterations();
    static void setSolverIterations(int iterations);
    // Contacts closing slower than this (m/s) do not bounce.
    static float bounceThreshold();
    static void setBounceThreshold(float speed);
    // Bodies slower than both for a while fall asleep (m/s and rad/s).
    static float sleepLinearThreshold();
    static float sleepAngularThreshold();
    static void setSleepThresholds(float linear, float angular);
    // The trigger policy of queries that use the global one; true unless changed.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);

    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);

    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal)
    {
        return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity,
                                              std::uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool sphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool checkSphere(const Vector3& position, float radius, std::uint32_t layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> overlapSphere(const Vector3& position, float radius,
                                                std::uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> overlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity(),
                                             std::uint32_t layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The point of the collider nearest to point; point itself when it lies inside.
    static Vector3 closestPoint(const Vector3& point, const Collider& collider);

    // Brings the world in line with transforms moved since the last step. Queries do this themselves.
    static void syncTransforms();
    // Steps the world once outside the frame loop (tools and tests without a runtime loop).
    static void simulate(float step);
};

} // namespace engine

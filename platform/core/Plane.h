#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace engine {

// The plane of points p with dot(normal, p) + distance = 0; normal is unit length, so distance is the signed
// distance of the origin from the plane, measured against the normal.
struct Plane
{
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, float inDistance) : normal(inNormal.normalized()), distance(inDistance) {}
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(inNormal.normalized()), distance(-Vector3::dot(normal, point))
    {
    }
    // The normal follows the winding a -> b -> c: cross(b - a, c - a).
    static Plane fromThreePoints(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        return Plane(Vector3::cross(b - a, c - a), a);
    }

    float getDistanceToPoint(const Vector3& p) const { return Vector3::dot(normal, p) + distance; }
    // True on the side the normal points to.
    bool getSide(const Vector3& p) const { return getDistanceToPoint(p) > 0.0f; }
    bool sameSide(const Vector3& a, const Vector3& b) const { return getSide(a) == getSide(b); }
    Vector3 closestPoint(const Vector3& p) const { return p - normal * getDistanceToPoint(p); }
    Plane flipped() const { return Plane(-normal, -distance); }

    // Distance along the ray to the plane. False when the ray runs parallel to the plane (enter = 0) or meets it
    // only behind its origin (enter is then that negative distance).
    bool raycast(const Ray& ray, float& enter) const;
};

} // namespace engine

#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace engine {

// Axis-aligned box from a centre and half-sizes. Points on the faces count as inside, so boxes that touch
// intersect.
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    static constexpr Bounds fromMinMax(const Vector3& min, const Vector3& max)
    {
        return {(min + max) * 0.5f, max - min};
    }

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void setSize(const Vector3& size) { extents = size * 0.5f; }
    void setMinMax(const Vector3& min, const Vector3& max) { *this = fromMinMax(min, max); }

    // Grows just enough to hold the point or the box.
    void encapsulate(const Vector3& point) { setMinMax(Vector3::min(min(), point), Vector3::max(max(), point)); }
    void encapsulate(const Bounds& other);
    // Grows the size by amount in every axis (half of it on each side).
    void expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

    bool contains(const Vector3& point) const;
    bool intersects(const Bounds& other) const;
    // The nearest point of the box; the point itself when inside.
    Vector3 closestPoint(const Vector3& point) const;
    float sqrDistance(const Vector3& point) const { return (closestPoint(point) - point).sqrMagnitude(); }
    // Where the ray first enters the box; 0 when it starts inside. False when it misses or the box is behind it.
    bool intersectRay(const Ray& ray, float& distance) const;

    constexpr bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

} // namespace engine

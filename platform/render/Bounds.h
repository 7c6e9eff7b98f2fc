/*
 * Stores a box by its centre and half size and works out its corners whenever a test or a growth
 * step needs them. Changes made through corners go back through setMinMax, which turns them into
 * centre and half size again.
 */
#pragma once

#include "platform/core/Vector3.h"

#include <algorithm>

namespace engine {

// Axis-aligned box kept as centre and half size.
struct Bounds
{
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // size is the full edge length, so a size of 2 gives extents of 1.
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr bool operator==(const Bounds& o) const = default;

    void setMinMax(const Vector3& lo, const Vector3& hi)
    {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Corners 0 and 2 on one axis with a point at 5 become 0 and 5, so centre and extents are both
    // 2.5.
    void encapsulate(const Vector3& p)
    {
        const Vector3 lo = min(), hi = max();
        setMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    constexpr bool contains(const Vector3& p) const
    {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes that merely touch count as intersecting, as the comparisons include equality.
    constexpr bool intersects(const Bounds& o) const
    {
        const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
};

} // namespace engine

/*
 * Grows a box and answers containment, overlap, nearest-point and ray queries on it. The box is
 * stored as centre and half-sizes, so each method first derives the low and high corners and then
 * works axis by axis.
 */
#include "platform/core/Bounds.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

void Bounds::encapsulate(const Bounds& other)
{
    setMinMax(Vector3::min(min(), other.min()), Vector3::max(max(), other.max()));
}

bool Bounds::contains(const Vector3& point) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::intersects(const Bounds& other) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    const Vector3 otherLo = other.min();
    const Vector3 otherHi = other.max();
    // One axis on which the intervals lie apart is enough to separate the boxes.
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

Vector3 Bounds::closestPoint(const Vector3& point) const
{
    const Vector3 lo = min();
    const Vector3 hi = max();
    return {math::clamp(point.x, lo.x, hi.x), math::clamp(point.y, lo.y, hi.y), math::clamp(point.z, lo.z, hi.z)};
}

bool Bounds::intersectRay(const Ray& ray, float& distance) const
{
    // Slab test: the ray is inside the box between the latest entry and the earliest exit over the three axes.
    const Vector3 lo = min();
    const Vector3 hi = max();
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis];
        const float d = ray.direction[axis];
        // A ray parallel to this pair of faces never crosses them: outside it misses, inside the
        // axis sets no limit. Dividing by zero could give NaN for an origin on a face.
        if (d == 0.0f) {
            if (o < lo[axis] || o > hi[axis])
                return false;
            continue;
        }
        float t0 = (lo[axis] - o) / d;
        float t1 = (hi[axis] - o) / d;
        // A negative direction meets the high face first.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        if (enter > exit)
            return false;
    }
    if (exit < 0.0f)
        return false;
    // enter is negative when the ray starts inside. With direction +1 on x and a box from -1 to 1,
    // an origin at -5 gives 4, and one at 0 gives -1, raised to 0.
    distance = std::max(enter, 0.0f);
    return true;
}

} // namespace engine

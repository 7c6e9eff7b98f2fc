/*
 * Finds the ray parameter where the ray meets the plane; a crossing behind the origin returns
 * false but leaves enter negative.
 */
#include "platform/core/Plane.h"

#include "platform/core/MathUtil.h"

namespace engine {

bool Plane::raycast(const Ray& ray, float& enter) const
{
    const float along = Vector3::dot(ray.direction, normal);
    const float toPlane = -getDistanceToPoint(ray.origin);
    if (math::approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

} // namespace engine

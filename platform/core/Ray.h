#pragma once

#include "platform/core/Vector3.h"

namespace engine {

// A half-line from origin. The constructor normalises the direction, so getPoint(d) lies d metres along it; code
// that assigns direction itself keeps it unit length. A zero direction stays zero and every point of such a ray
// is its origin.
struct Ray
{
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}

    constexpr Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine

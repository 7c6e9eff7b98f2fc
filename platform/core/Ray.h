#pragma once

#include "platform/core/Vector3.h"

namespace engine {

// A half-line from origin; the direction is kept normalised, so getPoint(d) lies d metres along it. A zero
// direction stays zero and every point of such a ray is its origin.
struct Ray
{
    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : origin_(origin), direction_(direction.normalized()) {}

    constexpr const Vector3& origin() const { return origin_; }
    constexpr const Vector3& direction() const { return direction_; }
    void setOrigin(const Vector3& origin) { origin_ = origin; }
    void setDirection(const Vector3& direction) { direction_ = direction.normalized(); }

    constexpr Vector3 getPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_ = Vector3::forward();
};

} // namespace engine

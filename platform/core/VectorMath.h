#pragma once

#include "platform/core/MathUtil.h"

#include <cmath>

// The rules that Vector2 and Vector3 share, written once for any vector type with dot, sqrMagnitude and the
// arithmetic operators.
namespace engine::vector_math {

// Degrees, 0..180; 0 when the product of the lengths is below 1e-15. Not math::clamp on the cosine: NaN has to
// come through so broken inputs stay visible.
template <class V> float angle(const V& a, const V& b)
{
    const float lengths = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (lengths < 1e-15f)
        return 0.0f;
    const float cosine = V::dot(a, b) / lengths;
    return std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine)) * math::rad2Deg;
}

template <class V> V clampMagnitude(const V& v, float maxLength)
{
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength)
        return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

// Lands exactly on target once it is within reach; a negative step moves away.
template <class V> V moveTowards(const V& current, const V& target, float maxDistance)
{
    const V delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance))
        return target;
    return current + delta * (maxDistance / std::sqrt(sqrDistance));
}

} // namespace engine::vector_math

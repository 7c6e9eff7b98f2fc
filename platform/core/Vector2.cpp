#include "platform/core/Vector2.h"

#include "platform/core/MathUtil.h"

namespace engine {

float Vector2::angle(const Vector2& from, const Vector2& to)
{
    const float lengths = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (lengths < 1e-15f)
        return 0.0f;
    const float cosine = dot(from, to) / lengths;
    return std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine)) * math::rad2Deg;
}

float Vector2::signedAngle(const Vector2& from, const Vector2& to)
{
    return angle(from, to) * math::sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::clampMagnitude(const Vector2& v, float maxLength)
{
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength)
        return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector2 Vector2::lerp(const Vector2& a, const Vector2& b, float t)
{
    return lerpUnclamped(a, b, math::clamp01(t));
}

Vector2 Vector2::moveTowards(const Vector2& current, const Vector2& target, float maxDistance)
{
    const Vector2 delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance))
        return target;
    return current + delta * (maxDistance / std::sqrt(sqrDistance));
}

} // namespace engine

/*
 * Holds the Vector2 operations that need the shared maths helpers, most of them passed straight to
 * templates or functions in vector_math.
 */
#include "platform/core/Vector2.h"

#include "platform/core/MathUtil.h"
#include "platform/core/VectorMath.h"

namespace engine {

float Vector2::angle(const Vector2& from, const Vector2& to)
{
    return vector_math::angle(from, to);
}

float Vector2::signedAngle(const Vector2& from, const Vector2& to)
{
    // The sign is that of the 2D cross product: (1, 0) to (0, 1) gives 1, so +90; swapped, -90.
    return angle(from, to) * math::sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::clampMagnitude(const Vector2& v, float maxLength)
{
    return vector_math::clampMagnitude(v, maxLength);
}

Vector2 Vector2::lerp(const Vector2& a, const Vector2& b, float t)
{
    return lerpUnclamped(a, b, math::clamp01(t));
}

Vector2 Vector2::moveTowards(const Vector2& current, const Vector2& target, float maxDistance)
{
    return vector_math::moveTowards(current, target, maxDistance);
}

} // namespace engine

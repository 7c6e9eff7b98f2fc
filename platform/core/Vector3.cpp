/*
 * Holds the Vector3 operations that lean on shared maths helpers, plus projection and spherical
 * blending, which are worked out here. Degenerate input gets a plain fallback before any division
 * or rotation.
 */
#include "platform/core/Vector3.h"

#include "platform/core/MathUtil.h"
#include "platform/core/VectorMath.h"

namespace engine {

float Vector3::angle(const Vector3& a, const Vector3& b)
{
    return vector_math::angle(a, b);
}

float Vector3::signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis)
{
    return angle(a, b) * math::sign(dot(axis, cross(a, b)));
}

Vector3 Vector3::project(const Vector3& v, const Vector3& normal)
{
    const float sqrLength = normal.sqrMagnitude();
    if (sqrLength < math::epsilon)
        return zero();
    // Dividing by the squared length lets normal be of any length: (3, 4, 0) along (0, 2, 0) is 8
    // / 4 = 2 times normal, (0, 4, 0).
    return normal * (dot(v, normal) / sqrLength);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& normal)
{
    const float sqrLength = normal.sqrMagnitude();
    if (sqrLength < math::epsilon)
        return v;
    return v - normal * (dot(v, normal) / sqrLength);
}

Vector3 Vector3::clampMagnitude(const Vector3& v, float maxLength)
{
    return vector_math::clampMagnitude(v, maxLength);
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t)
{
    return lerpUnclamped(a, b, math::clamp01(t));
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDistance)
{
    return vector_math::moveTowards(current, target, maxDistance);
}

Vector3 Vector3::slerp(const Vector3& a, const Vector3& b, float t)
{
    t = math::clamp01(t);
    const float lengthA = a.magnitude();
    const float lengthB = b.magnitude();
    const float length = math::lerpUnclamped(lengthA, lengthB, t);
    const Vector3 dirA = a.normalized();
    const Vector3 dirB = b.normalized();
    // A zero vector has no direction to turn from or to, so blend in a straight line.
    if (dirA == zero() || dirB == zero())
        return lerpUnclamped(a, b, t);
    // Rounding can push the dot of two unit vectors just past 1, where acos gives NaN.
    const float cosine = math::clamp(dot(dirA, dirB), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    // Nearly parallel directions give a cross product too short to be a reliable axis.
    if (theta < 1e-4f)
        return lerpUnclamped(dirA, dirB, t).normalized() * length;
    Vector3 axis = cross(dirA, dirB);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any perpendicular turns the same way round.
        axis = cross(dirA, std::fabs(dirA.x) < 0.9f ? right() : up());
    }
    axis = axis.normalized();
    // Rodrigues' rotation of dirA about axis by t * theta; dirA is perpendicular to axis.
    const float turn = theta * t;
    // Halfway from (2, 0, 0) to (0, 4, 0) the turn is 45 degrees and the length 3, giving about
    // (2.12, 2.12, 0).
    const Vector3 dir = dirA * std::cos(turn) + cross(axis, dirA) * std::sin(turn);
    return dir * length;
}

} // namespace engine

#include "platform/core/Quaternion.h"

#include "platform/core/MathUtil.h"

#include <algorithm>

namespace engine {

namespace {

// Degrees wrapped into [0, 360); a tiny negative angle must not come out as 360.
float wrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Rotation from an orthonormal basis given as the images of +x, +y and +z.
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f)
{
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

} // namespace

Quaternion Quaternion::normalized() const
{
    const float length = std::sqrt(dot(*this, *this));
    if (length < 1e-5f)
        return identity();
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::euler(float xDegrees, float yDegrees, float zDegrees)
{
    return angleAxis(yDegrees, Vector3::up()) * angleAxis(xDegrees, Vector3::right()) *
           angleAxis(zDegrees, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const
{
    const Quaternion q = normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from (row, column).
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // cos(pitch) from its two terms rather than asin(-r12): asin loses half its digits near +-90 degrees.
    const float cosPitch = std::sqrt(r02 * r02 + r22 * r22);
    const float pitch = std::atan2(-r12, cosPitch);
    float yaw;
    float roll = 0.0f;
    if (cosPitch > 1e-6f) {
        yaw = std::atan2(r02, r22);
        // Roll is what is left once yaw and pitch are undone. Near gimbal lock yaw is poorly determined, and taking
        // roll from the remainder makes up for its error instead of adding an independent one.
        const Quaternion rest =
            (angleAxis(yaw * math::rad2Deg, Vector3::up()) * angleAxis(pitch * math::rad2Deg, Vector3::right()))
                .inverse() *
            q;
        roll = 2.0f * std::atan2(rest.z, rest.w);
    } else {
        // Gimbal lock: only y - z (pitch up) or y + z (pitch down) is defined; put it all in y.
        const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float r01 = 2.0f * (q.x * q.y - q.w * q.z);
        yaw = pitch > 0.0f ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    }
    return {wrapDegrees(pitch * math::rad2Deg), wrapDegrees(yaw * math::rad2Deg), wrapDegrees(roll * math::rad2Deg)};
}

Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis)
{
    const Vector3 unit = axis.normalized();
    if (unit == Vector3::zero())
        return identity();
    const float half = degrees * math::deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const
{
    const Quaternion q = normalized();
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(w) * math::rad2Deg;
    const float s = std::sqrt(1.0f - w * w);
    if (s < 1e-6f)
        axis = Vector3::right();
    else
        axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up)
{
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero())
        return identity();
    const Vector3 r = Vector3::cross(up, f).normalized();
    if (r == Vector3::zero())
        return fromToRotation(Vector3::forward(), f);
    return fromBasis(r, Vector3::cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to)
{
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero())
        return identity();
    const float cosine = Vector3::dot(a, b);
    if (cosine < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + cosine).normalized();
}

Quaternion Quaternion::lerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    const float side = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float s = 1.0f - t;
    const float u = t * side;
    return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t)
{
    return lerpUnclamped(a, b, math::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t)
{
    float cosine = dot(a, b);
    float side = 1.0f;
    if (cosine < 0.0f) {
        cosine = -cosine;
        side = -1.0f;
    }
    if (cosine > 0.9995f)
        return lerpUnclamped(a, b, t);
    const float theta = std::acos(std::min(cosine, 1.0f));
    const float sinTheta = std::sin(theta);
    const float s = std::sin((1.0f - t) * theta) / sinTheta;
    const float u = std::sin(t * theta) / sinTheta * side;
    return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return slerpUnclamped(a, b, math::clamp01(t));
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b)
{
    const float cosine = std::min(std::fabs(dot(a, b)), 1.0f);
    // Closer than this the two are the same rotation for float inputs, and acos near 1 would report noise.
    if (cosine > 1.0f - 1e-6f)
        return 0.0f;
    return 2.0f * std::acos(cosine) * math::rad2Deg;
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    const float total = angle(from, to);
    if (total == 0.0f || total <= maxDegrees)
        return to;
    return slerpUnclamped(from, to, maxDegrees / total);
}

} // namespace engine

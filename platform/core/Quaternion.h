#pragma once

#include "platform/core/Vector3.h"

namespace engine {

// Unit quaternion for rotations. Composition a * b applies b first, then a.
//
// Euler angles are degrees applied about z, then x, then y, each about the fixed parent axes, so
// euler(x, y, z) = angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward). Reading them back gives each
// angle in [0, 360) with x (the pitch) in [0, 90] or [270, 360); at a pitch of exactly +-90 degrees y and z turn
// about the same axis and the whole turn is reported in y, with z = 0.
//
// lerp is the normalised linear blend and slerp the constant-speed one; both clamp t and take the shorter way
// round. Vehicle and camera code blends with lerp: it is cheaper and its speed varies by well under a percent
// for the small per-frame steps the game takes.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    constexpr Quaternion operator*(const Quaternion& q) const
    {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    constexpr Vector3 operator*(const Vector3& v) const
    {
        // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }

    constexpr bool operator==(const Quaternion& o) const = default;

    // The conjugate, which undoes a unit quaternion.
    constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }
    static constexpr float dot(const Quaternion& a, const Quaternion& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Unit length; a (nearly) zero quaternion gives identity.
    Quaternion normalized() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    void normalize() { *this = normalized(); }

    static Quaternion euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion euler(const Vector3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    Vector3 eulerAngles() const;

    // A turn of degrees about axis (any length); a zero axis gives identity.
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // Angle in [0, 360] degrees and unit axis; identity reports 0 about +x.
    void toAngleAxis(float& degrees, Vector3& axis) const;

    // Turns +z onto forward with +y as close to up as it can get. A zero forward gives identity; an up parallel to
    // forward gives the shortest turn from +z onto forward.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The shortest turn taking direction from onto direction to; 180 degrees about a perpendicular when opposite.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // The turn between two rotations in degrees, 0..180.
    static float angle(const Quaternion& a, const Quaternion& b);
    // Turns from towards to by at most maxDegrees, landing exactly on to once within reach.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

} // namespace engine

/*
 * Provides a small value type whose arithmetic, length and comparison treat all four components
 * alike, with w given no special role. Everything is inline, and the compound operators and lerp()
 * are built on the basic ones, so a change to those carries through.
 */
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/core/Vector3.h"

#include <cmath>

namespace engine {

// Four floats: homogeneous points, texture wrap rectangles, shader parameters. Equality is approximate, as for
// Vector3: a squared difference below 1e-10.
struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // By the usual homogeneous convention, w = 1 makes a point that translation moves and w = 0 a
    // direction that it does not.
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3 xyz() const { return {x, y, z}; }

    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    constexpr Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    // Differences of 4e-6 in all four components sum to 6.4e-11 and count as equal; 6e-6 gives
    // 1.44e-10 and does not. A vector holding NaN is unequal even to itself.
    constexpr bool operator==(const Vector4& o) const { return (*this - o).sqrMagnitude() < 9.9999994e-11f; }

    // There is no range check: an index other than 0, 1 or 2 reaches w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Vectors of length 1e-5 or less normalise to zero.
    Vector4 normalized() const
    {
        const float m = magnitude();
        // The length includes w, so (0, 0, 3, 4) becomes (0, 0, 0.6, 0.8).
        return m > 1e-5f ? *this / m : zero();
    }

    static constexpr float dot(const Vector4& a, const Vector4& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // A t outside [0, 1] carries on past a or b along the same line.
    static constexpr Vector4 lerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
    // t clamped to [0, 1].
    static constexpr Vector4 lerp(const Vector4& a, const Vector4& b, float t)
    {
        return lerpUnclamped(a, b, math::clamp01(t));
    }
};

constexpr Vector4 operator*(float s, const Vector4& v)
{
    return v * s;
}

} // namespace engine

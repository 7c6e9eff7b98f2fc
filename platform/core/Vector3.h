#pragma once

#include <cmath>

namespace engine {

// Three floats: x right, y up, z forward. Game code computes in float32 throughout.
//
// Equality is approximate: two vectors are equal when their squared difference is below 1e-10, which is how the
// game tests "is this the zero vector" and "did it move". Use exact field compares where bits matter.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 9.9999994e-11f; }

    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // Vectors of length 1e-5 or less normalise to zero.
    Vector3 normalized() const
    {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr Vector3 min(const Vector3& a, const Vector3& b)
    {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 max(const Vector3& a, const Vector3& b)
    {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }

    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero. NaN inputs give NaN.
    static float angle(const Vector3& a, const Vector3& b);
    // angle() signed by which side of axis the turn from a to b lies: + when axis . (a x b) >= 0.
    static float signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
    // The part of v along normal; zero when normal is zero.
    static Vector3 project(const Vector3& v, const Vector3& normal);
    // v with its part along normal removed; v unchanged when normal is zero.
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& normal);
    static Vector3 reflect(const Vector3& direction, const Vector3& normal)
    {
        return direction - normal * (2.0f * dot(normal, direction));
    }
    static Vector3 clampMagnitude(const Vector3& v, float maxLength);

    static constexpr Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // t clamped to [0, 1].
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    // Steps by at most maxDistance and lands exactly on target once it is within reach.
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDistance);
    // Turns a towards b about their common normal while blending their lengths; t clamped to [0, 1].
    static Vector3 slerp(const Vector3& a, const Vector3& b, float t);
};

constexpr Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}

} // namespace engine

#pragma once

#include <cmath>

namespace engine {

// Two floats, for screen and texture space and for the ground plane. Equality is approximate, as for Vector3:
// a squared difference below 1e-10.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 9.9999994e-11f; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Vectors of length 1e-5 or less normalise to zero.
    Vector2 normalized() const
    {
        const float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    void normalize() { *this = normalized(); }

    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 min(const Vector2& a, const Vector2& b)
    {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 max(const Vector2& a, const Vector2& b)
    {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // v turned a quarter anticlockwise.
    static constexpr Vector2 perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 reflect(const Vector2& direction, const Vector2& normal)
    {
        return direction - normal * (2.0f * dot(normal, direction));
    }

    // Unsigned angle in degrees, 0..180; 0 when the product of the lengths is below 1e-15.
    static float angle(const Vector2& from, const Vector2& to);
    // angle() with + for an anticlockwise turn from from to to.
    static float signedAngle(const Vector2& from, const Vector2& to);
    static Vector2 clampMagnitude(const Vector2& v, float maxLength);
    static constexpr Vector2 lerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
    // t clamped to [0, 1].
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t);
    // Steps by at most maxDistance and lands exactly on target once it is within reach.
    static Vector2 moveTowards(const Vector2& current, const Vector2& target, float maxDistance);
};

constexpr Vector2 operator*(float s, const Vector2& v)
{
    return v * s;
}

} // namespace engine

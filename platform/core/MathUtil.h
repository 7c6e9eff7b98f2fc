#pragma once

#include <cmath>
#include <limits>

namespace engine::math {

constexpr float pi = 3.14159265358979f;
constexpr float deg2Rad = pi / 180.0f;
constexpr float rad2Deg = 57.29578f;
// The smallest positive float; "below epsilon" means exactly zero or a denormal that squares to zero.
constexpr float epsilon = std::numeric_limits<float>::denorm_min();

// Unlike std::clamp, a reversed range is not undefined: the low bound wins.
constexpr float clamp(float value, float lo, float hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
constexpr int clamp(int value, int lo, int hi)
{
    return value < lo ? lo : (value > hi ? hi : value);
}
constexpr float clamp01(float value)
{
    return clamp(value, 0.0f, 1.0f);
}

constexpr float lerpUnclamped(float a, float b, float t)
{
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t)
{
    return lerpUnclamped(a, b, clamp01(t));
}
// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
constexpr float inverseLerp(float a, float b, float value)
{
    return a != b ? clamp01((value - a) / (b - a)) : 0.0f;
}

// +1 for zero and positive values, -1 for negative ones.
constexpr float sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

// t wrapped into [0, length].
inline float repeat(float t, float length)
{
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length.
inline float pingPong(float t, float length)
{
    return length - std::fabs(repeat(t, length * 2.0f) - length);
}

// The shortest turn from current to target in degrees, in (-180, 180].
inline float deltaAngle(float current, float target)
{
    const float delta = repeat(target - current, 360.0f);
    return delta > 180.0f ? delta - 360.0f : delta;
}
// Interpolates angles in degrees the shortest way round; t is clamped.
inline float lerpAngle(float a, float b, float t)
{
    return a + deltaAngle(a, b) * clamp01(t);
}

// Steps by at most maxDelta and lands exactly on target once it is within reach.
inline float moveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + sign(target - current) * maxDelta;
}
// moveTowards for angles in degrees, turning the shortest way.
float moveTowardsAngle(float current, float target, float maxDelta);

// Critically damped smoothing towards target without a speed limit; velocity carries the state between calls.
// The result never passes the target: a step that would is put on the target and stops.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Nearest whole number; halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
float round(float value);
// round(), floor and ceil as an int; values beyond the int range saturate and NaN gives 0.
int roundToInt(float value);
int floorToInt(float value);
int ceilToInt(float value);

// True when a and b differ by less than a millionth of the larger one (or a few smallest floats near zero).
bool approximately(float a, float b);

// Two-dimensional gradient noise in [0, 1]; a fixed function of (x, y), the same on every machine and run.
float perlinNoise(float x, float y);

} // namespace engine::math

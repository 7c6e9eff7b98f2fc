#include "platform/core/MathUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace engine::math {

float moveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = deltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return moveTowards(current, current + delta, maxDelta);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // A zero smooth time (a zero frame time when the caller scales it by dt) would make omega infinite and turn the
    // value and its velocity into NaN for good; the floor keeps a paused frame a no-op.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float f = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * f;
    float result = target + (change + temp) * f;
    if ((target > current && result > target) || (target < current && result < target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

float round(float value)
{
    // Done by hand rather than with rint so the result never depends on the floating-point rounding mode.
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction > 0.5f)
        return below + 1.0f;
    if (fraction < 0.5f)
        return below;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

namespace {

// A whole float to int without the undefined behaviour of an out-of-range cast.
int saturatedInt(float whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= 2147483648.0f)
        return INT_MAX;
    if (whole < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(whole);
}

} // namespace

int roundToInt(float value)
{
    return saturatedInt(round(value));
}

int floorToInt(float value)
{
    return saturatedInt(std::floor(value));
}

int ceilToInt(float value)
{
    return saturatedInt(std::ceil(value));
}

bool approximately(float a, float b)
{
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), epsilon * 8.0f);
}

namespace {

// A fixed shuffle of 0..255; changing it changes every generated terrain, so it must stay as it is.
constexpr std::array<std::uint8_t, 256> permutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int hash(int x, int y)
{
    return permutation[(permutation[x & 255] + y) & 255];
}

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of the offset with one of eight gradients (four axes, four diagonals).
float gradient(int h, float x, float y)
{
    switch (h & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}

} // namespace

float perlinNoise(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Wrapped before the int conversion so huge inputs stay defined; the lattice repeats every 256 cells anyway.
    const int xi = static_cast<int>(fx - std::floor(fx / 256.0f) * 256.0f);
    const int yi = static_cast<int>(fy - std::floor(fy / 256.0f) * 256.0f);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = fade(dx);
    const float v = fade(dy);
    const float n00 = gradient(hash(xi, yi), dx, dy);
    const float n10 = gradient(hash(xi + 1, yi), dx - 1.0f, dy);
    const float n01 = gradient(hash(xi, yi + 1), dx, dy - 1.0f);
    const float n11 = gradient(hash(xi + 1, yi + 1), dx - 1.0f, dy - 1.0f);
    const float n = lerpUnclamped(lerpUnclamped(n00, n10, u), lerpUnclamped(n01, n11, u), v);
    // The diagonal gradients reach about +-1 in the middle of a cell.
    return clamp01(0.5f + 0.5f * n);
}

} // namespace engine::math

/*
 * Fixes the exact results of the scalar math helpers, mostly as tables of inputs and expected
 * outputs. Rounding, angle wrapping, interpolation, damping and noise are each covered, with the
 * edge cases that callers can run into: halves, NaN, values beyond int, equal bounds and a frame
 * time of zero. Results that must land precisely are compared with EXPECT_EQ, the rest with a
 * tolerance.
 */
#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace engine;

TEST(MathUtilTest, RoundsHalvesToEvenAndConvertsToIntSafely)
{
    const struct
    {
        float in;
        float out;
    } cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},    {2.5f, 2.0f},    {3.5f, 4.0f},   {-0.5f, 0.0f}, {-1.5f, -2.0f},
                 {-2.5f, -2.0f}, {2.4999f, 2.0f}, {2.5001f, 3.0f}, {-2.6f, -3.0f}, {7.0f, 7.0f},  {22.5f, 22.0f}};
    for (const auto& c : cases) {
        // -0.5 may round to negative zero, which still compares equal to 0.
        EXPECT_EQ(math::round(c.in), c.out) << c.in;
        EXPECT_EQ(math::roundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
    // Hundredths of a race time, as stored: 0.125 s * 100 lands on 12.5 and reads 12.
    EXPECT_EQ(math::roundToInt(0.125f * 100.0f), 12);
    // The value lies beyond int, where a plain cast is undefined; the helpers give the nearest
    // limit instead, and zero for NaN.
    EXPECT_EQ(math::roundToInt(3e9f), INT_MAX);
    EXPECT_EQ(math::roundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(math::roundToInt(NAN), 0);
    // 1201 / 200 is 6.005, so a small remainder is enough to reach 7.
    EXPECT_EQ(math::ceilToInt(1201.0f / 200.0f), 7);
    EXPECT_EQ(math::ceilToInt(-0.5f), 0);
    EXPECT_EQ(math::floorToInt(-0.5f), -1);
    EXPECT_EQ(math::floorToInt(1e20f), INT_MAX);
}

TEST(MathUtilTest, AnglesWrapTheShortWay)
{
    const struct
    {
        // halfway is a plus half of delta and is not wrapped back: 350 to 10 gives 350 + 20 / 2 =
        // 360, not 0.
        float a, b, delta, halfway;
    } cases[] = {
        {10.0f, 350.0f, -20.0f, 0.0f},   {350.0f, 10.0f, 20.0f, 360.0f},   {0.0f, 180.0f, 180.0f, 90.0f},
        {0.0f, 190.0f, -170.0f, -85.0f}, {-720.0f, 45.0f, 45.0f, -697.5f}, {90.0f, 90.0f, 0.0f, 90.0f},
        {0.0f, -180.0f, 180.0f, 90.0f},
    };
    // For 0 to 190 the short way is 190 - 360 = -170, halfway -85. An exact half turn comes out as
    // +180 from either side, as the rows for 180 and -180 show.
    for (const auto& c : cases) {
        EXPECT_NEAR(math::deltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << " -> " << c.b;
        EXPECT_NEAR(math::lerpAngle(c.a, c.b, 0.5f), c.halfway, 1e-4f) << c.a << " -> " << c.b;
    }
    EXPECT_NEAR(math::lerpAngle(350.0f, 10.0f, 3.0f), 370.0f, 1e-4f); // t clamped
    EXPECT_EQ(math::moveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step of 30 exceeds the 20 degrees left, so the result is the target as it was passed in,
    // 10 and not 370.
    EXPECT_EQ(math::moveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(MathUtilTest, InterpolationAndWrapping)
{
    EXPECT_EQ(math::lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(math::lerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(math::inverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(math::inverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Equal bounds would mean dividing zero by zero; the answer is 0.
    EXPECT_EQ(math::inverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_EQ(math::clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(math::clamp(7, 0, 5), 5);
    EXPECT_NEAR(math::repeat(7.5f, 3.0f), 1.5f, 1e-6f);
    // A negative input wraps upwards into the range, -1 + 3 = 2, where fmod would keep the minus
    // sign.
    EXPECT_NEAR(math::repeat(-1.0f, 3.0f), 2.0f, 1e-6f);
    // Past the length of 2 the value comes back down: 4 - 3.5 = 0.5.
    EXPECT_NEAR(math::pingPong(3.5f, 2.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(math::pingPong(1.5f, 2.0f), 1.5f, 1e-6f);
    EXPECT_EQ(math::sign(0.0f), 1.0f);
    EXPECT_EQ(math::sign(-0.1f), -1.0f);
    // The nearest float to 1 + 1e-7 is the one just above 1, which counts as equal; a gap of 1e-5
    // does not.
    EXPECT_TRUE(math::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::approximately(1.0f, 1.00001f));
    EXPECT_TRUE(math::approximately(0.0f, 0.0f));
}

TEST(MathUtilTest, MoveTowardsLandsExactly)
{
    float v = 0.0f;
    int steps = 0;
    // The step limit ends the loop if the value were to miss 1 for good. 0.1 has no exact binary
    // form, so ten steps may fall just short and an eleventh is allowed.
    while (v != 1.0f && steps < 20) {
        v = math::moveTowards(v, 1.0f, 0.1f);
        EXPECT_LE(v, 1.0f);
        ++steps;
    }
    EXPECT_EQ(v, 1.0f);
    EXPECT_LE(steps, 11);
    EXPECT_EQ(math::moveTowards(5.0f, -5.0f, 2.0f), 3.0f);
}

TEST(MathUtilTest, SmoothDampFollowsTheCriticallyDampedSteps)
{
    // Expected values from the formula worked in double precision.
    float value = 0.0f;
    float velocity = 0.0f;
    const float expected[][2] = {
        {1.4513678f, 22.796353f}, {3.8613545f, 23.385316f}, {5.9517726f, 17.992122f}, {7.4621674f, 12.304643f}};
    // Each row holds the value and velocity after one more step of 0.1 s. Both feed the next step,
    // so an error in either carries into the later rows.
    for (const auto& step : expected) {
        value = math::smoothDamp(value, 10.0f, velocity, 0.3f, 0.1f);
        EXPECT_NEAR(value, step[0], 1e-4f);
        EXPECT_NEAR(velocity, step[1], 1e-3f);
    }
    // Engine speed: the smooth time is a multiple of the frame time.
    float rpm = 800.0f;
    float revving = 0.0f;
    // The smooth time is 5 * 0.02 = 0.1 s, and rpm is assigned inside the check so that each step
    // starts from the last result.
    for (float want : {935.43544f, 1220.6938f, 1542.2649f})
        EXPECT_NEAR(rpm = math::smoothDamp(rpm, 3000.0f, revving, 5.0f * 0.02f, 0.02f), want, 1e-2f);
    EXPECT_NEAR(revving, 15902.565f, 0.5f);
}

TEST(MathUtilTest, SmoothDampNeverPassesTheTarget)
{
    const struct
    {
        float current, target, velocity, result, velocityAfter;
    } cases[] = {
        {0.0f, 1.0f, 100.0f, 1.0f, 0.0f},           // would overshoot upwards: put on the target and stopped
        {1.0f, 0.0f, -100.0f, 0.0f, 0.0f},          // and downwards
        {5.0f, 5.0f, 2.0f, 5.1025836f, 0.3419453f}, // on the target already: it neither lies above nor below
        {5.0f, 5.0f, -2.0f, 4.8974164f, -0.3419453f},
    };
    for (const auto& c : cases) {
        // smoothDamp writes the new velocity back through this argument, so it needs a copy of the
        // table's constant.
        float velocity = c.velocity;
        EXPECT_NEAR(math::smoothDamp(c.current, c.target, velocity, 0.3f, 0.1f), c.result, 1e-5f) << c.velocity;
        EXPECT_NEAR(velocity, c.velocityAfter, 1e-5f) << c.velocity;
    }
    // A paused frame scales the smooth time to zero too; the value must stay put and finite.
    float velocity = 3.0f;
    EXPECT_EQ(math::smoothDamp(2.0f, 7.0f, velocity, 0.0f, 0.0f), 2.0f);
    EXPECT_EQ(velocity, 3.0f);
}

TEST(MathUtilTest, PerlinNoiseIsDeterministicSmoothAndInRange)
{
    float lowest = 1.0f;
    float highest = 0.0f;
    // The walk takes x from -50 to about 98 and y from 17 to about -192, so both signs are sampled
    // on each axis.
    for (int i = 0; i < 4000; ++i) {
        const float x = -50.0f + i * 0.0371f;
        const float y = 17.0f - i * 0.0523f;
        const float n = math::perlinNoise(x, y);
        EXPECT_EQ(n, math::perlinNoise(x, y));
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        // A tiny move may change the noise only slightly, which would fail if there were a jump at
        // a cell border.
        EXPECT_LT(std::fabs(math::perlinNoise(x + 0.001f, y) - n), 0.01f);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    // It actually varies, over most of the range.
    EXPECT_LT(lowest, 0.25f);
    EXPECT_GT(highest, 0.75f);
    // Values pinned so a change to the generator (which would reshape every generated map) shows up.
    const struct
    {
        float x, y, noise;
    } pinned[] = {{3.0f, 4.0f, 0.5f},
                  {0.5f, 0.5f, 0.25f},
                  {1.25f, 7.75f, 0.4187212f},
                  {-3.3f, 2.1f, 0.5247068f},
                  {100.7f, -20.2f, 0.74314f}};
    for (const auto& p : pinned)
        EXPECT_NEAR(math::perlinNoise(p.x, p.y), p.noise, 1e-5f) << p.x << ", " << p.y;
    // Input that no grid cell can be found for gives the middle value.
    EXPECT_EQ(math::perlinNoise(1e30f, NAN), 0.5f);
}

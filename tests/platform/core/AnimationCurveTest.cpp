#include "platform/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(AnimationCurveTest, HermiteBetweenKeysAndEndsHeld)
{
    // Zero tangents: the smooth step 3u^2 - 2u^3 between (0, 0) and (2, 10).
    const AnimationCurve flat({{2.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}});
    const struct
    {
        float time, value;
    } flatCases[] = {{-1.0f, 0.0f},   {0.0f, 0.0f},  {0.5f, 1.5625f}, {1.0f, 5.0f},
                     {1.5f, 8.4375f}, {2.0f, 10.0f}, {9.0f, 10.0f}};
    for (const auto& c : flatCases)
        EXPECT_NEAR(flat.evaluate(c.time), c.value, 1e-5f) << c.time;

    // Tangents: (0, 0) leaving with slope 2, (1, 1) arriving with slope -1, then on to (3, 0) flat.
    const AnimationCurve shaped({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, -1.0f, 0.5f}, {3.0f, 0.0f, 0.0f, 0.0f}});
    // h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 at u = 0.5.
    EXPECT_NEAR(shaped.evaluate(0.5f), 0.125f * 2.0f + 0.5f * 1.0f - 0.125f * -1.0f, 1e-6f); // 0.875
    // Second segment spans 2 s, so the tangents are scaled by it: 0.5 + 0.125 * 2 * 0.5 + 0.5 * 0 = 0.625.
    EXPECT_NEAR(shaped.evaluate(2.0f), 0.625f, 1e-6f);
    EXPECT_NEAR(shaped.evaluate(1.0f), 1.0f, 1e-6f);

    EXPECT_EQ(AnimationCurve().evaluate(1.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({{1.0f, 4.0f, 0.0f, 0.0f}}).evaluate(-3.0f), 4.0f);
}

TEST(AnimationCurveTest, FactoryCurves)
{
    const AnimationCurve line = AnimationCurve::linear(1.0f, 2.0f, 3.0f, 6.0f);
    EXPECT_NEAR(line.evaluate(1.5f), 3.0f, 1e-5f);
    EXPECT_NEAR(line.evaluate(2.7f), 5.4f, 1e-5f);
    EXPECT_NEAR(AnimationCurve::constant(0.0f, 1.0f, 7.0f).evaluate(0.3f), 7.0f, 1e-6f);
    EXPECT_NEAR(AnimationCurve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f).evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_EQ(AnimationCurve::linear(2.0f, 5.0f, 2.0f, 9.0f).keyCount(), 1);
}

TEST(AnimationCurveTest, KeysStaySortedAndDuplicateTimesAreRefused)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.addKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.addKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.addKey(0.5f, 7.0f), 1);
    EXPECT_EQ(curve.addKey(0.5f, 99.0f), -1);
    EXPECT_EQ(curve.addKey(NAN, 1.0f), -1);
    ASSERT_EQ(curve.keyCount(), 3);
    EXPECT_EQ(curve.key(1).value, 7.0f);
    EXPECT_EQ(curve.endTime(), 1.0f);

    // A list with a repeated time keeps the first key at that time.
    const AnimationCurve listed({{1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 5.0f}});
    ASSERT_EQ(listed.keyCount(), 2);
    EXPECT_EQ(listed.key(1).value, 1.0f);

    // Moving re-sorts; onto another key's time is refused and changes nothing.
    EXPECT_EQ(curve.moveKey(0, {2.0f, 3.0f}), 2);
    EXPECT_EQ(curve.key(2).time, 2.0f);
    const AnimationCurve before = curve;
    EXPECT_EQ(curve.moveKey(2, {0.5f, 3.0f}), -1);
    EXPECT_EQ(curve.moveKey(7, {4.0f, 3.0f}), -1);
    EXPECT_EQ(curve, before);

    EXPECT_TRUE(curve.removeKey(0));
    EXPECT_FALSE(curve.removeKey(5));
    EXPECT_EQ(curve.keyCount(), 2);
    EXPECT_EQ(curve.key(0).time, 1.0f);
}

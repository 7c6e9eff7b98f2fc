/*
 * Pins the vector maths at the inputs where a plain formula breaks down: zero or tiny vectors,
 * normals that are not unit length, opposite directions and NaN. Results are compared through
 * near3 because operator== has a tolerance of its own, which is tested separately at the end.
 */
#include "platform/core/Vector3.h"

#include "tests/platform/core/MathExpect.h"

#include <cmath>

using namespace engine;

TEST(Vector3Test, AngleInDegreesAndZeroForDegenerateVectors)
{
    struct Case
    {
        Vector3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::right(), Vector3::up(), 90.0f},
        {Vector3::right(), {3.0f, 0.0f, 0.0f}, 0.0f},
        {Vector3::right(), Vector3::left(), 180.0f},
        {{1.0f, 1.0f, 0.0f}, Vector3::right(), 45.0f},
        {Vector3::zero(), Vector3::up(), 0.0f},
        // Perpendicular, but the product of the lengths is below 1e-15.
        {{1e-8f, 0.0f, 0.0f}, {0.0f, 1e-8f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Vector3::angle(c.a, c.b), c.degrees, 1e-3f) << c.degrees;
    // NaN has to come through; a length check or cosine clamp that swallowed it would turn bad
    // input into a believable angle.
    EXPECT_TRUE(std::isnan(Vector3::angle({NAN, 0.0f, 0.0f}, Vector3::up())));
}

TEST(Vector3Test, SignedAngleFollowsTheAxis)
{
    // A positive turn about up takes forward to the right.
    EXPECT_NEAR(Vector3::signedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::signedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f, 1e-3f);
    // On the axis itself the sign is +.
    EXPECT_NEAR(Vector3::signedAngle(Vector3::right(), Vector3::left(), Vector3::up()), 180.0f, 1e-3f);
}

TEST(Vector3Test, ProjectionsHandleUnnormalisedAndZeroNormals)
{
    const Vector3 v{1.0f, 2.0f, 3.0f};
    // The normal has length 2: v.n is 4 and n.n is 4, so the part along n is (0, 2, 0). Without
    // dividing by n.n it would be (0, 8, 0).
    EXPECT_TRUE(near3(Vector3::projectOnPlane(v, {0.0f, 2.0f, 0.0f}), {1.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(near3(Vector3::project(v, {0.0f, 2.0f, 0.0f}), {0.0f, 2.0f, 0.0f}));
    // A zero normal gives no direction, so nothing is removed here and nothing is kept below; the
    // two parts still add up to v.
    EXPECT_TRUE(near3(Vector3::projectOnPlane(v, Vector3::zero()), v));
    EXPECT_TRUE(near3(Vector3::project(v, Vector3::zero()), Vector3::zero()));
    EXPECT_TRUE(near3(Vector3::reflect({1.0f, -1.0f, 0.0f}, Vector3::up()), {1.0f, 1.0f, 0.0f}));
}

TEST(Vector3Test, MoveTowardsLandsExactlyOnTheTarget)
{
    const Vector3 target{0.3f, 0.1f, 0.7f};
    Vector3 p = Vector3::zero();
    int steps = 0;
    float last = Vector3::distance(p, target);
    // Compared by component, since the approximate == could end the loop just short of the target.
    // The cap of 100 keeps a failure from hanging.
    while (!(p.x == target.x && p.y == target.y && p.z == target.z) && steps < 100) {
        p = Vector3::moveTowards(p, target, 0.1f);
        const float now = Vector3::distance(p, target);
        EXPECT_LT(now, last);
        last = now;
        ++steps;
    }
    // Seven steps cover 0.7 and the eighth the remaining 0.068.
    EXPECT_EQ(steps, 8); // |target| = 0.768
    EXPECT_TRUE(near3(Vector3::moveTowards(Vector3::zero(), {0.0f, 0.0f, 2.0f}, 0.5f), {0.0f, 0.0f, 0.5f}, 1e-6f));
}

TEST(Vector3Test, InterpolationClampsAndSlerpTurnsAndScales)
{
    const Vector3 a{2.0f, 0.0f, 0.0f};
    const Vector3 b{0.0f, 0.0f, 4.0f};
    EXPECT_TRUE(near3(Vector3::lerp(a, b, 2.0f), b));
    EXPECT_TRUE(near3(Vector3::lerp(a, b, -1.0f), a));
    // a + 2 * (b - a): x is 2 - 4 = -2 and z is 0 + 8 = 8.
    EXPECT_TRUE(near3(Vector3::lerpUnclamped(a, b, 2.0f), {-2.0f, 0.0f, 8.0f}));
    // Halfway the length is 3, the mean of 2 and 4, and the direction is 45 degrees between the
    // axes.
    const float h = 3.0f * std::sqrt(0.5f);
    EXPECT_TRUE(near3(Vector3::slerp(a, b, 0.5f), {h, 0.0f, h}));
    EXPECT_TRUE(near3(Vector3::slerp(a, b, 5.0f), b));
    // Opposite directions still turn, keeping the length.
    EXPECT_NEAR(Vector3::slerp(Vector3::right(), Vector3::left(), 0.5f).magnitude(), 1.0f, 1e-5f);
}

TEST(Vector3Test, ClampMinMaxAndApproximateEquality)
{
    EXPECT_TRUE(near3(Vector3::clampMagnitude({0.0f, 3.0f, 4.0f}, 2.5f), {0.0f, 1.5f, 2.0f}));
    EXPECT_TRUE(near3(Vector3::clampMagnitude({0.0f, 3.0f, 4.0f}, 6.0f), {0.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(near3(Vector3::min({1, 5, -2}, {3, -1, 0}), {1, -1, -2}));
    EXPECT_TRUE(near3(Vector3::max({1, 5, -2}, {3, -1, 0}), {3, 5, 0}));
    // Equal when the squared difference is below 1e-10.
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.000005f, 2.0f, 3.0f));
    // 2e-5 squared is 4e-10, above the limit; 5e-6 squared above is 2.5e-11, below it.
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.00002f, 2.0f, 3.0f));
    EXPECT_TRUE(Vector3(1e-6f, 0.0f, 0.0f).normalized() == Vector3::zero());
}

/*
 * Checks the numeric edges of the two- and four-component vectors: degenerate angles, exact
 * arrival, clamped interpolation and approximate equality.
 */
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Vector2Test, AnglesPerpendicularAndMoveTowards)
{
    EXPECT_NEAR(Vector2::angle({1, 0}, {0, 3}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::angle({1, 0}, {-1, -1}), 135.0f, 1e-4f);
    // Perpendicular, but the lengths multiply to only 1e-16, so the pair counts as having no
    // angle.
    EXPECT_EQ(Vector2::angle({1e-8f, 0}, {0, 1e-8f}), 0.0f);
    EXPECT_NEAR(Vector2::signedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::signedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::perpendicular({2, 1}), Vector2(-1, 2));

    Vector2 p{0, 0};
    // The target is 0.5 away: five steps nearly reach it, and the sixth must return the target
    // itself for the exact comparisons below.
    for (int i = 0; i < 6; ++i)
        p = Vector2::moveTowards(p, {0.3f, 0.4f}, 0.1f);
    EXPECT_EQ(p.x, 0.3f);
    EXPECT_EQ(p.y, 0.4f);
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 7.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::clampMagnitude({3, 4}, 1), Vector2(0.6f, 0.8f));
}

TEST(Vector2Test, FourVectorsCompareApproximatelyAndNormalise)
{
    // "Not set" wrap rectangles are recognised by comparing with zero.
    EXPECT_TRUE(Vector4(1e-6f, 0, 0, 0) == Vector4::zero());
    // Squared, this difference is 1e-8 against 1e-12 above; the tolerance lies between.
    EXPECT_FALSE(Vector4(0, 0, 0, 1e-4f) == Vector4::zero());
    EXPECT_EQ(Vector4(0, 3, 0, 4).normalized(), Vector4(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(Vector4::lerp(Vector4::zero(), Vector4::one(), 2.0f), Vector4::one());
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).xyz(), Vector3(1, 2, 3));
}

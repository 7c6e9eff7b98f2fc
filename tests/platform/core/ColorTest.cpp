/*
 * Pins down colour equality, byte conversion and blending, with values on both sides of a limit.
 */
#include "platform/core/Color.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ColorTest, EqualityIsBySquaredDistance)
{
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color::grey());
    // Off by 5e-6 still counts as equal, 2e-5 does not.
    EXPECT_TRUE(Color(0.5f + 5e-6f, 0.5f, 0.5f, 1) == Color::grey());
    EXPECT_FALSE(Color(0.5f + 2e-5f, 0.5f, 0.5f, 1) == Color::grey());
    EXPECT_TRUE(Color(0, 0, 0, 0) == Color::clear());
    // Same RGB, so alpha counts in the comparison.
    EXPECT_FALSE(Color::black() == Color::clear());
}

TEST(ColorTest, BytesRoundTripAndClamp)
{
    for (int v : {0, 1, 127, 128, 200, 254, 255}) {
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(Color::fromColor32({b, b, b, b}).toColor32(), Color32(b, b, b, b)) << v;
    }
    // Out-of-range channels clamp, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(Color(1.7f, -0.2f, 0.5f, 1).toColor32(), Color32(255, 0, 128, 255));
    EXPECT_TRUE(Color::fromColor32({255, 0, 51, 255}) == Color(1, 0, 0.2f, 1));
}

TEST(ColorTest, LerpClampsAndTints)
{
    EXPECT_TRUE(Color::lerp(Color::black(), Color::white(), 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_TRUE(Color::lerp(Color::black(), Color::white(), 4.0f) == Color::white());
    // Alpha is extrapolated too: 0 + 2 * (1 - 0) = 2.
    EXPECT_TRUE(Color::lerpUnclamped(Color::clear(), Color::red(), 2.0f) == Color(2, 0, 0, 2));
    EXPECT_TRUE(Color::red() * Color::grey() == Color(0.5f, 0, 0, 1));
}

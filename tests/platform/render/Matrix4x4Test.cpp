/*
 * Checks the order of operations in a composed transform and the inverse of regular and singular
 * matrices.
 */
#include "platform/render/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves)
{
    const float h = 3.14159265f / 4.0f; // 90 degrees about y
    const Quaternion q{0.0f, std::sin(h), 0.0f, std::cos(h)};
    const Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, q, {2, 2, 2});
    // The trace is (1, 0, 0) to (2, 0, 0) to (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    const Vector3 p = m.multiplyPoint3x4({1, 0, 0});
    // x scaled to 2, turned to -z (a right turn about up sends +x to -z), then moved.
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 1.0f, 1e-5f);
    // A direction is scaled but not moved: with the translation, y would be 4.
    EXPECT_EQ(m.multiplyVector({0, 1, 0}).y, 2.0f);
}

TEST(Matrix4x4, InverseUndoesAndSingularGivesZero)
{
    // The perspective factor makes the bottom row matter, so an inverse written for plain
    // transforms would fail.
    const Matrix4x4 m = Matrix4x4::trs({5, -1, 2}, {0.1f, 0.7f, 0.1f, 0.7f}, {1, 3, 0.5f}) *
                        Matrix4x4::perspective(60, 1.5f, 0.3f, 100);
    const Matrix4x4 i = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(i.at(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
    // Zero scale on y makes the determinant zero; the inverse is then all zeros rather than the
    // result of dividing by it.
    const Matrix4x4 singular = Matrix4x4::scale({1, 0, 1}).inverse();
    for (float v : singular.m)
        EXPECT_EQ(v, 0.0f);
}

/*
 * Checks matrix building, inversion and projection by moving known points through them. Transforms
 * are compared with points worked out by hand, inverses by multiplying back to identity, and
 * projections by where the corners of the visible volume land. All of it assumes column vectors,
 * so the rightmost factor acts first.
 */
#include "platform/core/Matrix4x4.h"

#include "tests/platform/core/MathExpect.h"

using namespace engine;

namespace {

testing::AssertionResult nearIdentity(const Matrix4x4& a, float tolerance)
{
    const Matrix4x4 i = Matrix4x4::identity();
    for (int k = 0; k < 16; ++k)
        if (std::fabs(a.m[k] - i.m[k]) > tolerance)
            return testing::AssertionFailure() << "element " << k << " is " << a.m[k];
    return testing::AssertionSuccess();
}

} // namespace

TEST(Matrix4x4Test, TrsScalesThenRotatesThenMoves)
{
    const Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(0, 90, 0), {2, 2, 2});
    // Right scaled to 2, turned 90 degrees about up onto back, then moved.
    EXPECT_TRUE(near3(m.multiplyPoint3x4(Vector3::right()), {1, 2, 1}));
    EXPECT_TRUE(near3(m.multiplyPoint(Vector3::right()), {1, 2, 1}));
    // A direction takes the turn and scale but not the move: (1, 2, 1) less (1, 2, 3) is (0, 0,
    // -2).
    EXPECT_TRUE(near3(m.multiplyVector(Vector3::right()), {0, 0, -2}));
    // Column-major storage: the translation is the last column, elements 12..14.
    EXPECT_EQ(m.m[12], 1.0f);
    // at() takes row, then column, so (1, 3) is element 3 * 4 + 1 = 13, the y of the translation.
    EXPECT_EQ(m.at(1, 3), 2.0f);
    const Matrix4x4 composed =
        Matrix4x4::translate({1, 2, 3}) * Matrix4x4::rotate(Quaternion::euler(0, 90, 0)) * Matrix4x4::scale({2, 2, 2});
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(composed.m[k], m.m[k], 1e-6f) << k;
    EXPECT_EQ(Matrix4x4::scale({2, 3, 4}).transpose().transpose(), Matrix4x4::scale({2, 3, 4}));
    EXPECT_EQ(Matrix4x4::translate({5, 6, 7}).transpose().at(3, 1), 6.0f);
}

TEST(Matrix4x4Test, InverseUndoesEveryKindOfMatrix)
{
    const Matrix4x4 matrices[] = {
        Matrix4x4::trs({4, -2, 9}, Quaternion::euler(30, -70, 15), {0.5f, 2, 3}),
        Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000),
        Matrix4x4::lookAt({3, 4, 5}, {0, 1, 0}),
        Matrix4x4::ortho(-4, 6, -2, 3, 0.1f, 50),
        Matrix4x4::perspective(45, 1.5f, 1, 100) * Matrix4x4::lookAt({-3, 2, 8}, {1, 0, 0}),
    };
    // The negative z puts the point in front of the plain perspective's eye, where the divisor w
    // is 2, well away from zero.
    const Vector3 p{0.3f, -0.6f, -2.0f};
    for (const Matrix4x4& m : matrices) {
        EXPECT_TRUE(nearIdentity(m * m.inverse(), 1e-4f));
        EXPECT_TRUE(nearIdentity(m.inverse() * m, 1e-4f));
        // multiplyPoint divides by w, so the round trip also tests the projective matrices; the
        // looser tolerance allows for that division.
        EXPECT_TRUE(near3(m.inverse().multiplyPoint(m.multiplyPoint(p)), p, 1e-3f));
    }
    EXPECT_NEAR(Matrix4x4::scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);
    const Matrix4x4 flat = Matrix4x4::scale({1, 0, 1});
    EXPECT_EQ(flat.determinant(), 0.0f);
    // A flattened axis cannot be undone, and the inverse is then exactly the zero matrix rather
    // than infinities.
    EXPECT_EQ(flat.inverse(), Matrix4x4::zero());
}

TEST(Matrix4x4Test, ProjectionsAndViewFollowOpenGLClipSpace)
{
    const float n = 0.5f;
    const Matrix4x4 p = Matrix4x4::perspective(90, 2, n, 100);
    EXPECT_TRUE(near3(p.multiplyPoint({0, 0, -n}), {0, 0, -1}));
    EXPECT_TRUE(near3(p.multiplyPoint({0, 0, -100}), {0, 0, 1}, 1e-3f));
    // At 90 degrees the half height at distance n is n, and the aspect of 2 makes the half width
    // 2n, so this is the near plane's top right corner.
    EXPECT_TRUE(near3(p.multiplyPoint({2 * n, n, -n}), {1, 1, -1}));

    const Matrix4x4 o = Matrix4x4::ortho(-4, 6, -2, 3, 1, 11);
    EXPECT_TRUE(near3(o.multiplyPoint({-4, -2, -1}), {-1, -1, -1}));
    EXPECT_TRUE(near3(o.multiplyPoint({6, 3, -11}), {1, 1, 1}));

    // The camera looks along world +z; in eye space what it sees lies at negative z, its right at positive x.
    const Matrix4x4 v = Matrix4x4::lookAt({0, 0, -10}, Vector3::zero());
    // The origin lies 10 units ahead of the camera, hence z = -10.
    EXPECT_TRUE(near3(v.multiplyPoint3x4(Vector3::zero()), {0, 0, -10}));
    EXPECT_TRUE(near3(v.multiplyPoint3x4(Vector3::right()), {1, 0, -10}));
    const Matrix4x4 side = Matrix4x4::lookAt({10, 0, 0}, Vector3::zero());
    // Looking along -x with y up, the camera has world +z on its right, so z = 1 becomes x = 1.
    EXPECT_TRUE(near3(side.multiplyPoint3x4({0, 1, 1}), {1, 1, -10}));
}

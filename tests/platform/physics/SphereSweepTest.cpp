/*
 * Sweeps a sphere of radius 1 against a single triangle and compares the outcome, the fraction of
 * the motion covered, the contact point and the normal with values worked out by hand. The
 * fraction passed to against is both input and output: it holds the best hit so far and is lowered
 * by a nearer one.
 */
#include "platform/physics/SphereSweep.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One triangle lying at y = 0 and facing up: (0,0,0), (0,0,4), (4,0,0).
const btVector3 Ground[3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}};

// The fraction is a share of motion, and stays at its starting value of 1 without a hit. Point and
// normal are compared for hits only.
struct Case
{
    const char* name;
    btVector3 from;
    btVector3 motion;
    SphereSweep::Result result;
    float fraction;
    btVector3 point;
    btVector3 normal;
};

} // namespace

TEST(SphereSweepTest, MeetsFacesEdgesAndCornersFromTheFrontOnly)
{
    using R = SphereSweep::Result;
    // The corner is met when the centre is one radius away, at (-0.7071, 0, -0.7071). From -3 that
    // is 2.2929 of 10, or 0.3 - 0.1 * diagonal.
    const float diagonal = 0.70710678f;
    const Case cases[] = {
        {"face", {1, 3, 1}, {0, -10, 0}, R::Hit, 0.2f, {1, 0, 1}, {0, 1, 0}},
        {"edge along x", {2, 0.6f, -2}, {0, 0, 10}, R::Hit, 0.12f, {2, 0, 0}, {0, 0.6f, -0.8f}},
        {"corner", {-3, 0, -3}, {10, 0, 10}, R::Hit, 0.3f - 0.1f * diagonal, {0, 0, 0}, {-diagonal, 0, -diagonal}},
        {"from below", {1, -3, 1}, {0, 10, 0}, R::Miss, 1.0f, {}, {}},
        {"moving away", {1, 3, 1}, {0, 10, 0}, R::Miss, 1.0f, {}, {}},
        {"passing beside", {6, 3, 6}, {0, -10, 0}, R::Miss, 1.0f, {}, {}},
        {"touching at the start", {1, 0.5f, 1}, {0, -10, 0}, R::StartsTouching, 1.0f, {}, {}},
        {"touching an edge at the start", {-0.5f, 0.5f, 1}, {0, -10, 0}, R::StartsTouching, 1.0f, {}, {}},
    };
    for (const Case& c : cases) {
        // In the edge case the centre is 0.6 above the edge, so contact comes at sqrt(1 - 0.36) =
        // 0.8 before it: from z = -2 to -0.8 is 1.2 of 10, or 0.12.
        SphereSweep sweep{c.from, c.motion, 1.0f};
        float fraction = 1.0f;
        btVector3 point(0, 0, 0);
        btVector3 normal(0, 0, 0);
        ASSERT_EQ(sweep.against(Ground, fraction, point, normal), c.result) << c.name;
        EXPECT_NEAR(fraction, c.fraction, 1e-5f) << c.name;
        if (c.result != R::Hit)
            continue;
        EXPECT_NEAR((point - c.point).length(), 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR((normal - c.normal).length(), 0.0f, 1e-4f) << c.name;
    }
}

TEST(SphereSweepTest, AHitFartherThanTheBestSoFarIsNotTaken)
{
    SphereSweep sweep{{1, 3, 1}, {0, -10, 0}, 1.0f};
    // The face would be met at 0.2, beyond this limit, so the result is a miss and the best
    // fraction stays as it was.
    float fraction = 0.1f;
    btVector3 point(0, 0, 0);
    btVector3 normal(0, 0, 0);
    EXPECT_EQ(sweep.against(Ground, fraction, point, normal), SphereSweep::Result::Miss);
    EXPECT_EQ(fraction, 0.1f);
}

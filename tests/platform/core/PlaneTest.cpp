/*
 * Checks planes built from a normal and a point or from three points, and the rays cast against
 * the first.
 */
#include "platform/core/Plane.h"

#include "tests/platform/core/MathExpect.h"

using namespace engine;

TEST(PlaneTest, SidesClosestPointsAndRaycasts)
{
    const Plane ground(Vector3::up(), Vector3{0, 2, 0});
    EXPECT_NEAR(ground.distance, -2.0f, 1e-6f);
    float enter = 0.0f;
    // From y = 10 down to y = 2 is 8 units; the direction of length 2 would give 4 if it were not
    // normalised.
    EXPECT_TRUE(ground.raycast(Ray({0, 10, 0}, {0, -2, 0}), enter));
    EXPECT_NEAR(enter, 8.0f, 1e-5f);
    // A miss still writes enter: -8 with the plane behind the ray, 0 when the ray runs parallel.
    EXPECT_FALSE(ground.raycast(Ray({0, 10, 0}, Vector3::up()), enter));
    EXPECT_NEAR(enter, -8.0f, 1e-5f);
    EXPECT_FALSE(ground.raycast(Ray({0, 10, 0}, Vector3::right()), enter));
    EXPECT_EQ(enter, 0.0f);
    EXPECT_TRUE(ground.getSide({0, 3, 0}));
    EXPECT_FALSE(ground.getSide({0, 1, 0}));
    EXPECT_TRUE(near3(ground.closestPoint({4, 7, -1}), {4, 2, -1}));

    // b - a runs along +z and c - a along +x: cross(+z, +x) is +y.
    const Plane tri = Plane::fromThreePoints({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_TRUE(near3(tri.normal, Vector3::up()));
    EXPECT_NEAR(tri.getDistanceToPoint({5, 4, 5}), 3.0f, 1e-5f);
    EXPECT_TRUE(near3(Ray({1, 1, 1}, {0, 0, 5}).getPoint(2), {1, 1, 3}));
}

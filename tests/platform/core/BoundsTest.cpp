/*
 * Checks axis-aligned box growth, containment, closest points, overlap and ray entry against
 * results worked out by hand.
 */
#include "platform/core/Bounds.h"

#include "tests/platform/core/MathExpect.h"

using namespace engine;

TEST(BoundsTest, BoxGrowsContainsAndFindsClosestPoints)
{
    // The second argument is the full size, so this box runs from -1 to 1 on each axis.
    Bounds b(Vector3::zero(), {2, 2, 2});
    EXPECT_TRUE(b.contains({1, -1, 1})); // faces count
    EXPECT_FALSE(b.contains({1.01f, 0, 0}));
    b.encapsulate(Vector3{3, 0, 0});
    EXPECT_TRUE(near3(b.min(), {-1, -1, -1}));
    EXPECT_TRUE(near3(b.max(), {3, 1, 1}));
    EXPECT_TRUE(near3(b.center, {1, 0, 0}));
    b.encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_TRUE(near3(b.max(), {3, 5.5f, 1}));
    EXPECT_TRUE(near3(b.closestPoint({10, 0, -10}), {3, 0, -1}));
    EXPECT_TRUE(near3(b.closestPoint({0, 0, 0}), {0, 0, 0}));
    // The box now ends at x = 3, so the gap is 2 and its square 4.
    EXPECT_NEAR(b.sqrDistance({5, 0, 0}), 4.0f, 1e-5f);
    EXPECT_TRUE(b.intersects(Bounds({4, 0, 0}, {2, 2, 2}))); // touching
    EXPECT_FALSE(b.intersects(Bounds({4.1f, 0, 0}, {2, 2, 2})));
}

TEST(BoundsTest, RaysEnterBoxes)
{
    const Bounds box({0, 0, 5}, {2, 2, 2});
    // A hit's distance is in world units along the ray: the slanted one enters at (-1, 0, 4), 2
    // across and 2 forward, so sqrt(8). For a miss the distance is not checked.
    const struct
    {
        Ray ray;
        bool hit;
        float distance;
    } cases[] = {
        {Ray(Vector3::zero(), Vector3::forward()), true, 4.0f},
        {Ray({0, 0, 5}, Vector3::forward()), true, 0.0f},  // starts inside
        {Ray(Vector3::zero(), Vector3::back()), false, 0}, // box behind
        {Ray({2, 0, 0}, Vector3::forward()), false, 0},    // parallel, outside the slab
        {Ray({-3, 0, 2}, {3, 0, 3}), true, std::sqrt(8.0f)},
    };
    for (const auto& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(box.intersectRay(c.ray, distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-5f);
        }
    }
}

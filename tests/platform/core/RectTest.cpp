/*
 * Checks that a rectangle includes its low edges but not its high ones, and that overlap needs
 * shared area.
 */
#include "platform/core/Rect.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RectTest, ContainsItsLowEdgesOnlyAndOverlapsByArea)
{
    // The arguments are position then size, so the rectangle runs from (10, 20) to (40, 60).
    const Rect r(10, 20, 30, 40);
    const struct
    {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39.99f, 59.99f}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.99f, 30}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_EQ(r.max(), Vector2(40, 60));
    EXPECT_TRUE(r.overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.overlaps(Rect(40, 20, 5, 5))); // touching edges only
    EXPECT_EQ(Rect::minMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
}

/*
 * Checks a panel animation started and stopped by method name: the panel slides in from 3000 units
 * to the right, then pulses in size until it is told to stop.
 */
#include "scenes/TestAnimation.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TestAnimationTest, APanelFliesInThenBreathesUntilStopped)
{
    Runtime runtime;
    HeadlessRunner runner{0.05f};
    GameObject* panel = GameObject::create("Panel");
    panel->transform()->setPosition({12.0f, 5.0f, 0.0f});
    auto* animation = panel->addComponent<TestAnimation>();
    ASSERT_TRUE(CallRegistry::call(*animation, "MoveInAnimation"));
    EXPECT_EQ(panel->transform()->position().x, 3012.0f);
    runner.runFrames(5);
    // Five frames are 0.25 s of a 0.75 s slide, a third of the way at even speed, so x is about 12
    // + 2000 = 2012.
    EXPECT_NEAR(panel->transform()->position().x, 12.0f + 3000.0f * (1.0f - 0.25f / 0.75f), 1.0f);
    runner.runFrames(10);
    EXPECT_EQ(panel->transform()->position().x, 12.0f);
    EXPECT_EQ(panel->transform()->position().y, 5.0f);

    // Then it shrinks to 0.8 and grows back every half second, for ever.
    float smallest = 1.0f, largest = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        runner.runFrames(1);
        smallest = std::min(smallest, panel->transform()->localScale().x);
        largest = std::max(largest, panel->transform()->localScale().x);
    }
    EXPECT_NEAR(smallest, 0.8f, 0.02f);
    EXPECT_NEAR(largest, 1.0f, 0.02f);
    ASSERT_TRUE(CallRegistry::call(*animation, "StopAnimation"));
    runner.runFrames(3);
    // Stopping leaves the panel at exactly 0.8, the small end of the pulse, and not at full size.
    EXPECT_EQ(panel->transform()->localScale().x, 0.8f);
}

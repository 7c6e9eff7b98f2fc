/*
 * Checks a component that hides its listed items when its object becomes active, then reveals them
 * one by one about three seconds apart. The board is activated mid-run and stepped in 0.1 s frames
 * while the test notes when each item first turns active.
 */
#include "scenes/EnableInTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(EnableInTimeTest, ItemsAppearOneByOneAndASecondShowingRevealsOnlyTheRest)
{
    Runtime runtime;
    HeadlessRunner runner{0.1f};
    GameObject* board = GameObject::create("Board");
    std::vector<GameObject*> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(GameObject::create("Item" + std::to_string(i)));
    // The board is off before the component and its list are added, so the list is complete at the
    // first activation.
    board->setActive(false);
    auto* reveal = board->addComponent<EnableInTime>();
    for (GameObject* item : items)
        reveal->ItemsToEnable.emplace_back(item);

    runner.runFrames(5);
    board->setActive(true);
    const float shownAt = Time::gameTime();
    for (GameObject* item : items)
        EXPECT_FALSE(item->activeSelf());
    // The first a little over 3 s later, the third a little over 9 s later.
    float appeared[3] = {-1.0f, -1.0f, -1.0f};
    // 120 frames of 0.1 s make 12 s, enough to pass the third item's upper limit of 9.35 s.
    for (int frame = 0; frame < 120; ++frame) {
        runner.runFrames(1);
        for (int i = 0; i < 3; ++i)
            if (appeared[i] < 0.0f && items[static_cast<std::size_t>(i)]->activeSelf())
                appeared[i] = Time::gameTime() - shownAt;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(appeared[i], 3.0f * static_cast<float>(i + 1)) << i;
        EXPECT_LT(appeared[i], 3.0f * static_cast<float>(i + 1) + 0.35f) << i;
    }

    // Shown again: everything hides, and nothing comes back, every item having been shown once.
    board->setActive(false);
    board->setActive(true);
    runner.runSeconds(10.0f);
    for (GameObject* item : items)
        EXPECT_FALSE(item->activeSelf());
}

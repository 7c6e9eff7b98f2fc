/*
 * Spins two tilted objects for one second of simulated time and compares where they end with the
 * tilt combined with the expected turn.
 */
#include "scenes/Rotate.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RotateTest, SpinnersTurnAboutTheirOwnAxesByDegreesASecond)
{
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    // Tilted, so turning about its own axes differs from turning about the world's.
    const Quaternion tilt = Quaternion::euler(0.0f, 0.0f, 30.0f);
    GameObject* fan = GameObject::create("Fan");
    fan->transform()->setRotation(tilt);
    fan->addComponent<rotate>()->axis = {0.0f, 45.0f, 0.0f};
    GameObject* sign = GameObject::create("Sign");
    sign->transform()->setRotation(tilt);
    sign->addComponent<Rotate>();

    runner.runSeconds(1.0f);
    // With tilt on the left, the turn happens in the object's own frame; the other order would
    // turn about the world's axes.
    EXPECT_LT(Quaternion::angle(fan->transform()->rotation(), tilt * Quaternion::euler(0.0f, 45.0f, 0.0f)), 0.05f);
    // The sign sets no axis, so this pins the default: 10 degrees a second about y.
    EXPECT_LT(Quaternion::angle(sign->transform()->rotation(), tilt * Quaternion::euler(0.0f, 10.0f, 0.0f)), 0.05f);
}

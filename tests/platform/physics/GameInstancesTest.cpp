/*
 * Checks that each Runtime has a physics world and settings of its own, and that the static
 * Physics calls act on whichever runtime is current. A newly built runtime becomes current, and a
 * Scope switches to another one for a block.
 */
#include "PhysicsScene.h"

#include <memory>

using namespace engine;

namespace {

// A ball dropped from 10 m in a game of its own.
struct Game
{
    // Declared first so that it exists before the constructor body creates the ball in it.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* ball = nullptr;

    Game()
    {
        ball = GameObject::create("Ball");
        ball->transform()->setPosition({0.0f, 10.0f, 0.0f});
        ball->addComponent<SphereCollider>()->setRadius(0.5f);
        ball->addComponent<RigidBody>();
    }
    float height() const { return ball->transform()->position().y; }
};

} // namespace

TEST(GameInstancesTest, AFreshRuntimeStartsWithTheDefaultWorld)
{
    {
        Runtime runtime;
        Physics::setGravity({0.0f, 5.0f, 0.0f});
        Physics::ignoreLayerCollision(8, 9);
        Physics::setQueriesHitTriggers(false);
        GameObject::create("Rock")->addComponent<BoxCollider>();
    }
    Runtime runtime;
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -9.81f, 0.0f));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_FALSE(Physics::raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), 10.0f)) << "the last game's rock is gone";
}

TEST(GameInstancesTest, TwoGamesInOneProcessStepTheirOwnWorlds)
{
    auto falling = std::make_unique<Game>();
    auto floating = std::make_unique<Game>();
    Physics::setGravity(Vector3::zero()); // the second game is current
    for (int i = 0; i < 25; ++i) {
        falling->runtime.step(0.02f);
        floating->runtime.step(0.02f);
    }
    // Half a second of fall covers 0.5 * 9.81 * 0.25 = 1.23 m; the tolerance takes up the error of
    // moving in discrete steps.
    EXPECT_NEAR(falling->height(), 10.0f - 0.5f * 9.81f * 0.5f * 0.5f, 0.1f);
    EXPECT_EQ(floating->height(), 10.0f);

    {
        const Runtime::Scope scope(falling->runtime);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0.0f, 20.0f, 0.0f}, Vector3::down(), hit));
        EXPECT_EQ(hit.gameObject(), falling->ball) << "a query sees only its own game";
        EXPECT_EQ(Physics::gravity().y, -9.81f);
    }
    // Ending one game leaves the other running.
    falling.reset();
    floating->ball->getComponent<RigidBody>()->setVelocity({0.0f, 1.0f, 0.0f});
    // With no gravity in this game, ten frames at 1 m/s raise the ball by 0.2 m.
    floating->runner.runFrames(10);
    EXPECT_NEAR(floating->height(), 10.2f, 0.01f);
}

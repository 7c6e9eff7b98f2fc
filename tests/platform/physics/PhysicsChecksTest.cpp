#include "PhysicsScene.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Steps the world again from where it must not: inside a contact callback of a step, or inside a frame.
class Restepper : public Component
{
public:
    bool onContact = false;
    bool onFrame = false;
    int contacts = 0;

    void onCollisionEnter(const Collision&) override
    {
        ++contacts;
        if (onContact)
            Physics::simulate(0.02f);
    }
    void onUpdate() override
    {
        if (onFrame)
            Physics::simulate(0.02f);
    }
};

// A ball resting on a floor, so its first step touches.
Restepper* ballOnFloor()
{
    GameObject* floor = GameObject::create("Floor");
    floor->transform()->setPosition({0.0f, -0.5f, 0.0f});
    floor->addComponent<BoxCollider>()->setSize({20.0f, 1.0f, 20.0f});
    GameObject* ball = GameObject::create("Ball");
    ball->transform()->setPosition({0.0f, 0.49f, 0.0f});
    ball->addComponent<SphereCollider>()->setRadius(0.5f);
    ball->addComponent<RigidBody>();
    return ball->addComponent<Restepper>();
}

struct Misuse
{
    std::string what;
    std::function<bool()> run;
};

} // namespace

// Checked builds stop at the fault; a release build skips a step inside a step (its contacts are being handed out)
// and goes on.
TEST(PhysicsChecksTest, SteppingTheWorldFromInsideAStepOrAFrameIsCaught)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<Misuse> misuses = {
        {"the physics world stepped from inside its own step",
         [] {
             Runtime game;
             LogCapture log;
             Restepper* ball = ballOnFloor();
             ball->onContact = true;
             for (int i = 0; i < 5 && ball->contacts == 0; ++i)
                 Physics::simulate(0.02f);
             return ball->contacts == 1 && log.contains("a step asked for inside a step is skipped");
         }},
        {"Physics::simulate inside a frame",
         [] {
             Runtime game;
             HeadlessRunner runner{0.02f};
             ballOnFloor()->onFrame = true;
             runner.runFrames(2);
             return true;
         }},
    };
    for (const Misuse& misuse : misuses) {
        if constexpr (checksOn())
            EXPECT_DEATH(misuse.run(), "Check failed: " + misuse.what) << misuse.what;
        else
            EXPECT_TRUE(misuse.run()) << misuse.what;
    }
}

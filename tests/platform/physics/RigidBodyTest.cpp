/*
 * Checks how rigid bodies respond to forces, constraints, sleep, settings and bad input by
 * stepping a small world and reading back velocities and transforms. Most tests follow one path:
 * build a body, change it through its setters or add forces, run steps, then compare with a value
 * worked out from mass and step length. Forces are held until a step uses them, while velocities
 * set directly can be read straight away. Step is 0.02 s, and steps(1) runs one frame of that
 * length.
 */
#include "PhysicsScene.h"

#include "platform/core/Log.h"

#include <cmath>
#include <limits>

using namespace engine;

namespace {

// Adds a force once per frame from per-frame code, as the winch does.
class FramePusher : public Component
{
public:
    // Must be set before the first frame, since onUpdate dereferences it without a check.
    RigidBody* target = nullptr;
    Vector3 force;
    void onUpdate() override { target->addForce(force); }
};

} // namespace

TEST_F(PhysicsScene, ABoxFallsAndRestsOnTheFloor)
{
    floor();
    GameObject* crate = box("Crate", {0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* rb = body(crate, 10.0f);
    // Three seconds in all. The fall of 2.5 takes about sqrt(2 * 2.5 / 9.81) = 0.71 s, and the
    // rest lets the crate settle.
    steps(150);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(crate->transform()->up().y, 1.0f, 1e-3f);
}

TEST_F(PhysicsScene, AnOffsetCentreOfMassTipsTheBodyTowardsIt)
{
    floor();
    // A tall thin block standing on end, its mass moved high up past its +x edge: it falls towards +x.
    GameObject* block = box("Block", {0.0f, 1.0f, 0.0f}, {0.4f, 2.0f, 0.4f});
    RigidBody* rb = body(block, 5.0f);
    // In the object's own space: 0.3 lies 0.1 beyond the block's half width of 0.2, so gravity
    // acts outside its base and turns it over the edge.
    const Vector3 centre{0.3f, 0.8f, 0.0f};
    rb->setCenterOfMass(centre);
    EXPECT_EQ(rb->centerOfMass(), centre);
    steps(1);
    // The centre of mass is where the physics turns the body, not where the object is. Moving it
    // must not shift the transform by that offset.
    EXPECT_NEAR(block->transform()->position().y, 1.0f, 0.01f) << "the pose stays the object's";
    steps(100);
    // Compared after the tumble, when a rotation left out of the conversion between the two poses
    // would show.
    EXPECT_LT(Vector3::distance(rb->worldCenterOfMass(), block->transform()->transformPoint(centre)), 1e-4f);
    EXPECT_GT(block->transform()->position().x, 0.3f);
    // The up vector's y is the cosine of the tilt, so a value below 0.5 means more than 60
    // degrees.
    EXPECT_LT(block->transform()->up().y, 0.5f);
}

TEST_F(PhysicsScene, PointVelocityAddsSpinAboutTheCentreOfMass)
{
    GameObject* wheel = sphere("Wheel", {1.0f, 2.0f, 3.0f}, 0.5f);
    RigidBody* rb = body(wheel);
    rb->setUseGravity(false);
    // Puts the centre of mass at (1, 2.5, 3) in the world, half a unit above the object's
    // position.
    rb->setCenterOfMass({0.0f, 0.5f, 0.0f});
    rb->setVelocity({1.0f, 0.0f, 0.0f});
    rb->setAngularVelocity({0.0f, 0.0f, 2.0f});
    // r = p - centre = (1, 0, 0); w x r = (0, 2, 0).
    const Vector3 v = rb->getPointVelocity({2.0f, 2.5f, 3.0f});
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 2.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    // The offset is measured from the object's position, not from its centre of mass: (2, 2.5, 3)
    // - (1, 2, 3) = (1, 0.5, 0), the same point as before.
    EXPECT_EQ(rb->getRelativePointVelocity({1.0f, 0.5f, 0.0f}), v);
}

TEST_F(PhysicsScene, ForcesWaitForTheNextStepAndActOnlyInIt)
{
    GameObject* puck = sphere("Puck", {0.0f, 10.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(puck, 2.0f);
    rb->setUseGravity(false);
    rb->setAngularDrag(0.0f);

    struct Case
    {
        ForceMode mode;
        // With a step of 0.02 s the four modes give 0.04, 0.08, 2 and 4. Force and Impulse divide
        // by the mass; Force and Acceleration scale with the step.
        float expectedSpeed;
    };
    // 4 N or units on 2 kg over one 0.02 s step.
    const Case cases[] = {{ForceMode::Force, 4.0f / 2.0f * Step},
                          {ForceMode::Acceleration, 4.0f * Step},
                          {ForceMode::Impulse, 4.0f / 2.0f},
                          {ForceMode::VelocityChange, 4.0f}};
    for (const Case& c : cases) {
        // Starts each case from rest, because the speed left by the previous mode would otherwise
        // be added to the next.
        rb->setVelocity(Vector3::zero());
        rb->addForce({4.0f, 0.0f, 0.0f}, c.mode);
        EXPECT_EQ(rb->velocity(), Vector3::zero()) << "nothing moves before the world steps";
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        // A second step with no new force must leave the speed alone; if the force were kept, it
        // would double.
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << "cleared after the step";
    }
}

TEST_F(PhysicsScene, AForceAddedEveryFrameActsOncePerStepWhateverTheFrameRate)
{
    // Five frames of 0.004 s add up to one 0.02 s step. The expected speed is 4 pushes * 10 N *
    // 0.02 s / 1 kg = 0.8; the push made in the fifth frame comes after the step and waits for the
    // next one.
    GameObject* puck = sphere("Puck", {0.0f, 10.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(puck, 1.0f);
    rb->setUseGravity(false);
    auto* pusher = GameObject::create("Pusher")->addComponent<FramePusher>();
    pusher->target = rb;
    pusher->force = {10.0f, 0.0f, 0.0f};
    // Four frames of 0.004 s make no step; the fifth reaches the step before its per-frame work, so the step carries
    // the four pushes made so far, each for the whole step.
    runner.setFrameTime(0.004f);
    runner.runFrames(4);
    EXPECT_EQ(rb->velocity().x, 0.0f);
    runner.runFrames(1);
    EXPECT_NEAR(rb->velocity().x, 4.0f * 10.0f * Step, 1e-4f);
}

TEST_F(PhysicsScene, ForceAtAPointAlsoTurnsTheBody)
{
    GameObject* plank = box("Plank", {0.0f, 5.0f, 0.0f}, {2.0f, 0.2f, 0.2f});
    RigidBody* rb = body(plank, 1.0f);
    rb->setUseGravity(false);
    // The point is one unit along +x from the centre, so the turning impulse is (1, 0, 0) x (0,
    // 10, 0) = (0, 0, 10). The linear change stays 10 / 1, as if the push had gone through the
    // centre.
    rb->addForceAtPosition({0.0f, 10.0f, 0.0f}, {1.0f, 5.0f, 0.0f}, ForceMode::Impulse);
    steps(1);
    EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-3f);
    EXPECT_GT(rb->angularVelocity().z, 1.0f) << "pushing up at +x turns it about +z";
}

TEST_F(PhysicsScene, NumbersThatAreNotFiniteAreRefused)
{
    GameObject* puck = sphere("Puck", {0.0f, 10.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(puck);
    rb->setVelocity({1.0f, 0.0f, 0.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Captures from here on, so that the count covers the six refused calls below, one error for
    // each.
    LogCapture log;
    rb->addForce({nan, 0.0f, 0.0f});
    rb->addForceAtPosition({0.0f, 1.0f, 0.0f}, {inf, 0.0f, 0.0f});
    rb->setVelocity({0.0f, inf, 0.0f});
    rb->setPosition({nan, nan, nan});
    rb->setMass(nan);
    puck->getComponent<SphereCollider>()->setRadius(inf);
    EXPECT_EQ(log.count(LogLevel::Error), 6);
    // The step shows that nothing refused was stored for later: the body keeps its earlier
    // velocity of 1 and its mass.
    steps(1);
    EXPECT_TRUE(std::isfinite(puck->transform()->position().x));
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(rb->mass(), 1.0f);
}

TEST_F(PhysicsScene, FreezeFlagsHoldAxes)
{
    floor();
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* rb = body(crate);
    rb->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    // Pushes equally along x and z, so the free axis shows that the impulse really arrived while
    // the frozen one stays put.
    rb->addForce({100.0f, 0.0f, 100.0f}, ForceMode::Impulse);
    rb->addTorque({0.0f, 50.0f, 0.0f}, ForceMode::Impulse);
    steps(5);
    // Compared exactly: a frozen axis must not drift, not even by a rounding error.
    EXPECT_EQ(crate->transform()->position().x, 0.0f);
    EXPECT_GT(crate->transform()->position().z, 0.5f);
    EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
}

TEST_F(PhysicsScene, KinematicBodiesMoveWhereTheyAreSentAndPushOthers)
{
    floor();
    GameObject* pusher = box("Pusher", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* rb = body(pusher);
    rb->setKinematic(true);
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    body(crate);
    for (int i = 1; i <= 50; ++i) {
        // One target per step, each 0.04 further on, which makes a speed of 2. After 50 steps the
        // pusher's centre is at -2 + 50 * 0.04 = 0.
        rb->movePosition({-2.0f + 0.04f * static_cast<float>(i), 0.5f, 0.0f});
        steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.0f, 1e-4f);
    // The pusher's front face ends at 0.5 and the crate is half a unit deep on each side, so its
    // centre must be near 1 or beyond.
    EXPECT_GT(crate->transform()->position().x, 0.9f);
}

TEST_F(PhysicsScene, SleepingAndWaking)
{
    GameObject* puck = sphere("Puck", {0.0f, 10.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(puck);
    steps(1);
    rb->sleep();
    EXPECT_TRUE(rb->isSleeping());
    steps(10);
    // The transform must agree with the body before its height is used as the reference for the
    // exact comparison below.
    EXPECT_EQ(puck->transform()->position().y, rb->position().y);
    const float y = puck->transform()->position().y;
    steps(1);
    EXPECT_EQ(puck->transform()->position().y, y) << "asleep, gravity does nothing";
    // Less than the body's weight of about 9.81 N, so it only wakes the body: once awake, the puck
    // falls on in spite of the upward push.
    rb->addForce({0.0f, 1.0f, 0.0f});
    steps(1);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_LT(puck->transform()->position().y, y);
}

TEST_F(PhysicsScene, SettingsTakeEffectInTheNextStep)
{
    GameObject* puck = sphere("Puck", {0.0f, 10.0f, 0.0f}, 0.5f);
    RigidBody* rb = body(puck);
    rb->setAngularDrag(0.0f);
    Physics::setGravity({0.0f, 0.0f, 5.0f});
    steps(1);
    EXPECT_NEAR(rb->velocity().z, 5.0f * Step, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
    Physics::setGravity({0.0f, -9.81f, 0.0f});

    // The clock has to take the new step as well as the physics; otherwise frames would be cut
    // into steps of a different length from those simulated.
    Physics::setFixedStep(0.01f);
    EXPECT_EQ(runtime.time().fixedStep, 0.01f);
    steps(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f) << "two 0.01 s steps in the 0.02 s frame";
    // Back to one step per frame, which the drag calculation below relies on.
    Physics::setFixedStep(Step);

    // Drag slows a body by 1 / (1 + drag * step) per step.
    rb->setUseGravity(false);
    rb->setVelocity({0.0f, 0.0f, 10.0f});
    rb->setDrag(5.0f);
    steps(1);
    // 10 / (1 + 5 * 0.02) = 10 / 1.1, about 9.09.
    EXPECT_NEAR(rb->velocity().z, 10.0f / (1.0f + 5.0f * Step), 1e-3f);
}

TEST_F(PhysicsScene, MovingAFixedColliderIntoASleepingBodyWakesIt)
{
    floor();
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    RigidBody* rb = body(crate);
    GameObject* gate = box("Gate", {5.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 3.0f});
    // Four seconds at rest let the crate fall asleep by itself; the assertion makes sure that the
    // wake-up is really tested.
    steps(200);
    ASSERT_TRUE(rb->isSleeping());
    // The gate's left face comes to 0.8 - 0.5 = 0.3, which is 0.2 inside the crate's right side at
    // 0.5. Nothing touches the crate's body directly, so the moved collider itself has to wake it.
    gate->transform()->setPosition({0.8f, 0.5f, 0.0f});
    steps(20);
    EXPECT_LT(crate->transform()->position().x, -0.15f) << "pushed out of the gate";
}

TEST_F(PhysicsScene, ATransformThatIsNotFiniteNeverReachesTheWorld)
{
    floor();
    GameObject* crate = box("Crate", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    body(crate);
    GameObject* post = box("Post", {3.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    // Gives both objects a good pose in the world first, so there is one to fall back on.
    steps(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    crate->transform()->setPosition({nan, 0.5f, 0.0f});
    post->transform()->setPosition({3.0f, nan, 0.0f});
    steps(3);
    EXPECT_EQ(log.count(LogLevel::Error), 2) << "one line each, not one a step";
    EXPECT_NEAR(crate->transform()->position().x, 0.0f, 1e-3f) << "the body keeps its last good pose";
    RaycastHit hit;
    // The post has no body, yet its collider must also stay at its last good place, with its top
    // at 0.5 + 0.5 = 1.
    ASSERT_TRUE(Physics::raycast({3.0f, 5.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject(), post);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

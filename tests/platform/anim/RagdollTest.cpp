/*
 * Drops a small ragdoll onto a floor and follows it from the animated pose to physics bodies and
 * back. Enabling creates the bodies from the pose, the runner steps the physics, and readPose
 * turns the result into bone rotations and positions again. Disabling must then destroy the
 * bodies.
 */
#include "platform/anim/Ragdoll.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RagdollTest, FallsOntoTheFloorAndLetsGoOfItsBodies)
{
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    GameObject* floor = GameObject::create("Floor");
    // The box is one unit high and centred at -0.5, so its top lies at y = 0.
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({50, 1, 50});

    Skeleton skeleton;
    const int hips = skeleton.addBone("Hips", -1, Vector3(0, 1.0f, 0));
    const int chest = skeleton.addBone("Chest", hips, Vector3(0, 0.4f, 0));
    const int head = skeleton.addBone("Head", chest, Vector3(0, 0.3f, 0));
    const int knee = skeleton.addBone("Knee", hips, Vector3(0, -0.5f, 0));
    const int foot = skeleton.addBone("Foot", knee, Vector3(0, -0.45f, 0));
    // The first bone of a segment gets the body; Head and Foot appear just as far ends and get
    // none.
    const std::vector<RagdollSegment> segments = {
        {hips, chest, 0.12f, 15.0f}, {chest, head, 0.12f, 15.0f}, {knee, foot, 0.07f, 6.0f}};

    Pose pose = skeleton.restPose();
    const Vector3 root(0, 1.5f, 0);
    Ragdoll ragdoll;
    ragdoll.enable(skeleton, pose, root, Quaternion::identity(), segments, Vector3(2, 0, 0));
    ASSERT_TRUE(ragdoll.active());
    ASSERT_NE(ragdoll.body(chest), nullptr);
    EXPECT_EQ(ragdoll.body(head), nullptr) << "a bone without a segment has no body";
    // Root 1.5, hips 1.0 and chest 0.4 add up to 2.9.
    EXPECT_NEAR(ragdoll.body(chest)->position().y, 2.9f, 1e-4f) << "bodies start at the animated pose";

    // 150 frames of 0.02 s make three seconds, enough to fall and settle.
    runner.runFrames(150);
    // The pose is read relative to the root, so toWorld below must use the same root to give true
    // world heights.
    ragdoll.readPose(skeleton, pose, root, Quaternion::identity());
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    skeleton.toWorld(pose, root, Quaternion::identity(), wp, wr);
    EXPECT_LT(wp[static_cast<std::size_t>(hips)].y, 0.5f) << "the figure lies on the floor";
    EXPECT_GT(wp[static_cast<std::size_t>(hips)].y, 0.0f) << "and not through it";
    EXPECT_GT(wp[static_cast<std::size_t>(hips)].x, 0.2f) << "carried on by its starting push";
    EXPECT_NEAR(Vector3::distance(wp[static_cast<std::size_t>(hips)], wp[static_cast<std::size_t>(chest)]), 0.4f, 0.05f)
        << "the joint holds the chest on the hips";

    GameObject* chestObject = ragdoll.body(chest)->gameObject();
    // The handle turns empty once its object is destroyed, so it can be tested after disable
    // without touching a dead pointer.
    Ref<GameObject> watch(chestObject);
    ragdoll.disable();
    EXPECT_FALSE(ragdoll.active());
    EXPECT_FALSE(watch);
}

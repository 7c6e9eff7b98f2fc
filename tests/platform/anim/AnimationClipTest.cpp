/*
 * Tests keyframed clips, the blending of two poses, and the animator that plays clips through
 * states, transitions and layers. The clip and animator tests share a two-bone figure whose clips
 * turn just the knee about x, so one signed angle tells which clip is playing, at what time and
 * with what weight. Expected angles follow from the keys by linear interpolation.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gives the turn as a signed angle about +x. A negative turn can come back as a positive angle
// about -x, so the sign is taken from the axis.
float angleAboutX(const Quaternion& q)
{
    float degrees = 0.0f;
    Vector3 axis;
    q.toAngleAxis(degrees, axis);
    return axis.x < 0.0f ? -degrees : degrees;
}

// States are given pointers to these clips, so a Figure has to outlive the animator that plays
// them; the tests declare it first.
struct Figure
{
    Skeleton skeleton;
    AnimationClip swing{"swing", 1.0f, true};
    AnimationClip hold{"hold", 2.0f, false};
    Figure()
    {
        skeleton.addBone("hips", -1, Vector3::zero());
        skeleton.addBone("knee", 0, Vector3(0, -0.5f, 0));
        swing.setRotationKeys(1, {{0.0f, Quaternion::identity()},
                                  {0.5f, Quaternion::angleAxis(60, Vector3::right())},
                                  {1.0f, Quaternion::identity()}});
        // With a single key, the knee is at 90 degrees whatever time is sampled.
        hold.setRotationKeys(1, {{0.0f, Quaternion::angleAxis(90, Vector3::right())}});
        hold.setCurve("lean", AnimationCurve::linear(0.0f, 0.0f, 2.0f, 1.0f));
    }
};

} // namespace

TEST(AnimationClipTest, SamplesKeysWrappingALoopAndHoldingTheEndsOfAOneShot)
{
    Figure f;
    struct Case
    {
        const AnimationClip* clip;
        float time;
        float degrees;
    };
    // The looping clip wraps in both directions: 1.25 samples at 0.25 and -0.25 at 0.75, both
    // halfway between 0 and 60 degrees. The one-shot clip keeps its end pose outside its two
    // seconds.
    const Case cases[] = {
        {&f.swing, 0.0f, 0.0f},   {&f.swing, 0.25f, 30.0f},  {&f.swing, 0.5f, 60.0f}, {&f.swing, 0.75f, 30.0f},
        {&f.swing, 1.25f, 30.0f}, {&f.swing, -0.25f, 30.0f}, {&f.hold, -1.0f, 90.0f}, {&f.hold, 5.0f, 90.0f},
    };
    for (const Case& c : cases) {
        Pose pose = f.skeleton.restPose();
        c.clip->sample(c.time, pose);
        EXPECT_NEAR(angleAboutX(pose.rotations[1]), c.degrees, 0.05f) << c.clip->name() << " at " << c.time;
        EXPECT_EQ(pose.rotations[0], Quaternion::identity()) << "an unkeyed bone keeps its pose";
    }
    EXPECT_FLOAT_EQ(f.hold.curve("lean", 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(f.hold.curve("lean", 9.0f), 1.0f);
    EXPECT_FLOAT_EQ(f.hold.curve("missing", 1.0f), 0.0f);
}

TEST(AnimationClipTest, BlendsPosesByWeightClampedToTheEnds)
{
    Pose a, b, out;
    a.rotations = {Quaternion::identity()};
    a.positions = {Vector3::zero()};
    b.rotations = {Quaternion::angleAxis(80, Vector3::right())};
    b.positions = {Vector3(0, 2, 0)};
    const float cases[][3] = {{0.0f, 0.0f, 0.0f},  {0.25f, 20.0f, 0.5f}, {0.5f, 40.0f, 1.0f},
                              {1.0f, 80.0f, 2.0f}, {-1.0f, 0.0f, 0.0f},  {3.0f, 80.0f, 2.0f}};
    for (const auto& c : cases) {
        // The output pose starts with no bones, so the blend has to size it. Weight 0.25 gives
        // 0.25 * 80 = 20 degrees and 0.25 * 2 = 0.5 in height; -1 and 3 act as 0 and 1.
        blendPoses(a, b, c[0], out);
        EXPECT_NEAR(angleAboutX(out.rotations[0]), c[1], 0.05f) << "weight " << c[0];
        EXPECT_NEAR(out.positions[0].y, c[2], 1e-5f) << "weight " << c[0];
    }
}

TEST(AnimatorTest, TriggerChangesStateOnceAndFadesIn)
{
    Figure f;
    Animator animator(f.skeleton);
    animator.addState(0, "Idle", &f.swing);
    animator.addState(0, "Sit", &f.hold);
    animator.addTransition(0, "Idle", "Sit", "GetIn", 0.5f);
    animator.addTransition(0, "Sit", "Idle", "Standing", 0.0f);
    animator.update(0.5f);
    EXPECT_EQ(animator.currentState(), "Idle");

    animator.setTrigger("GetIn");
    animator.update(0.25f);
    EXPECT_EQ(animator.currentState(), "Sit");
    EXPECT_FALSE(animator.triggerSet("GetIn")) << "a transition uses its trigger up";
    // The swing had reached 60 degrees at 0.5 s and the new state holds 90, so a pose strictly
    // between them shows the fade is under way.
    const float midFade = angleAboutX(animator.pose().rotations[1]);
    EXPECT_GT(midFade, 60.0f);
    EXPECT_LT(midFade, 90.0f);
    animator.update(0.5f);
    EXPECT_NEAR(angleAboutX(animator.pose().rotations[1]), 90.0f, 0.05f);

    animator.setBool("Standing", true);
    animator.update(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
    // Clearing the bool does not lead back to Sit, because that transition needs GetIn, which has
    // been used up.
    animator.setBool("Standing", false);
    animator.update(0.1f);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST(AnimatorTest, PlayAtANormalisedTimeWithSpeedZeroHoldsThePose)
{
    Figure f;
    Animator animator(f.skeleton);
    animator.addState(0, "Idle", &f.hold);
    animator.addState(0, "Swing", &f.swing);
    EXPECT_FALSE(animator.play("Nowhere"));
    ASSERT_TRUE(animator.play("Swing", 0, 0.25f));
    animator.setSpeed(0.0f);
    for (int i = 0; i < 10; ++i)
        animator.update(0.1f);
    // A quarter of the one-second swing is 30 degrees; at speed zero the updates still produce a
    // pose but do not move the time on.
    EXPECT_NEAR(animator.normalisedTime(), 0.25f, 1e-6f);
    EXPECT_NEAR(angleAboutX(animator.pose().rotations[1]), 30.0f, 0.05f);
}

TEST(AnimatorTest, UpperLayerOverridesByItsWeight)
{
    Figure f;
    Animator animator(f.skeleton);
    animator.addState(0, "Idle", nullptr);
    const int lean = animator.addLayer("Lean", 0.5f);
    animator.addState(lean, "Hold", &f.hold);
    // A zero step works out the pose without advancing time. The base state has no clip and leaves
    // the knee at 0, so half of the layer's 90 degrees gives 45.
    animator.update(0.0f);
    EXPECT_NEAR(angleAboutX(animator.pose().rotations[1]), 45.0f, 0.05f);
    animator.setLayerWeight(lean, 0.0f);
    animator.update(0.0f);
    EXPECT_NEAR(angleAboutX(animator.pose().rotations[1]), 0.0f, 0.05f);
}

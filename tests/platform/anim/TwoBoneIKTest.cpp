/*
 * Tests the two-bone solver at three levels: the bare solution for three points, its use on one
 * limb of a skeleton's pose, and the pass that runs over a list of limbs. The results are judged
 * by world bone positions, worked out again from the changed pose, so an error in turning the
 * solution into joint rotations would show as well.
 */
#include "platform/anim/TwoBoneIK.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A straight arm along +x: shoulder at the origin, elbow at 0.3, wrist at 0.55.
struct Arm
{
    Skeleton skeleton;
    // Bone indices as addBone returns them; with the chest at 0 they are 1, 2 and 3, which the
    // tests also use as plain numbers.
    int shoulder, elbow, wrist;
    Arm()
    {
        // The chest sits at the origin together with the shoulder, so the wrist's distance from
        // the origin is the arm's reach.
        const int chest = skeleton.addBone("chest", -1, Vector3::zero());
        shoulder = skeleton.addBone("shoulder", chest, Vector3::zero());
        elbow = skeleton.addBone("elbow", shoulder, Vector3(0.3f, 0, 0));
        wrist = skeleton.addBone("wrist", elbow, Vector3(0.25f, 0, 0));
    }
    std::vector<Vector3> world(const Pose& pose) const
    {
        std::vector<Vector3> wp;
        std::vector<Quaternion> wr;
        skeleton.toWorld(pose, Vector3::zero(), Quaternion::identity(), wp, wr);
        return wp;
    }
};

} // namespace

TEST(TwoBoneIKTest, ReachesAGoalWithinReachAndStopsAtFullExtensionBeyondIt)
{
    Arm arm;
    struct Case
    {
        Vector3 goal;
        bool reachable;
    };
    // With bones of 0.3 and 0.25 the wrist can be between 0.05 and 0.55 from the shoulder. The
    // first three goals lie about 0.37 to 0.4 away, the last two beyond 2.
    const Case cases[] = {
        {{0.3f, 0.2f, 0.1f}, true},  {{0.0f, 0.0f, 0.4f}, true},   {{0.1f, -0.3f, 0.2f}, true},
        {{2.0f, 1.0f, 0.0f}, false}, {{0.0f, 0.0f, -3.0f}, false},
    };
    for (const Case& c : cases) {
        Pose pose = arm.skeleton.restPose();
        LimbGoal limb{arm.shoulder, arm.elbow, arm.wrist, c.goal, Vector3(0, -1, 0)};
        applyLimbIK(arm.skeleton, pose, Vector3::zero(), Quaternion::identity(), limb);
        const auto wp = arm.world(pose);
        EXPECT_NEAR(Vector3::distance(wp[3], wp[2]), 0.25f, 1e-4f) << "bones keep their length";
        EXPECT_NEAR(Vector3::distance(wp[2], wp[1]), 0.3f, 1e-4f);
        if (c.reachable) {
            EXPECT_LT(Vector3::distance(wp[3], c.goal), 1e-3f) << c.goal.x << "," << c.goal.y << "," << c.goal.z;
        } else {
            EXPECT_NEAR(wp[3].magnitude(), 0.55f, 1e-3f) << "fully extended";
            // A dot product of 0.9999 allows less than one degree between the arm and the goal's
            // direction.
            EXPECT_GT(Vector3::dot(wp[3].normalized(), c.goal.normalized()), 0.9999f) << "pointing at the goal";
        }
    }
}

TEST(TwoBoneIKTest, ElbowBendsTowardsTheHint)
{
    for (const float side : {1.0f, -1.0f}) {
        const TwoBoneSolution s = solveTwoBone(Vector3::zero(), Vector3(0.3f, 0, 0), Vector3(0.55f, 0, 0),
                                               Vector3(0.4f, 0, 0), Vector3(0.2f, side, 0));
        // A straight arm has no bend of its own, so the hint decides the side. For a goal 0.4 away
        // the elbow stands about 0.19 off the line, well over the limit of 0.1.
        EXPECT_GT(s.mid.y * side, 0.1f);
        EXPECT_LT(Vector3::distance(s.end, Vector3(0.4f, 0, 0)), 1e-4f);
    }
}

TEST(TwoBoneIKTest, WeightAndSwitchedOffPassLeaveThePose)
{
    Arm arm;
    FullBodyIK ik;
    ik.limbs.push_back(LimbGoal{arm.shoulder, arm.elbow, arm.wrist, Vector3(0, 0.4f, 0), Vector3(0, 0, 1)});
    Pose pose = arm.skeleton.restPose();
    ik.enabled = false;
    ik.solve(arm.skeleton, pose, Vector3::zero(), Quaternion::identity());
    // The wrist is still at its rest position, so the same pose can serve the next two passes.
    EXPECT_NEAR(arm.world(pose)[3].x, 0.55f, 1e-5f);

    ik.enabled = true;
    ik.limbs[0].weight = 0.0f;
    ik.solve(arm.skeleton, pose, Vector3::zero(), Quaternion::identity());
    EXPECT_NEAR(arm.world(pose)[3].x, 0.55f, 1e-5f);

    // At full weight the same limb reaches its goal, which shows that the weight and the switch
    // held it still before, not a goal out of reach.
    ik.limbs[0].weight = 1.0f;
    ik.solve(arm.skeleton, pose, Vector3::zero(), Quaternion::identity());
    EXPECT_LT(Vector3::distance(arm.world(pose)[3], Vector3(0, 0.4f, 0)), 1e-3f);
}

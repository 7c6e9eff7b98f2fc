#include "content/HumanoidFigure.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<Vector3> world(const Pose& pose)
{
    std::vector<Vector3> wp;
    std::vector<Quaternion> wr;
    content::humanoid().skeleton.toWorld(pose, Vector3::zero(), Quaternion::identity(), wp, wr);
    return wp;
}

} // namespace

TEST(HumanoidFigureTest, GettingInEndsSeatedAndGettingOutStandsAgain)
{
    const content::Humanoid& h = content::humanoid();
    auto animator = content::makeHumanoidAnimator();
    animator->update(0.1f);
    const auto standing = world(animator->pose());
    EXPECT_NEAR(standing[static_cast<std::size_t>(h.footL)].y, 0.05f, 0.01f) << "feet on the ground";

    animator->setTrigger("GetIn");
    for (int i = 0; i < 30; ++i)
        animator->update(0.1f);
    EXPECT_EQ(animator->currentState(), "GetIn");
    const auto seated = world(animator->pose());
    const auto knee = static_cast<std::size_t>(h.lowerLegL);
    EXPECT_GT(seated[knee].z, 0.3f) << "thighs point forward when seated";
    EXPECT_NEAR(seated[knee].y, seated[static_cast<std::size_t>(h.upperLegL)].y, 0.05f);

    animator->setTrigger("GetOut");
    for (int i = 0; i < 30; ++i)
        animator->update(0.1f);
    const auto stood = world(animator->pose());
    EXPECT_NEAR(stood[knee].z, 0.0f, 0.01f);
}

TEST(HumanoidFigureTest, EveryNamedClipIsThere)
{
    for (const char* name :
         {"Idle", "Walk", "Run", "Sit", "LeanLeft", "LeanRight", "GetIn", "GetOut", "DoorOpen", "DoorClose"})
        EXPECT_EQ(content::humanoidClips().count(name), 1u) << name;
}

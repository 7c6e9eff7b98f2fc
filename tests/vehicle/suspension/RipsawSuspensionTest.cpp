/*
 * Steps a tracked rig by hand through DoMpSuspension and reads the track offsets it leaves, then
 * checks the wrapping of offsets and the names of the control values it lists.
 */
#include "vehicle/suspension/RipsawSuspension.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(RipsawSuspension, TreadOffsetsWrapOnceIntoTheBand)
{
    struct Case
    {
        float in;
        float out;
    };
    // One band of 3 is added or taken off and both ends are excluded: -3.5 + 3 = -0.5, 3.0 - 3 =
    // 0, while 2.99 stays.
    for (const Case c : {Case{-3.0f, 0.0f}, Case{2.99f, 2.99f}, Case{3.0f, 0.0f}, Case{-3.5f, -0.5f}, Case{0.0f, 0.0f}})
        EXPECT_NEAR(RipsawSuspension::Wrap(c.in), c.out, 1e-5f) << c.in;
}

TEST(RipsawSuspension, RayPosingScrollsOppositeWaysTurningOnTheSpotAndSurvivesAFrameOfNoTime)
{
    Runtime runtime;
    GameObject* root = GameObject::create("Tracked");
    auto* rig = GameObject::create("RipsawFrontSuspension", root->transform())->addComponent<RipsawSuspension>();
    rig->NoWheelColliders = true;
    // First frame seeds the motion, a paused frame has none: neither may leave the offsets not a number.
    rig->DoMpSuspension(0.02f);
    rig->DoMpSuspension(0.0f);
    EXPECT_TRUE(std::isfinite(rig->leftTrackOffset));
    EXPECT_EQ(rig->leftTrackOffset, 0.0f) << "no spike on the first frame";
    // The root turns 10 degrees without moving, so the two sides travel equally far in opposite
    // directions and their offsets must cancel.
    root->transform()->setRotation(Quaternion::euler(0.0f, 10.0f, 0.0f));
    rig->DoMpSuspension(0.02f);
    EXPECT_TRUE(std::isfinite(rig->leftTrackOffset) && std::isfinite(rig->rightTrackOffset));
    EXPECT_NE(rig->leftTrackOffset, 0.0f);
    EXPECT_NEAR(rig->leftTrackOffset, -rig->rightTrackOffset, 1e-5f);
}

TEST(RipsawSuspension, ShowsThreeInertValues)
{
    Runtime runtime;
    auto* rig = GameObject::create("RipsawFrontSuspension")->addComponent<RipsawSuspension>();
    std::vector<std::string> names;
    for (SuspensionValue* v : rig->GetControlValues())
        names.push_back(v->ValueName);
    EXPECT_EQ(names, (std::vector<std::string>{"Damping", "Stiffness", "Travel"}));
}

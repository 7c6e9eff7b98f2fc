/*
 * Drives a start-light tree without a window and reads each lamp's flare brightness to tell which
 * lamps shine. The fixture sets up a runtime, a main camera and a tree; a test then puts a state
 * on one lane and compares the lamps with a table, or moves the camera and runs a frame before
 * reading again. The last test needs no fixture and checks the static trail table by its ids.
 */
#include "races/LightTree.h"
#include "content/TrailCourses.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "races/Trails.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// A trail route's start-light tree as the maps carry it, with the camera where the drivers sit.
class LightTreeTest : public ::testing::Test
{
protected:
    LightTreeTest()
    {
        // The camera stands 10 units from the origin along z, where the post is made, and the
        // dimming test counts on that distance.
        eye->setTag(Camera::mainCameraTag);
        eye->addComponent<Camera>();
        eye->transform()->setPosition({0.0f, 0.0f, -10.0f});
        tree = &TrailCourses::lightTree(*GameObject::create("Post")->transform());
    }

    // Which lamps of the lane shine: pre-stage, stage, countdown 3, 2, 1, start.
    static std::vector<bool> lit(const LightSet& lane)
    {
        // A pair counts as lit only when both of its lamps have a brightness above zero, so six
        // flags stand for the lane's eight lamps.
        const auto on = [](const Ref<LensFlare>& lamp) { return lamp->brightness > 0.0f; };
        return {on(lane.PreStageLights[0]) && on(lane.PreStageLights[1]),
                on(lane.StageLights[0]) && on(lane.StageLights[1]),
                on(lane.Countdown3Light),
                on(lane.Countdown2Light),
                on(lane.Countdown1Light),
                on(lane.StartLight)};
    }

    // Members are built in this order, so the runtime and its scope exist before the camera object
    // is created by its initialiser.
    Runtime runtime;
    Runtime::Scope scope{runtime};
    HeadlessRunner runner;
    GameObject* eye = GameObject::create("Main Camera");
    LightTree* tree = nullptr;
};

TEST_F(LightTreeTest, EachStateLightsItsLampsAndTheOtherLaneStaysDark)
{
    // Made shut, with both lanes' eight lamps listed.
    EXPECT_EQ(lit(tree->Player1Lights), std::vector<bool>(6, false));
    // Two pre-stage, two stage, three countdown and one start lamp make eight for a lane, and two
    // lanes make 16.
    EXPECT_EQ(tree->AllLights.size(), 16u);
    for (const Ref<LensFlare>& lamp : tree->AllLights)
        EXPECT_TRUE(lamp);
    // The rows run in order on one tree with no reset between them, so each also checks what the
    // row before left lit. The countdown adds a lamp at a time, while Start must put the three
    // countdown lamps out and keep the stage pairs.
    const struct
    {
        LightState state;
        std::vector<bool> lit;
    } cases[] = {
        {LightState::ShutAll, {false, false, false, false, false, false}},
        {LightState::PreStage, {true, false, false, false, false, false}},
        {LightState::Stage, {true, true, false, false, false, false}},
        {LightState::Countdown3, {true, true, true, false, false, false}},
        {LightState::Countdown2, {true, true, true, true, false, false}},
        {LightState::Countdown1, {true, true, true, true, true, false}},
        {LightState::Start, {true, true, false, false, false, true}},
    };
    for (const auto& c : cases) {
        tree->Player1Lights.SetLightState(static_cast<int>(c.state));
        EXPECT_EQ(lit(tree->Player1Lights), c.lit) << "state " << static_cast<int>(c.state);
        EXPECT_EQ(lit(tree->Player2Lights), std::vector<bool>(6, false));
    }
}

TEST_F(LightTreeTest, LampsDimWithTheCamerasDistance)
{
    tree->Player2Lights.SetLightState(static_cast<int>(LightState::Start));
    runner.runFrames(1);
    const float near = tree->Player2Lights.StartLight->brightness;
    // Brightness falls with the plain distance, not its square: a tenth at 10 units and, after the
    // camera moves to 20, half of that.
    EXPECT_FLOAT_EQ(near, tree->Brightness / 10.0f);
    eye->transform()->setPosition({0.0f, 0.0f, -20.0f});
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(tree->Player2Lights.StartLight->brightness, near / 2.0f);
    // A camera at the tree itself does not make it shine without end.
    eye->transform()->setPosition(tree->transform()->position());
    // At distance zero a plain division would have no finite result; the lamp is expected to stop
    // at the tree's full Brightness.
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(tree->Player2Lights.StartLight->brightness, tree->Brightness);
}

TEST(TrailsTest, TrailsAreFoundByTheirNumberOnly)
{
    ASSERT_EQ(Trails::trails().size(), 6u);
    // Ids equal positions, 0 to 5, so 6 and -1 below are the nearest numbers on either side that
    // must find nothing.
    for (std::size_t i = 0; i < Trails::trails().size(); ++i)
        EXPECT_EQ(Trails::trails()[i].id, static_cast<int>(i));
    const Trail* strip = Trails::GetByID(3);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->TrailName, "The Strip");
    EXPECT_EQ(strip->MapName, "MapDesertNG");
    EXPECT_EQ(Trails::GetByID(0)->MapName, "Map1NG");
    EXPECT_FALSE(Trails::GetByID(6));
    EXPECT_FALSE(Trails::GetByID(-1));
}

} // namespace

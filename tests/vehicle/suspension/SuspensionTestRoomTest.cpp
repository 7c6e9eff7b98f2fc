#include "vehicle/suspension/SuspensionTestRoomController.h"

#include "content/ContentCatalog.h"
#include "content/SuspensionTestRoom.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// The garage's room with the starter truck handed to it, the way the garage shows a vehicle: a still display.
class SuspensionTestRoomTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{1.0f / 60.0f};
    TempFolder folder{"test-room"};
    SuspensionTestRoomController* room = nullptr;

    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        room = &SuspensionTestRoom::build();
        runner.runFrames(1);
    }
    void TearDown() override { StoredSettings::current().close(); }

    CustomVP::CarController1& truck()
    {
        GameObject* vehicle =
            GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
        auto* car = vehicle->getComponent<CustomVP::CarController1>();
        car->vehicleIsActive = false;
        runner.runFrames(2);
        return *car;
    }

    static int activeTiles(SuspensionTestRoomController& r, int pattern)
    {
        int n = 0;
        for (const auto& tile : *r.pattern(pattern))
            n += tile && tile->activeSelf() ? 1 : 0;
        return n;
    }
    static float localZ(const Ref<GameObject>& tile) { return tile->transform()->localPosition().z; }
};

TEST_F(SuspensionTestRoomTest, WithoutAVehicleEveryOperationDoesNothing)
{
    room->SetMoveSpeed(7.0f);
    room->SetPattern(2);
    room->StartTest();
    runner.runFrames(5);
    EXPECT_FALSE(room->TestStarted);
    EXPECT_EQ(room->TerrainPattern, 0);
    EXPECT_EQ(room->MoveSpeed, 4.0f);
    for (int k = 0; k < SuspensionTestRoomController::PatternCount; ++k) {
        EXPECT_EQ(activeTiles(*room, k), 0) << k;
        EXPECT_EQ(localZ((*room->pattern(k))[0]), 0.0f);
        EXPECT_EQ(localZ((*room->pattern(k))[1]), 50.0f) << "each pattern has its copy 50 m on";
    }
}

// A whole visit: the wheels stay still while the room is stopped whatever the slider says, ride the chosen
// pattern's bumps while it runs, and get their grip back and stop spinning once it stops.
TEST_F(SuspensionTestRoomTest, TheHeldTruckRidesTheBumpsAndSpinsOnlyWhileATestRuns)
{
    CustomVP::CarController1& car = truck();
    room->InitializeSuspensionTest(car.gameObject());
    EXPECT_TRUE(room->CarInitialized);
    EXPECT_TRUE(car.vehicleIsActive);
    EXPECT_TRUE(car.FWD && car.RWD);
    EXPECT_FALSE(car.PreventFromSideSliding);

    room->SetMoveSpeed(0.0f);
    room->SetPattern(1);
    EXPECT_EQ(car.FakeRPM, 0.0f) << "a stopped room spins no wheels";
    EXPECT_EQ(activeTiles(*room, 1), 0) << "a pattern chosen while stopped is only stored";

    room->StartTest();
    EXPECT_EQ(room->MoveSpeed, 2.0f) << "a test started at 0 scrolls at 2 m/s";
    EXPECT_EQ(car.FakeRPM, 4.0f);
    EXPECT_EQ(activeTiles(*room, 0), 0);
    EXPECT_EQ(activeTiles(*room, 1), 2);
    for (const CustomVP::_Wheel& w : car.wheels)
        EXPECT_EQ(w.wc->wheelCollider->FakeRPM, 4.0f);
    room->SetMoveSpeed(6.0f);
    EXPECT_EQ(car.FakeRPM, 12.0f) << "the slider follows while the test runs";
    for (const CustomVP::_Wheel& w : car.wheels)
        EXPECT_EQ(w.wc->sideFrictionCoefficient, 0.0f);

    // Over the whoops each front wheel goes up and down while the body stays over its spot.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (int frame = 0; frame < 300; ++frame) {
        runner.runFrames(1);
        for (int i = 0; i < 2; ++i) {
            const float c = car.wheels[static_cast<size_t>(i)].wc->wheelCollider->compressionDistance();
            low[i] = std::min(low[i], c);
            high[i] = std::max(high[i], c);
        }
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(high[i] - low[i], 0.08f) << "front wheel " << i << " never rode a bump";
    const Vector3 at = car.transform()->position();
    EXPECT_LT(std::fabs(at.x - SuspensionTestRoom::carPoint.x), 0.3f);
    EXPECT_LT(std::fabs(at.z - SuspensionTestRoom::carPoint.z), 0.3f);
    EXPECT_GT(car.transform()->up().y, 0.9f) << "the truck stays on its wheels";

    // A pattern changed while running restarts the test on the new tiles.
    room->SetPattern(2);
    EXPECT_TRUE(room->TestStarted);
    EXPECT_EQ(activeTiles(*room, 1), 0);
    EXPECT_EQ(activeTiles(*room, 2), 2);
    EXPECT_EQ(localZ((*room->pattern(2))[0]), 0.0f) << "the restart begins at the loop's start";

    room->StopTest();
    EXPECT_FALSE(room->TestStarted);
    EXPECT_EQ(car.FakeRPM, 0.0f);
    for (const CustomVP::_Wheel& w : car.wheels) {
        EXPECT_EQ(w.wc->wheelCollider->FakeRPM, 0.0f);
        EXPECT_EQ(w.wc->sideFrictionCoefficient, 1.0f);
        EXPECT_EQ(w.wc->forwardFrictionCoefficient, 1.0f);
    }
    for (int k = 0; k < SuspensionTestRoomController::PatternCount; ++k)
        EXPECT_EQ(activeTiles(*room, k), 0);
    room->SetMoveSpeed(9.0f);
    EXPECT_EQ(car.FakeRPM, 0.0f) << "a stopped room keeps the wheels still";

    room->DeinitializeSuspensionTest();
    EXPECT_FALSE(room->CarInitialized);
    EXPECT_FALSE(car.vehicleIsActive);
}

// Two tiles 50 m apart: the one passing -99 m jumps back to the start while the other is near -49, so the pair
// stays end to end for as long as the test runs.
TEST_F(SuspensionTestRoomTest, TilesWrapEndToEnd)
{
    CustomVP::CarController1& car = truck();
    room->InitializeSuspensionTest(car.gameObject());
    room->SetMoveSpeed(30.0f);
    room->StartTest();
    const auto& tiles = *room->pattern(0);
    const float step = 30.0f / 60.0f;
    int wraps = 0;
    float previous = localZ(tiles[0]);
    for (int frame = 0; frame < 460 && wraps < 2; ++frame) {
        runner.runFrames(1);
        const float now = localZ(tiles[0]);
        if (now > previous) {
            ++wraps;
            EXPECT_EQ(now, 0.0f);
            EXPECT_NEAR(localZ(tiles[1]), -49.0f, step + 1e-3f);
        }
        EXPECT_GE(now, -99.0f);
        EXPECT_GE(localZ(tiles[1]), -99.0f);
        previous = now;
    }
    EXPECT_EQ(wraps, 2) << "the first tile wrapped twice";
}

} // namespace

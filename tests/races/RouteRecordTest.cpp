/*
 * Checks how a route's best time is kept on the device and on the leaderboard. The fixture builds
 * by hand the few objects a route needs, with no map scene, and starts the services on loopback. A
 * submitted time goes to the device's store and, once logIn has run, to the leaderboard; refresh
 * brings the leaderboard's answer back into the route. Both places go by the route's RecordKey,
 * which follows the vehicle type.
 */
#include "content/ContentCatalog.h"
#include "core/DataStore.h"
#include "core/SharedTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/services/BackendTitle.h"
#include "platform/services/GameBackend.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "races/RouteManager.h"
#include "servers/LocalServices.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Waits for the backend are capped by this frame count. Replies come over a socket at their own
// pace, while headless frames go by quickly, so the cap is very high.
constexpr int manyFrames = 100000000;

// A route of a map called "Test Map" and the player's truck, with the game's own services on loopback holding the
// routes' leaderboards.
class RouteRecordTest : public ::testing::Test
{
protected:
    RouteRecordTest()
    {
        StoredSettings::current().open(folder.path().string());
        services = servers::startLocalServices(serverData.path());
        GameObject::create("RacingManager")->addComponent<RacingManager>();
        GameObject* container = GameObject::create("Routes");
        container->addComponent<RouteManager>()->mapName = "Test Map";
        route = GameObject::create("Route7", container->transform())->addComponent<Route>();
        route->RouteName = "Route7";
        // Two waypoints 300 apart make the route 300 m long, the length against which submitted
        // times are judged.
        for (float z : {0.0f, 300.0f}) {
            GameObject* w = GameObject::create("Waypoint", route->transform());
            w->transform()->setPosition({0.0f, 0.0f, z});
            route->Waypoints.emplace_back(w->transform());
        }
        GameObject* vehicle = GameObject::create("Vehicle");
        data = vehicle->addComponent<VehicleDataManager>();
        // The type is the last part of the record key, so changing it later switches the route to
        // another record.
        data->vehicleType = CustomVP::VehicleType::Truck;
        auto* loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
        loader->playerVehicle = vehicle;
        loader->playerDataManager = data;
        // Lets the new components start before a test uses them.
        runner.runFrames(2);
    }
    ~RouteRecordTest() override
    {
        // This body runs before the members are destroyed, so the current backend is dropped while
        // the services still run.
        GameBackend::setCurrent(nullptr);
        StoredSettings::current().close();
    }

    // Logs in and then sets the name that the leaderboard will show as the record's keeper. Each
    // failure callback sets done as well, so a refused request ends the wait and does not use up
    // the frames.
    void logIn()
    {
        bool done = false;
        GameBackend& backend = GameBackend::current();
        backend.setTitleId(BackendTitle::kTitleId);
        backend.loginWithDeviceId(
            "record-device", true,
            [&](const BackendLoginResult&) {
                backend.updateDisplayName(
                    "Mud Runner", [&](const std::string&) { done = true; }, [&](const BackendError&) { done = true; });
            },
            [&](const BackendError&) { done = true; });
        ASSERT_TRUE(runner.runUntil([&] { return done; }, manyFrames));
    }
    // Asks the backend for the record and waits for its answer.
    void refresh()
    {
        route->RefreshRecord();
        ASSERT_TRUE(runner.runUntil([&] { return route->RecordLoaded; }, manyFrames));
    }
    // Asks again until the leaderboard holds the record, as a player reopening the lobby would; the update and the
    // request may travel side by side.
    void refreshUntilRecord(std::int64_t record)
    {
        // Stops as soon as the record matches and gives up after 200 requests; the check below
        // then reports the value last seen.
        for (int tries = 0; tries < 200 && route->RouteRecord != record; ++tries)
            refresh();
        EXPECT_EQ(route->RouteRecord, record);
    }

    // The player's store and the services' data have separate folders, so a time found on the
    // leaderboard cannot have come from the device's file. The services are declared after their
    // folder and so are destroyed before it.
    TempFolder folder{"route-record"};
    TempFolder serverData{"route-record-services"};
    Runtime runtime;
    HeadlessRunner runner;
    std::unique_ptr<servers::LocalServer> services;
    Route* route = nullptr;
    VehicleDataManager* data = nullptr;
};

TEST_F(RouteRecordTest, TheBestTimeGoesToTheLeaderboardAndComesBackWithItsKeeper)
{
    logIn();
    EXPECT_EQ(route->RecordKey(), "Test MapRoute7Truck");
    refresh();
    EXPECT_TRUE(route->TrailblazerEligible) << "nobody has driven it";
    EXPECT_EQ(route->RouteRecord, 0);
    // 12400 hundredths are 124 seconds. With no record to beat, the run is paid as the
    // trailblazer's at level 3.
    const RoutePayment first = route->GetRoutePayment(1, 12400, 0, 0, 0.0f);
    EXPECT_TRUE(first.Trailblazer);
    EXPECT_EQ(first.AwardLevel, 3);
    // Only the sum of the two gold amounts is fixed here, not how it is split.
    EXPECT_EQ(first.Gold + first.TrailblazerGoldBonus, 13);

    route->SubmitTime(12345, false);
    refreshUntilRecord(12345);
    EXPECT_EQ(DataStore::GetLong("Test MapRoute7Truck"), 12345);
    EXPECT_EQ(route->GetRecordKeeper(), "Mud Runner");
    EXPECT_GT(DataStore::GetLong("Test MapRoute7TruckRefreshed"), 0);

    // One hundredth slower stays off the device's best; the best itself goes again.
    route->SubmitTime(12346, false);
    EXPECT_EQ(DataStore::GetLong("Test MapRoute7Truck"), 12345);
    route->SubmitTime(12345, false);
    refresh();
    EXPECT_EQ(route->RouteRecord, 12345);

    // A time no truck can drive over 300 m (faster than 70 m/s) is no record, anywhere.
    route->SubmitTime(400, false);
    refresh();
    EXPECT_EQ(route->RouteRecord, 12345);
    EXPECT_EQ(DataStore::GetLong("Test MapRoute7Truck"), 12345);

    // Another vehicle kind has a record of its own.
    data->vehicleType = CustomVP::VehicleType::Crawler;
    refresh();
    EXPECT_EQ(route->RecordKey(), "Test MapRoute7Crawler");
    EXPECT_TRUE(route->TrailblazerEligible);
    // No time was driven with this type, and a missing key reads as 0.
    EXPECT_EQ(DataStore::GetLong("Test MapRoute7Crawler"), 0);
}

TEST_F(RouteRecordTest, LoggedOutTheBestTimeStaysOnTheDeviceAndTheLobbyUsesIt)
{
    route->SubmitTime(15000, false);
    EXPECT_EQ(DataStore::GetLong("Test MapRoute7Truck"), 15000);
    // Cleared by hand so that the flag can only come from the refresh. No frame runs in between,
    // so the answer must be there when the call returns.
    route->RecordLoaded = false;
    route->RefreshRecord();
    EXPECT_TRUE(route->RecordLoaded) << "answered at once from the device";
    EXPECT_FALSE(route->TrailblazerEligible);
    EXPECT_EQ(route->LobbyGoal(1).RecordTime, 15000);

    logIn();
    // Once logged in, the leaderboard's answer replaces the device's. It holds no time for this
    // route, so the trailblazer's place is open again.
    refresh();
    EXPECT_TRUE(route->TrailblazerEligible) << "the time never reached the leaderboard";
}

} // namespace

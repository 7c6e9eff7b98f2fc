/*
 * Races a player-built route from lobby to reward against local servers, and checks the reward
 * table and map votes on the way. The fixture opens a temporary settings store, starts the
 * services, points the game at them and builds the ground, HUD, vehicle and routes before the
 * racing manager is initialised. The race helper then moves the vehicle from checkpoint to
 * checkpoint, while login, record and submission answers are awaited by running frames until a
 * callback or a state change shows them.
 */
#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapVote.h"
#include "maps/PlayerRoute.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Graphics.h"
#include "platform/services/BackendTitle.h"
#include "platform/services/GameBackend.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "races/PlayerRouteRacingManager.h"
#include "races/RaceServices.h"
#include "scenes/CarUIControl.h"
#include "servers/LocalServices.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace engine;

namespace {

// Server answers take real time while headless frames go by quickly, so the limit is very high; it
// is there to end a wait whose answer never comes.
constexpr int manyFrames = 100000000;

TEST(PlayerRouteRewardTest, TiersPayByTheRecordAndTheRoutesLength)
{
    struct Case
    {
        float time, record, length;
        const char* award;
        int money, golds, xp;
    };
    // The tier follows time over record: 70/60 is 1.17 and gold, 80/60 is 1.33 and silver, 100/60
    // is 1.67 and bronze, 130/60 is 2.17 and completion. Exactly 1.2, as 72 against 60, is already
    // silver. A record of 0 means none is set and gives gold at whatever time. Length changes
    // money and golds but not the experience, which is 10 for completion at both 1000 m and 2500
    // m.
    const Case cases[] = {
        {70.0f, 60.0f, 1000.0f, "Gold", 1000, 10, 40},
        {80.0f, 60.0f, 1000.0f, "Silver", 750, 7, 30},
        {100.0f, 60.0f, 1000.0f, "Bronze", 500, 5, 20},
        {130.0f, 60.0f, 1000.0f, "Completion", 375, 2, 10},
        {72.0f, 60.0f, 1000.0f, "Silver", 750, 7, 30},
        {130.0f, 60.0f, 2500.0f, "Completion", 750, 5, 10},
        {500.0f, 0.0f, 2000.0f, "Gold", 2000, 20, 40},
        {60.0f, 60.0f, 1000.0f, "Gold", 1000, 10, 40},
        // Every checkpoint on one spot is no course: nothing but the experience.
        {3.0f, 0.0f, 0.0f, "Gold", 0, 0, 40},
    };
    for (const Case& c : cases) {
        const auto reward = PlayerRouteRacingManager::RewardFor(c.time, c.record, c.length);
        SCOPED_TRACE(std::to_string(c.time) + " s on " + std::to_string(c.length) + " m");
        EXPECT_EQ(reward.awardLevel, c.award);
        EXPECT_EQ(reward.money, c.money);
        EXPECT_EQ(reward.golds, c.golds);
        EXPECT_EQ(reward.xp, c.xp);
    }
}

// A built map's routes on flat ground, raced with the player's vehicle against the game's own services on loopback:
// the record comes from the route-record server and every finish goes to it.
class PlayerRouteRaceTest : public ::testing::Test
{
protected:
    PlayerRouteRaceTest()
    {
        // The store is opened before anything reads or writes settings, so the name and the stats
        // land in this test's own folder.
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        input.attach();
        ui.attach();
        services = servers::startLocalServices(serverData.path());
        // The address must be set before the manager is initialised and before a login, as
        // requests are built from it.
        ServiceAddress::setBase(services->baseAddress());
        // The name the player races under. It matches the display name given at login in the tests
        // that expect the server to take a time.
        DataStore::SetString("GeneratedName", "Mud Runner 7");

        GameObject* ground = GameObject::create("Ground");
        ground->transform()->setPosition({0.0f, -0.5f, 0.0f});
        // The box is 1 m high and centred at -0.5, so its top lies at y = 0, level with the
        // checkpoints; 2000 m to each side covers the farthest one at z = 1000.
        ground->addComponent<BoxCollider>()->setSize({4000.0f, 1.0f, 4000.0f});
        DrivingHud::create();
        vehicle = GameObject::create("Vehicle");
        auto* loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
        loader->playerVehicle = vehicle;
        // The legs are 400, 300 and 600 m, together the 1300 m that the expected rewards are
        // worked out from.
        route = makeRoute("Hill climb", "abcdeABCDE", {{0, 0, 0}, {0, 0, 400}, {300, 0, 400}, {300, 0, 1000}});
        makeRoute("Too short", "fghijFGHIJ", {{50, 0, 0}});
        manager = GameObject::create("PlayerRoutes")->addComponent<PlayerRouteRacingManager>();
        RaceServices::registerOnRuntime();
        // Both routes already exist at this point, so the manager can find them when it
        // initialises.
        manager->Initialize();
        runner.runFrames(2);
    }
    ~PlayerRouteRaceTest() override
    {
        // The base address, the current backend and the settings are reached through statics and
        // outlive the fixture, so they are reset here. The body runs before the members go, which
        // closes the store while its folder still exists.
        ServiceAddress::setBase("");
        GameBackend::setCurrent(nullptr);
        StoredSettings::current().close();
    }

    static PlayerRoute* makeRoute(const std::string& name, const std::string& id, std::vector<Vector3> points)
    {
        auto* r = GameObject::create(name, LevelEditorTools::RoutesParent())->addComponent<PlayerRoute>();
        r->routeName = name;
        r->routeID = id;
        for (const Vector3& p : points)
            r->AddCheckpoint(p.x, p.y, p.z);
        // Markers and the baked route are derived from the checkpoints, so both steps come after
        // the last point is added.
        r->UpdateCheckpointMarkers();
        r->BakeRoute();
        return r;
    }
    void logIn(const std::string& name)
    {
        // Either outcome of either request ends the wait, so a failure is not waited out for the
        // full frame limit. The callbacks hold references to these locals, which stay alive
        // because the function waits for them.
        bool done = false;
        GameBackend& backend = GameBackend::current();
        backend.setTitleId(BackendTitle::kTitleId);
        backend.loginWithDeviceId(
            "device-" + std::to_string(name.size()), true,
            [&](const BackendLoginResult&) {
                backend.updateDisplayName(
                    name, [&](const std::string&) { done = true; }, [&](const BackendError&) { done = true; });
            },
            [&](const BackendError&) { done = true; });
        ASSERT_TRUE(runner.runUntil([&] { return done; }, manyFrames));
        ASSERT_TRUE(backend.isLoggedIn());
    }
    static CarUIControl& hud() { return *CarUIControl::Instance; }
    std::string lobbyRecord() const { return hud().RecordTime->text; }
    // Comes to the route's start, waits for its record, races it in `seconds` after the countdown and waits for
    // the submission's answer.
    void race(float seconds)
    {
        // Leaves the start first and runs frames there, so that coming back counts as a new
        // arrival and asks for the record again, even right after another race.
        vehicle->transform()->setPosition({200, 0, -200});
        runner.runFrames(2);
        vehicle->transform()->setPosition({2, 0, 2});
        ASSERT_TRUE(runner.runUntil([&] { return lobbyRecord() != "--Loading--"; }, manyFrames));
        hud().StartRace();
        ASSERT_TRUE(manager->inRace);
        // The countdown takes three seconds, and the race timer is expected to run only after it.
        runner.runSeconds(3.0f);
        ASSERT_TRUE(manager->raceTimerEnabled);
        // The time is shared evenly over the legs: four checkpoints make three legs, so a 150 s
        // race spends 50 s before each jump. The frame after a jump lets the manager notice the
        // checkpoint, and the checkpoints have to be taken in order. These extra frames are why a
        // record is compared within 0.2 s.
        for (size_t i = 1; i < route->checkpoints.size(); ++i) {
            runner.runSeconds(seconds / static_cast<float>(route->checkpoints.size() - 1));
            vehicle->transform()->setPosition(route->checkpoints[i]->position());
            runner.runFrames(1);
        }
        EXPECT_FALSE(manager->raceTimerEnabled) << "finished";
        ASSERT_TRUE(runner.runUntil(
            [&] { return manager->lastSubmit != PlayerRouteRacingManager::SubmitResult::Pending; }, manyFrames));
        hud().Continue();
        EXPECT_FALSE(manager->inRace);
    }

    // Members are destroyed in reverse order, so the local services go first and the two folders
    // last, after everything that keeps files in them.
    TempFolder folder{"player-route"};
    TempFolder serverData{"player-route-services"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    std::unique_ptr<servers::LocalServer> services;
    GameObject* vehicle = nullptr;
    PlayerRoute* route = nullptr;
    PlayerRouteRacingManager* manager = nullptr;
};

TEST_F(PlayerRouteRaceTest, TheBestTimeGoesToTheServerAndASlowerOneStaysOff)
{
    logIn("Mud Runner 7");
    EXPECT_EQ(route->RouteLength(), 1300.0f);

    race(100.0f);
    EXPECT_EQ(manager->lastSubmit, PlayerRouteRacingManager::SubmitResult::Done);
    // Kept to measure the second race's reward as a difference, since the stats add up over the
    // races.
    const StatsData first = GameState::LoadStatsData();
    // No record yet: gold, scaled to a 1.3 km route.
    EXPECT_EQ(first.Money, 1300);
    EXPECT_EQ(first.Gold, 13);
    EXPECT_EQ(first.XP, 40);
    EXPECT_EQ(hud().playerRouteRecordKeeper->text, "Mud Runner 7");

    race(150.0f);
    // The lobby loaded this record on arrival, before the second race was run, so it shows the
    // first race's time.
    EXPECT_EQ(lobbyRecord(), CarUIControl::ConvertTime(route->routeRecord)) << "the lobby shows the server's record";
    EXPECT_NEAR(route->routeRecord, 100.0f, 0.2f);
    EXPECT_EQ(route->routeRecordKeeper, "Mud Runner 7");
    // 150 s against 100: bronze.
    EXPECT_EQ(GameState::LoadStatsData().Money - first.Money, 650);
    EXPECT_EQ(hud().playerRouteAwardLevel->text, "Bronze");
    // 1300 m in 5 s is 260 m/s. The race itself still finishes; only the submission is left out.
    race(5.0f);
    EXPECT_EQ(manager->lastSubmit, PlayerRouteRacingManager::SubmitResult::None)
        << "1.3 km in 5 s is no drive: never sent";

    // Comes back once more so the record is fetched afresh, which shows what the server holds and
    // not what the game remembers.
    vehicle->transform()->setPosition({200, 0, -200});
    runner.runFrames(2);
    vehicle->transform()->setPosition({2, 0, 2});
    ASSERT_TRUE(runner.runUntil([&] { return lobbyRecord() != "--Loading--"; }, manyFrames));
    EXPECT_NEAR(route->routeRecord, 100.0f, 0.2f) << "the slower and the impossible times changed nothing";
}

TEST_F(PlayerRouteRaceTest, ARefusedSubmissionIsNotTakenForDone)
{
    // Playing under a name the backend player does not have: the server refuses the time.
    logIn("Somebody Else");
    race(100.0f);
    EXPECT_EQ(manager->lastSubmit, PlayerRouteRacingManager::SubmitResult::Refused);
    EXPECT_EQ(GameState::LoadStatsData().Money, 1300) << "the reward was paid at the finish";

    vehicle->transform()->setPosition({200, 0, -200});
    runner.runFrames(2);
    vehicle->transform()->setPosition({2, 0, 2});
    ASSERT_TRUE(runner.runUntil([&] { return lobbyRecord() != "--Loading--"; }, manyFrames));
    EXPECT_EQ(lobbyRecord(), "Not set");
}

TEST_F(PlayerRouteRaceTest, ARouteWithOneCheckpointOpensNoLobbyAndADroneLaunchCancels)
{
    // One metre from the short route's only checkpoint and some 50 m from the other route's start,
    // so only the short route could answer.
    vehicle->transform()->setPosition({50, 0, 1});
    runner.runFrames(3);
    EXPECT_FALSE(hud().EventLobby->activeSelf());
    EXPECT_FALSE(manager->currentRoute);

    vehicle->transform()->setPosition({2, 0, 2});
    runner.runFrames(2);
    EXPECT_TRUE(hud().EventLobby->activeSelf());
    hud().StartRace();
    ASSERT_TRUE(manager->inRace);
    EXPECT_NE(route->checkpoints[1]->gameObject()->getComponentInChildren<PlayerRouteCheckpoint>(), nullptr)
        << "the checkpoint markers show while racing";
    // Four seconds pass the three-second countdown, so the drone is launched with the race under
    // way.
    runner.runSeconds(4.0f);
    // A bought drone: without one the button does nothing.
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    hud().LaunchDrone();
    EXPECT_FALSE(manager->inRace);
    EXPECT_FALSE(hud().InRaceUI->activeSelf());
    const int money = GameState::LoadStatsData().Money;
    // Jumps to the last checkpoint of the cancelled race, where a manager still following it might
    // pay out.
    vehicle->transform()->setPosition(route->checkpoints.back()->position());
    runner.runSeconds(1.0f);
    EXPECT_EQ(GameState::LoadStatsData().Money, money) << "a cancelled race pays nothing";
}

// The map vote goes the same way as the route times: to the services' address, with the session and a request id.
TEST_F(PlayerRouteRaceTest, AMapVoteIsTakenOnlyFromALoggedInPlayerForAMapThatExists)
{
    auto vote = [&](const std::string& id, int amount) {
        // Empty until the answer comes, which keeps a refusal apart from no answer at all; the
        // wait ends on either true or false.
        std::optional<bool> taken;
        MapVote::Send(id, amount, [&](bool t) { taken = t; });
        EXPECT_TRUE(runner.runUntil([&] { return taken.has_value(); }, manyFrames));
        return taken.value_or(false);
    };
    EXPECT_FALSE(vote("abcdeABCDE", 1)) << "no session";
    logIn("Mud Runner 7");
    EXPECT_FALSE(vote("abcdeABCDE", 1)) << "no such map";
    const std::string map = "Rock Valley\nA map\n0\nTrue\nMud Runner 7\n7\n512\n0.5\nTrue\n0.3\nFalse\nFalse\nFalse\n"
                            "0.1\n0\n-1|0|False\n-1|0|False\n-1|0|False\n\n0\n0\n0\n0\n0\n";
    std::optional<HttpResponse> uploaded;
    // The map text is sent under the same id that the votes use, so the id refused above now names
    // an existing map.
    HttpClient::shared().send(
        HttpRequest::postForm(ServiceAddress::base() + "UploadFile.php",
                              {{"file", "file", "", ""}, {"file", map, "abcdeABCDE", "text/xml"}}),
        [&](const HttpResponse& r) { uploaded = r; });
    ASSERT_TRUE(runner.runUntil([&] { return uploaded.has_value(); }, manyFrames));
    ASSERT_FALSE(uploaded->failed()) << uploaded->error << " " << uploaded->body;
    EXPECT_TRUE(vote("abcdeABCDE", 5)) << "any amount above 0 is one vote up";
    EXPECT_TRUE(vote("abcdeABCDE", -1));
}

} // namespace

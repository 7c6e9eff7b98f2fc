/*
 * Plays route races in a headless game and checks what the player would see, earn and keep. The
 * fixture loads the jungle map into a store of its own. Tests then either drive the truck through
 * touches on the HUD's pedals or call the race manager and the routes directly, and afterwards
 * read race state, HUD texts and saved stats. The usual path is startSprint, which drives to the
 * lobby and taps Start, then driveUntil, which steers by the HUD's target until a condition holds.
 * Scene objects are reached through singletons, so they must be looked up again after a scene
 * load.
 */
#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/FreeRoamScene.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Graphics.h"
#include "platform/render/LineRenderer.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "races/Checkpoint.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "scenes/CarUIControl.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace engine;

namespace {

// This button being active is also how the tests tell that the sprint's lobby is open.
constexpr const char* StartButton = "HUD/Windows/EventLobby/Start";

// The jungle map started the way the game starts a scene, the truck on its start pad beside the sprint's lobby.
class RouteRaceTest : public ::testing::Test
{
protected:
    // The order matters: the store is opened first so that what the game reads and saves stays in
    // the test's folder, and content, graphics, input and UI are in place before the scene that
    // needs them loads.
    RouteRaceTest()
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        input.attach();
        ui.attach();
        // GameType is static and outlives a test, so it is set here and not left as an earlier
        // test had it.
        GameState::GameType = GameType::None;
        SceneManager::load(FreeRoamScene::JungleName);
        runner.runSeconds(2.0f);
    }
    ~RouteRaceTest() override { StoredSettings::current().close(); }

    // Looked up on each call and not kept, because several tests load the map again and a stored
    // pointer would still mean the old scene's truck.
    static CustomVP::CarController1* car() { return VehicleLoader::Instance->playerCarController.get(); }
    static RacingManager& races() { return *RacingManager::Instance(); }
    // Finds the sprint by name in the map that is loaded now; both maps have a "Route1". It throws
    // when there is none, so callers get a reference they need not check, good until the next
    // scene load.
    static Route& sprint()
    {
        for (const auto& r : races().AllRoutes)
            if (r && r->RouteName == "Route1")
                return *r;
        throw std::runtime_error("no sprint");
    }
    // An empty reference counts as not shown, and so does an object that is active itself under a
    // hidden parent.
    static bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
    static CarUIControl& hud() { return *CarUIControl::Instance; }
    // Drives from the start pad up the straight to the sprint's start, where its lobby opens, and starts it.
    void startSprint()
    {
        EXPECT_FALSE(UiDriver::isActive(StartButton)) << "no lobby on the start pad";
        // The route's own transform is passed as the target because no race is running yet to give
        // the HUD a checkpoint.
        ASSERT_TRUE(driveUntil([] { return UiDriver::isActive(StartButton); }, 20.0f, sprint().transform()));
        EXPECT_LT(Vector3::distance(car()->transform()->position(), sprint().transform()->position()), 10.0f);
        ASSERT_TRUE(driver.tap(StartButton));
        ASSERT_TRUE(races().InRace);
    }
    // Holds the gas pedal and steers toward the HUD's guidance target, as a player does, until the condition holds
    // or the seconds run out.
    bool driveUntil(const std::function<bool()>& done, float seconds, Transform* toward = nullptr)
    {
        // The gas is held by pointer 0 and the steering by pointer 1, so both can be down at once
        // like two thumbs.
        Vector2 gas, left, right;
        UiDriver::centerOf(DrivingHud::Gas, gas);
        UiDriver::centerOf(DrivingHud::SteerLeft, left);
        UiDriver::centerOf(DrivingHud::SteerRight, right);
        driver.press(gas, 0);
        // Which steering button is held now: -1 left, 0 none, 1 right.
        int steering = 0;
        // The time limit is turned into frames at 60 a second, so 20 seconds allow 1200 frames.
        // The result tells whether the condition was met or the frames ran out.
        const bool reached = runner.runUntil(
            [&] {
                int want = 0;
                // With neither a given target nor a HUD checkpoint, want stays 0 and the truck
                // rolls straight on.
                if (Transform* target = toward ? toward : hud().CurrentCheckpoint.get()) {
                    // In the truck's own frame z is ahead and x is to the right, so the angle is 0
                    // dead ahead and positive to the right. A target 10 ahead and 1 to the right
                    // gives about 0.1 and steers right; at 0.1 to the right it gives 0.01, inside
                    // the dead band, and the wheel is let go.
                    const Vector3 local = car()->transform()->inverseTransformPoint(target->position());
                    const float angle = std::atan2(local.x, local.z);
                    want = angle > 0.02f ? 1 : (angle < -0.02f ? -1 : 0);
                }
                // Touches change just when the wanted side changes. The old button is released
                // before the new one is pressed, since both use pointer 1.
                if (want != steering) {
                    if (steering != 0)
                        driver.release(steering > 0 ? right : left, 1);
                    if (want != 0)
                        driver.press(want > 0 ? right : left, 1);
                    steering = want;
                }
                return done();
            },
            static_cast<int>(seconds * 60.0f));
        // Fingers are lifted whether or not the condition was met, so the next call or tap starts
        // with none down.
        if (steering != 0)
            driver.release(steering > 0 ? right : left, 1);
        driver.release(gas, 0);
        return reached;
    }

public:
    // Public because the cancel test's lambdas reach the driver through a RouteRaceTest reference,
    // which protected access would refuse. Declaration order counts too: the driver is built from
    // input and runner, so it follows them, and the folder comes first so that it is destroyed
    // last.
    TempFolder folder{"route-race"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    UiDriver driver{input, runner};
};

TEST_F(RouteRaceTest, EachMapHasASprintAndALoopWithMarkersOnTheGround)
{
    for (const char* scene : {FreeRoamScene::OpenName, FreeRoamScene::JungleName}) {
        SCOPED_TRACE(scene);
        SceneManager::load(scene);
        runner.runSeconds(1.0f);
        ASSERT_EQ(races().AllRoutes.size(), 2u);
        for (const auto& r : races().AllRoutes) {
            const Route& route = *r;
            SCOPED_TRACE(route.RouteName);
            EXPECT_TRUE(route.SpawnedStart);
            // A circuit must have no finish object at all, while a sprint must have one.
            EXPECT_EQ(bool(route.SpawnedFinish), !route.Circuit) << "a circuit finishes at its start";
            EXPECT_EQ(route.LapsNumber, route.Circuit ? 2 : 1);
            ASSERT_EQ(static_cast<int>(route.SpawnedCheckpoints.size()), route.CheckpointsNumber);
            for (size_t i = 0; i < route.SpawnedCheckpoints.size(); ++i) {
                const GameObject& marker = *route.SpawnedCheckpoints[i];
                ASSERT_NE(marker.getComponent<Checkpoint>(), nullptr);
                // A checkpoint's ID is its place in the list, which is what lets the manager tell
                // the next one from the others.
                EXPECT_EQ(marker.getComponent<Checkpoint>()->ID, static_cast<int>(i));
                const auto* volume = marker.getComponent<BoxCollider>();
                ASSERT_NE(volume, nullptr);
                EXPECT_TRUE(volume->isTrigger());
                EXPECT_EQ(volume->size(), Vector3(5.0f, 10.0f, 1.0f));
                EXPECT_FALSE(marker.activeSelf()) << "markers wait hidden for a race";
            }
            // The waypoints stand a metre over the map's ground.
            const TerrainData& ground = *Terrain::activeTerrain()->terrainData();
            for (const auto& w : route.Waypoints) {
                // The height lookup takes fractions of the map's 1000 units, so x = 250 is asked
                // for as 0.25. The tolerance accepts waypoints from 0.7 to 1.3 above the ground.
                const Vector3 p = w->position();
                EXPECT_NEAR(p.y, ground.getInterpolatedHeight(p.x / 1000.0f, p.z / 1000.0f) + 1.0f, 0.3f);
            }
        }
        // sprint() searches the map loaded in this pass, so the fence and rope counts are checked
        // for both maps.
        EXPECT_EQ(sprint().SpawnedFences.size(), 12u);
        EXPECT_EQ(sprint().SpawnedRopes.size(), 6u);
    }
}

TEST_F(RouteRaceTest, ShowCheckpointShowsTheNextOneOrAllAheadAndAlwaysTheFences)
{
    Route& route = sprint();
    struct Case
    {
        // With always set, the checkpoints from id onward are expected to show; without it, just
        // the one at id.
        bool always;
        int id;
        std::vector<bool> shownCheckpoints;
    };
    // The sprint has three checkpoints, so id 3 is one past the last and shows none in either
    // mode, while id 1 with always set leaves out checkpoint 0 and shows 1 and 2.
    const Case cases[] = {{false, 0, {true, false, false}}, {false, 2, {false, false, true}},
                          {true, 0, {true, true, true}},    {true, 1, {false, true, true}},
                          {true, 3, {false, false, false}}, {false, 3, {false, false, false}}};
    for (const Case& c : cases) {
        // Hides what the case before left visible, so what shows afterwards comes from this
        // ShowCheckpoint call.
        route.HideShowAllCheckpoints(false);
        route.AlwaysShowCheckpoints = c.always;
        route.ShowCheckpoint(c.id);
        for (size_t i = 0; i < c.shownCheckpoints.size(); ++i)
            EXPECT_EQ(route.SpawnedCheckpoints[i]->activeSelf(), c.shownCheckpoints[i])
                << "always " << c.always << " id " << c.id << " checkpoint " << i;
        for (const auto& f : route.SpawnedFences)
            EXPECT_TRUE(f->activeSelf());
        for (const auto& r : route.SpawnedRopes)
            EXPECT_TRUE(r->gameObject()->activeSelf());
    }
}

TEST_F(RouteRaceTest, TheSprintCountsItsCheckpointsInOrderOnceEachAndPaysAtTheFinish)
{
    // Payments are checked as differences from this snapshot, so the test does not depend on what
    // a new player starts with.
    const StatsData before = GameState::LoadStatsData();
    startSprint();
    Route& route = sprint();
    EXPECT_TRUE(shown(hud().Countdown));
    EXPECT_FALSE(car()->vehicleIsActive) << "held for the countdown";
    // Starting puts the truck 2 above the first waypoint, wherever on the approach the lobby was
    // opened.
    EXPECT_NEAR(Vector3::distance(car()->transform()->position(), route.Waypoints[0]->position() + Vector3(0, 2, 0)),
                0.0f, 0.01f);
    EXPECT_TRUE(route.SpawnedCheckpoints[0]->activeSelf());
    EXPECT_FALSE(route.SpawnedCheckpoints[1]->activeSelf());

    // Out of order, and the same one twice, count nothing.
    const Checkpoint& first = *route.SpawnedCheckpoints[0]->getComponent<Checkpoint>();
    const Checkpoint& second = *route.SpawnedCheckpoints[1]->getComponent<Checkpoint>();
    // The race waits for checkpoint 0, so ID 1 must leave the count alone. The first call with ID
    // 0 then moves it to 1, and the second no longer matches.
    races().CollidedWithCheckpoint(second);
    EXPECT_EQ(races().CurrentCheckpoint, 0);
    races().CollidedWithCheckpoint(first);
    races().CollidedWithCheckpoint(first);
    EXPECT_EQ(races().CurrentCheckpoint, 1);
    // The HUD's target has to move on with the count, because driveUntil steers by it from here
    // on.
    EXPECT_EQ(hud().CurrentCheckpoint.get(), route.SpawnedCheckpoints[1]->transform());

    // Just long enough to outlast the countdown; only then may the truck move and the timer run.
    runner.runSeconds(3.1f);
    EXPECT_FALSE(shown(hud().Countdown));
    EXPECT_TRUE(car()->vehicleIsActive);
    EXPECT_TRUE(races().RaceTimerEnabled);
    // The truck itself drives through the other gates, each counted as it enters.
    ASSERT_TRUE(driveUntil([] { return races().AllCheckpointsPassed; }, 40.0f)) << races().CurrentCheckpoint;
    ASSERT_TRUE(driveUntil([&] { return shown(hud().FinishInfo); }, 20.0f));
    EXPECT_FALSE(races().RaceTimerEnabled);
    EXPECT_FALSE(car()->vehicleIsActive);

    // Offline nobody knows the route's record: the run pays as a short route's completion.
    const StatsData after = GameState::LoadStatsData();
    EXPECT_EQ(after.Money - before.Money, 750);
    EXPECT_EQ(after.Gold - before.Gold, 0);
    EXPECT_EQ(after.XP - before.XP, 3);
    // The race time is compared as whole hundredths, the unit the record is stored in; 500 is five
    // seconds.
    const int time = RacingManager::Hundredths(races().RaceTime);
    EXPECT_GT(time, 500);
    EXPECT_EQ(DataStore::GetLong(route.RecordKey()), time) << "the best time is kept on the device";
    // The key joins map name, route name and vehicle type, so each combination keeps a best time
    // of its own.
    EXPECT_EQ(route.RecordKey(), "Freemode JungleRoute1Truck");
    EXPECT_EQ(hud().AwardLevel->text, "Completion");
    EXPECT_EQ(hud().TrailIDText->text, "1");
    EXPECT_EQ(hud().RecordKeeperText->text, "Undefined");

    // Standing at the finish pays nothing more; continue frees the truck and closes the event.
    runner.runSeconds(1.0f);
    EXPECT_EQ(GameState::LoadStatsData().Money, after.Money);
    ASSERT_TRUE(driver.tap("HUD/Windows/FinishInfo/Continue"));
    EXPECT_FALSE(races().InRace);
    EXPECT_TRUE(route.Completed);
    EXPECT_TRUE(car()->vehicleIsActive);
    EXPECT_FALSE(route.SpawnedFinish->activeSelf());
}

TEST_F(RouteRaceTest, ARespawnTheDroneOrGoingHomeCancelsTheRaceAndPaysNothing)
{
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    // The action gets the fixture as an argument, so a lambda without captures can still tap
    // through its driver.
    struct Case
    {
        const char* name;
        std::function<void(RouteRaceTest&)> act;
    };
    const Case cases[] = {
        {"respawn", [](RouteRaceTest&) { hud().RespawnCar(); }},
        {"drone launch", [](RouteRaceTest&) { hud().LaunchDrone(); }},
        {"quit button", [](RouteRaceTest& t) { ASSERT_TRUE(t.driver.tap("HUD/CancelRace")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads the map afresh, but saved stats carry over, which is why the snapshot is
        // taken again inside the loop.
        SceneManager::load(FreeRoamScene::JungleName);
        runner.runSeconds(2.0f);
        const StatsData before = GameState::LoadStatsData();
        startSprint();
        // Four seconds carry the race past the countdown, so the cancel meets a running timer.
        runner.runSeconds(4.0f);
        ASSERT_TRUE(races().RaceTimerEnabled);
        c.act(*this);
        EXPECT_FALSE(races().InRace);
        EXPECT_FALSE(races().RaceTimerEnabled);
        EXPECT_FALSE(shown(hud().InRaceUI));
        EXPECT_FALSE(sprint().SpawnedStart->activeSelf());
        EXPECT_FALSE(sprint().SpawnedCheckpoints[0]->activeSelf());
        EXPECT_TRUE(sprint().SpawnedEventMark->activeSelf());
        // Gives a late payment time to turn up before the money is compared.
        runner.runSeconds(1.0f);
        EXPECT_EQ(GameState::LoadStatsData().Money, before.Money);
    }

    // Cancelled in the countdown, the truck is free at once and stays free.
    SceneManager::load(FreeRoamScene::JungleName);
    runner.runSeconds(2.0f);
    startSprint();
    runner.runSeconds(1.0f);
    hud().RespawnCar();
    EXPECT_TRUE(car()->vehicleIsActive);
    EXPECT_FALSE(shown(hud().Countdown));
    // One second before the cancel and three after it are longer than the countdown, so one that
    // was still running would have started the timer by now.
    runner.runSeconds(3.0f);
    EXPECT_FALSE(races().RaceTimerEnabled);

    // Going home from the pause panel leaves the race unpaid and the vehicle's record saved.
    SceneManager::load(FreeRoamScene::JungleName);
    runner.runSeconds(2.0f);
    const StatsData before = GameState::LoadStatsData();
    startSprint();
    runner.runSeconds(4.0f);
    hud().ShowPause();
    ASSERT_TRUE(driver.tap(DrivingHud::Home));
    runner.runSeconds(2.0f);
    EXPECT_NE(SceneManager::activeSceneName(), FreeRoamScene::JungleName);
    // The manager went with the map's scene, so races() and sprint() must not be called from here
    // on.
    EXPECT_EQ(RacingManager::Instance(), nullptr);
    // The menu's calendar pays its day; the race paid nothing and kept no time.
    EXPECT_EQ(GameState::LoadStatsData().XP, before.XP);
    EXPECT_FALSE(DataStore::HasKey("Freemode JungleRoute1Truck"));
}

TEST_F(RouteRaceTest, TheRoutesCompletionRecordGoesOutAndBackByRouteName)
{
    Route& route = sprint();
    route.Completed = true;
    const std::string exported = races().ExportData();
    EXPECT_NE(exported.find("Route1"), std::string::npos);
    // Cleared first, so that only the import can set it again.
    route.Completed = false;
    races().ImportTestData();
    EXPECT_TRUE(route.Completed);
    // The import must match routes by name: the loop's completion stays unset.
    for (const auto& r : races().AllRoutes) {
        if (r.get() != &route) {
            EXPECT_FALSE(r->Completed);
        }
    }
    races().ImportData("not a record");
    EXPECT_TRUE(route.Completed) << "a record that does not read changes nothing";
    EXPECT_TRUE(route.SpawnedEventMark->activeSelf());
}

} // namespace

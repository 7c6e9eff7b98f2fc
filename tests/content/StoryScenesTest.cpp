#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "content/StoryGrounds.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "missions/DAY1.h"
#include "missions/DAY2.h"
#include "missions/DAY3.h"
#include "missions/DAY4.h"
#include "missions/DAY5.h"
#include "missions/DAY6.h"
#include "missions/DAY7.h"
#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarUIControl.h"
#include "scenes/ContentLoaders.h"
#include "scenes/DroneController.h"
#include "scenes/FreeModeScript.h"
#include "scenes/GameManager.h"
#include "scenes/SceneNames.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class StoryScenesTest : public ::testing::Test
{
protected:
    StoryScenesTest()
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
    }
    ~StoryScenesTest() override
    {
        GameConstant::missionBool = false;
        GameConstant::RivermissionBool = false;
        GameConstant::missionLevelNo = 0;
        Time::setTimeScale(1.0f);
        StoredSettings::current().close();
    }

    static GameObject* loaderObject()
    {
        GameObject* found = nullptr;
        GameObject::visitLoaded(
            true, [&](GameObject& o) { return !(found = o.getComponent<VehicleLoader>() ? &o : nullptr); });
        return found;
    }

    TempFolder folder{"story-scenes"};
    Runtime runtime;
    HeadlessRunner runner{0.1f};
};

// Notes the hub's events in the order the scene's scripts raise them.
class EventLog : public Component
{
public:
    std::vector<std::string> events;
    void onStart() override
    {
        GameManager* hub = GameManager::hub();
        hub->EnviomentDestroy.add(this, &EventLog::destroyed);
        hub->EnviomentSpawn.add(this, &EventLog::spawned);
        hub->TarrainSurfaceObject.add(this, &EventLog::terrain);
        hub->MissionSpawn.add(this, &EventLog::mission);
    }
    void destroyed() { events.push_back("destroy"); }
    void spawned(int i) { events.push_back("environment " + std::to_string(i)); }
    void terrain() { events.push_back("terrain"); }
    void mission(int i) { events.push_back("mission " + std::to_string(i)); }
};

} // namespace

// A day-5 restart: the transit scene loads the river scene, whose own scripts raise the first environment, then the
// day's mission 1.3 s later; the vehicle loader starts 5 s of real time after the scene, paused or not.
TEST_F(StoryScenesTest, DayRestartPassesTheTransitSceneAndRaisesItsEventsInOrder)
{
    GameConstant::missionBool = true;
    GameConstant::missionLevelNo = 4;
    ASSERT_TRUE(SceneManager::load("SceneForRestart"));
    runner.runFrames(2);
    ASSERT_EQ(SceneManager::activeSceneName(), "River Baked");
    auto* log = GameObject::create("Log")->addComponent<EventLog>();
    runner.runFrames(20);
    // The scene's surface manager asks for its ground 1 s after it starts, before the day's mission comes.
    EXPECT_EQ(log->events, (std::vector<std::string>{"terrain", "mission 4"}));
    EXPECT_FALSE(GameConstant::missionBool);

    auto* environments = GameObject::findObjectOfType<EnvironmentAddressable>();
    ASSERT_NE(environments, nullptr);
    ASSERT_TRUE(environments->instantiatedObject);
    EXPECT_NE(environments->instantiatedObject->getComponent<Terrain>(), nullptr);
    auto* missions = GameObject::findObjectOfType<MissionAddressable>();
    EXPECT_EQ(missions->currentMission, 4);
    EXPECT_TRUE(missions->instantiatedObject);
    EXPECT_TRUE(CarUIControl::Instance);
    // Story days restart through their own screens: the pause panel has no restart.
    EXPECT_NE(UiDriver::find("HUD/Windows/PausePanel/Resume"), nullptr);
    EXPECT_EQ(UiDriver::find("HUD/Windows/PausePanel/Restart"), nullptr);

    GameObject* loader = loaderObject();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->activeSelf());
    Time::setTimeScale(0.0f);
    runner.runSeconds(3.0f);
    EXPECT_TRUE(loader->activeSelf());
}

// A story scene after a drive in free roam: the scene is in story mode from its start, so its surface manager gets
// the environment's ground and stays on.
TEST_F(StoryScenesTest, SurfacesStayOnInAStorySceneAfterFreeRoam)
{
    GameConstant::gameModes = GameModes::FreeMode;
    ASSERT_TRUE(SceneManager::load("Jungle Baked"));
    runner.runSeconds(2.0f);
    EXPECT_EQ(GameConstant::gameModes, GameModes::Storymode);
    auto* surfaces = CustomVP::SurfaceManager::Instance.get();
    ASSERT_NE(surfaces, nullptr);
    EXPECT_TRUE(surfaces->enabled());
    EXPECT_TRUE(surfaces->BaseTerrain);
}

// The jungle's river swap: destroy, spawn 1 and the terrain hand-over come in one frame; the surfaces get the new
// environment's terrain once it has arrived, not the one going away.
TEST_F(StoryScenesTest, JungleRiverSwapHandsOverTheNewTerrain)
{
    ASSERT_TRUE(SceneManager::load("Jungle Baked"));
    runner.runFrames(3);
    auto* log = GameObject::create("Log")->addComponent<EventLog>();
    runner.runFrames(1);
    auto* environments = GameObject::findObjectOfType<EnvironmentAddressable>();
    ASSERT_TRUE(environments->instantiatedObject);
    GameObject* jungle = environments->instantiatedObject.get();

    GameManager* hub = GameManager::hub();
    hub->EnviomentDestroyMethod();
    hub->EnviomentSpawnMethod(1);
    hub->SurfaceManagerAssignTerrainMethod();
    EXPECT_EQ(log->events, (std::vector<std::string>{"destroy", "environment 1", "terrain"}));
    runner.runFrames(2);
    GameObject* river = environments->instantiatedObject.get();
    ASSERT_NE(river, nullptr);
    EXPECT_NE(river, jungle);
    EXPECT_EQ(environments->BaseTerrain.get(), river->getComponent<Terrain>());
    EXPECT_NE(river->transform()->find("Water"), nullptr);
    // The scene's surface manager reads the river's ground from then on.
    auto* surfaces = CustomVP::SurfaceManager::Instance.get();
    ASSERT_NE(surfaces, nullptr);
    EXPECT_EQ(surfaces->BaseTerrain.get(), river->getComponent<Terrain>());
}

// A drone launched over a story day flies inside the day's ground, as over free roam: its rectangle is the
// environment's terrain that the scene's surfaces were handed.
TEST_F(StoryScenesTest, TheDroneFliesInsideTheStoryGround)
{
    // A player with a saved truck and a bought drone.
    GameObject* saved =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, -50.0f, 0.0f}, Quaternion::identity());
    saved->setName("Truck");
    saved->getComponent<VehicleDataManager>()->VehicleID = "story-drone-truck";
    saved->getComponent<VehicleDataManager>()->SaveVehicleData();
    GameObject::destroyImmediate(saved);
    GameState::CurrentVehicleID = std::string("story-drone-truck");
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    for (const char* scene : {"Jungle Baked", "River Baked", "Sand"}) {
        ASSERT_TRUE(SceneManager::load(scene));
        runner.runSeconds(7.0f);
        VehicleLoader* loader = VehicleLoader::Instance.get();
        ASSERT_TRUE(loader && loader->playerVehicle) << scene << ": no vehicle";
        ASSERT_TRUE(CarUIControl::Instance);
        CarUIControl::Instance->LaunchDrone();
        runner.runFrames(2);
        DroneController* drone = loader->playerDrone.get();
        ASSERT_NE(drone, nullptr) << scene;
        auto* surfaces = CustomVP::SurfaceManager::Instance.get();
        ASSERT_TRUE(surfaces && surfaces->BaseTerrain) << scene;
        const Vector3 corner = surfaces->BaseTerrain->transform()->position();
        const Vector3 size = surfaces->BaseTerrain->terrainData()->size();
        EXPECT_EQ(drone->minX, corner.x) << scene;
        EXPECT_EQ(drone->maxX, corner.x + size.x) << scene;
        EXPECT_EQ(drone->minZ, corner.z) << scene;
        EXPECT_EQ(drone->maxZ, corner.z + size.z) << scene;
    }
    GameState::CurrentVehicleID = std::string();
}

// The free-mode map's teleport run: started by its button, its clock counts down from the stored level's time and
// the run fails when it runs out; a completed run moves the stored level up.
TEST_F(StoryScenesTest, FreeModeMapRunsTeleportMissions)
{
    Device::setScreenSize(1280, 720);
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    UiDriver driver(input, runner);
    ASSERT_TRUE(SceneManager::load("FreeMode"));
    runner.runFrames(2);
    freeMode_Script* hook = freeMode_Script::instance.get();
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(GameConstant::gameModes, GameModes::FreeMode);
    EXPECT_FALSE(UiDriver::isActive(DrivingHud::TeleportRun));

    ASSERT_TRUE(driver.tap(DrivingHud::TeleportStart));
    EXPECT_TRUE(UiDriver::isActive(DrivingHud::TeleportRun));
    EXPECT_EQ(UiDriver::text("TeleportMission/Run/Points"), "0/ 10");
    EXPECT_EQ(hook->trailerprobes.size(), 25u);
    runner.runSeconds(10.0f);
    EXPECT_NEAR(hook->timerTeleportScript->time, 30.0f, 0.5f);
    runner.runSeconds(31.0f);
    EXPECT_TRUE(UiDriver::isActive(DrivingHud::TeleportFail));
    EXPECT_FALSE(UiDriver::isActive(DrivingHud::TeleportRun));
    EXPECT_EQ(StoredSettings::current().getInt(freeMode_Script::TeleportMissionKey), 0);
    ASSERT_TRUE(driver.tap(DrivingHud::TeleportFailOk));
    EXPECT_FALSE(UiDriver::isActive(DrivingHud::TeleportFail));

    ASSERT_TRUE(driver.tap(DrivingHud::TeleportStart));
    GameManager::hub()->LevelCompleteMethod();
    EXPECT_TRUE(UiDriver::isActive(DrivingHud::TeleportComplete));
    EXPECT_EQ(StoredSettings::current().getInt(freeMode_Script::TeleportMissionKey), 1);
    ASSERT_TRUE(driver.tap(DrivingHud::TeleportStart));
    EXPECT_EQ(UiDriver::text("TeleportMission/Run/Points"), "0/ 15");
}

// Each day's results panel shows the day's pay under DAY COMPLETE once the day's content has come into its scene.
TEST_F(StoryScenesTest, EveryDaysResultsShowItsPay)
{
    struct Day
    {
        int level;
        const char* scene;
        int reward;
    };
    for (const Day day : {Day{0, SceneNames::JungleBaked, DAY1::Reward}, Day{1, SceneNames::JungleBaked, DAY2::Reward},
                          Day{2, SceneNames::RiverBaked, DAY3::Reward}, Day{3, SceneNames::RiverBaked, DAY4::Reward},
                          Day{4, SceneNames::RiverBaked, DAY5::Reward}, Day{5, SceneNames::Sand, DAY6::Reward},
                          Day{6, SceneNames::Sand, DAY7::Reward}}) {
        SCOPED_TRACE(day.level);
        ASSERT_TRUE(SceneManager::load(day.scene));
        runner.runFrames(2);
        GameManager::hub()->MissionSpawnMethod(day.level);
        auto* missions = GameObject::findObjectOfType<MissionAddressable>();
        ASSERT_NE(missions, nullptr);
        for (int frame = 0; frame < 100 && !missions->instantiatedObject; ++frame)
            runner.runFrames(1);
        ASSERT_TRUE(missions->instantiatedObject);
        GameObject* controls = GameObject::find("StoryControls");
        ASSERT_NE(controls, nullptr);
        Transform* reward = controls->transform()->find("DayComplete/Reward/RewardText");
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->gameObject()->getComponent<Text>()->text, "$" + std::to_string(day.reward));
    }
}

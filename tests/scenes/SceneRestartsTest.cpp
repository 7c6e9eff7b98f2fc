/*
 * Checks how scenes are restarted and filled. Global flags choose the scene to load, the river
 * start shows a picture and later asks the hub for a mission, and mission and environment objects
 * arrive some frames after they are requested. The fixture places a GameManager and a listener on
 * its mission event, so a test sets flags or calls the hub, runs frames and then reads what was
 * asked for. The last test runs the free-mode teleport clock down to a failed level.
 */
#include "scenes/SceneRestarts.h"

#include "core/GameConstant.h"
#include "platform/core/Content.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Text.h"
#include "scenes/ContentLoaders.h"
#include "scenes/FreeModeScript.h"
#include "scenes/GameManager.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// GameConstant keeps its values from one test to the next, so the fixture calls this at both ends
// and the table test calls it again before each row.
void resetFlags()
{
    GameConstant::missionBool = false;
    GameConstant::RivermissionBool = false;
    GameConstant::FreeModeRestart = false;
    GameConstant::FreeModeHome = false;
    GameConstant::missionLevelNo = 0;
    GameConstant::RivermissionLevelNo = 0;
}

// Notes every mission the hub is asked for.
class MissionLog : public Component
{
public:
    std::vector<int> spawned;
    // The hub has to exist when this runs, which is why the fixture adds the GameManager before
    // this component.
    void onStart() override { GameManager::hub()->MissionSpawn.add(this, &MissionLog::spawn); }
    void spawn(int index) { spawned.push_back(index); }
};

class SceneRestartsTest : public ::testing::Test
{
protected:
    SceneRestartsTest()
    {
        resetFlags();
        StoredSettings::current().open(folder.path().string());
        Content::registerTemplate("Tests/Mission", [](GameObject&) {});
        // The environment carries a terrain because the hand-over test compares that very
        // component; the mission template above can stay bare, since its test looks at whether an
        // object arrives.
        Content::registerTemplate("Tests/Environment", [](GameObject& root) { root.addComponent<Terrain>(); });
        GameObject::create("GameManager")->addComponent<GameManager>();
        missions = GameObject::create("Missions")->addComponent<MissionLog>();
    }
    // This body runs before the members are destroyed, so the store is closed while its temporary
    // folder still exists.
    ~SceneRestartsTest() override
    {
        resetFlags();
        StoredSettings::current().close();
    }

    // The river scene's completion object, its pictures hidden as placed.
    RestartLoadRiver* placeRestartLoadRiver()
    {
        GameObject* o = GameObject::create("RestartLoadRiver");
        // The object stays inactive until both picture fields are set, so nothing the component
        // does on activation can run with them still null.
        o->setActive(false);
        auto* r = o->addComponent<RestartLoadRiver>();
        r->loading_Image = restartPicture = GameObject::create("Loading");
        r->loading_Image1 = startPicture = GameObject::create("Loading1");
        restartPicture->setActive(false);
        startPicture->setActive(false);
        o->setActive(true);
        return r;
    }

    // Members are destroyed from last to first, so the runtime goes before the folder does.
    TempFolder folder{"scene-restarts"};
    Runtime runtime;
    // Frames last 0.1 s, so ten frames make one second in the counts below.
    HeadlessRunner runner{0.1f};
    MissionLog* missions = nullptr;
    GameObject* restartPicture = nullptr;
    GameObject* startPicture = nullptr;
};

} // namespace

TEST_F(SceneRestartsTest, TransitSceneLoadsWhatTheFlagsAskFor)
{
    struct Case
    {
        bool mission;
        int level;
        bool riverMission;
        int day;
        bool freeRestart;
        bool freeHome;
        const char* scene;
    };
    // River days run one ahead of mission levels: level 4 and day 5 both lead to River Baked,
    // while level 5 and day 6 both lead to Sand.
    const Case cases[] = {
        {true, 0, false, 0, false, false, "Jungle Baked"},
        {true, 1, false, 0, false, false, "Jungle Baked"},
        {true, 2, false, 0, false, false, "River Baked"},
        {true, 4, false, 0, false, false, "River Baked"},
        {true, 5, false, 0, false, false, "Sand"},
        {true, 6, false, 0, false, false, "Sand"},
        {true, 7, false, 0, false, false, ""},
        {false, 0, true, 3, false, false, "River Baked"},
        {false, 0, true, 5, false, false, "River Baked"},
        {false, 0, true, 6, false, false, "Sand"},
        {false, 0, true, 7, false, false, "Sand"},
        {false, 0, true, 2, false, false, ""},
        {false, 0, false, 0, true, false, "Freemode Jungle"},
        {false, 0, false, 0, false, true, "Menu"},
        {false, 0, false, 0, false, false, ""},
    };
    for (const Case& c : cases) {
        resetFlags();
        GameConstant::missionBool = c.mission;
        GameConstant::missionLevelNo = c.level;
        GameConstant::RivermissionBool = c.riverMission;
        GameConstant::RivermissionLevelNo = c.day;
        GameConstant::FreeModeRestart = c.freeRestart;
        GameConstant::FreeModeHome = c.freeHome;
        SCOPED_TRACE(c.scene);
        // Asking is not free of effects: TargetScene clears the free-mode flags as it answers, so
        // each row calls it once and checks the flags afterwards.
        EXPECT_EQ(Restart::TargetScene(), c.scene);
        // The free-mode flags are spent by the transit scene; the story flags are the loaded scene's to clear.
        EXPECT_FALSE(GameConstant::FreeModeRestart);
        EXPECT_FALSE(GameConstant::FreeModeHome);
        EXPECT_EQ(GameConstant::missionBool, c.mission);
        EXPECT_EQ(GameConstant::RivermissionBool, c.riverMission);
    }
}

// The mission arrives in the 14th frame: after 1 + 12 frames (1.3 s) nothing has been asked for,
// and one more frame brings mission 4 and clears the flag.
TEST_F(SceneRestartsTest, DayFiveRestartAsksForMissionFourAfterTheLoadingPicture)
{
    GameConstant::missionBool = true;
    GameConstant::missionLevelNo = 4;
    RestartLoadRiver* river = placeRestartLoadRiver();
    runner.runFrames(1);
    EXPECT_TRUE(restartPicture->activeSelf());
    runner.runFrames(12); // 1.3 s
    EXPECT_TRUE(missions->spawned.empty());
    runner.runFrames(1);
    EXPECT_EQ(missions->spawned, std::vector<int>{4});
    EXPECT_FALSE(GameConstant::missionBool);
    // The object has switched itself off while its picture still shows, so hiding the picture
    // later must not depend on the object being active.
    EXPECT_FALSE(river->gameObject()->activeSelf());
    EXPECT_TRUE(restartPicture->activeSelf());
    runner.runFrames(8); // 0.7 s later the picture goes
    EXPECT_FALSE(restartPicture->activeSelf());
}

// Day 6 becomes mission index 5. After 1 + 29 frames (3.0 s) the request is still pending, and it
// must have come by 3.4 s; the spare frames allow for the 0.1 s that passes before the three
// seconds begin.
TEST_F(SceneRestartsTest, DaySixStartAsksForMissionFiveAfterThreeSecondsOfGameTime)
{
    GameConstant::RivermissionBool = true;
    GameConstant::RivermissionLevelNo = 6;
    placeRestartLoadRiver();
    runner.runFrames(1);
    EXPECT_TRUE(startPicture->activeSelf());
    runner.runFrames(29); // 0.1 s, then 3 s
    EXPECT_TRUE(missions->spawned.empty());
    // The river flag is cleared before the mission is requested, not together with it.
    EXPECT_FALSE(GameConstant::RivermissionBool);
    runner.runFrames(4);
    EXPECT_EQ(missions->spawned, std::vector<int>{5});
    EXPECT_FALSE(startPicture->activeSelf());
}

TEST_F(SceneRestartsTest, MissionLevelIsSetBeforeTheMissionArrives)
{
    auto* loader = GameObject::create("MissionAddressable")->addComponent<MissionAddressable>();
    loader->contentReferences = {"Tests/Mission", "Tests/Mission", "Tests/Mission"};
    runner.runFrames(1);
    // The level number changes inside this call, while the object needs further frames; code that
    // reads the level as the mission is built therefore finds the new one.
    GameManager::hub()->MissionSpawnMethod(2);
    EXPECT_EQ(GameConstant::missionLevelNo, 2);
    EXPECT_EQ(loader->currentMission, 2);
    EXPECT_FALSE(loader->instantiatedObject);
    runner.runFrames(2);
    ASSERT_TRUE(loader->instantiatedObject);
    GameObject* first = loader->instantiatedObject.get();
    // A new request leaves the mission made before in place; an index the scene has no entry for asks for nothing.
    GameManager::hub()->MissionSpawnMethod(1);
    // The list holds three entries, so index 9 is out of range. It must neither fail nor cancel
    // the request for entry 1 made just before, whose object replaces the held reference below.
    GameManager::hub()->MissionSpawnMethod(9);
    runner.runFrames(2);
    EXPECT_NE(loader->instantiatedObject.get(), first);
    EXPECT_TRUE(first->alive());
}

TEST_F(SceneRestartsTest, FailedEnvironmentKeepsTheOneHeldAndItsTerrainIsHandedOver)
{
    auto* environments = GameObject::create("EnvironmentAddressable")->addComponent<EnvironmentAddressable>();
    // Nothing registers the second path, so asking for index 1 is a load that fails.
    environments->contentReferences = {"Tests/Environment", "Tests/Missing"};
    runner.runFrames(1);
    GameManager* hub = GameManager::hub();
    hub->SurfaceManagerAssignTerrainMethod(); // nothing held yet: nothing handed over
    EXPECT_FALSE(environments->BaseTerrain);
    hub->EnviomentSpawnMethod(0);
    runner.runFrames(2);
    GameObject* held = environments->instantiatedObject.get();
    ASSERT_NE(held, nullptr);
    // A failed load must leave the held reference alone; clearing it at request time would lose
    // the ground that is still in the scene.
    hub->EnviomentSpawnMethod(1);
    runner.runFrames(2);
    EXPECT_EQ(environments->instantiatedObject.get(), held);
    // The surface manager is added after the environment has arrived and no frame runs in between,
    // so the hand-over has to find it at the moment of the call.
    auto* surfaces = GameObject::create("SurfaceManager")->addComponent<CustomVP::SurfaceManager>();
    hub->SurfaceManagerAssignTerrainMethod();
    EXPECT_EQ(environments->BaseTerrain.get(), held->getComponent<Terrain>());
    EXPECT_EQ(surfaces->BaseTerrain.get(), held->getComponent<Terrain>()) << "the surfaces read the new ground";
    hub->EnviomentDestroyMethod();
    runner.runFrames(1);
    EXPECT_FALSE(environments->instantiatedObject);
}

TEST_F(SceneRestartsTest, TeleportRunFailsOnceWhenItsClockRunsOut)
{
    GameObject* clockObject = GameObject::create("Timer");
    clockObject->addComponent<Text>();
    auto* clock = clockObject->addComponent<Timer>();
    auto* hook = GameObject::create("FreeMode")->addComponent<freeMode_Script>();
    hook->timerTeleportScript = clock;
    auto* progress = GameObject::create("Points")->addComponent<Text>();
    hook->totalTeleportpointsText = progress;
    hook->levelfail = GameObject::create("LevelFail");
    hook->levelfail->setActive(false);
    int fails = 0;
    runner.runFrames(1);
    // The counter, rather than a flag, shows that the failure is raised a single time although
    // frames go on running after the clock reaches zero.
    GameManager::hub()->LevelFail.add([&] { ++fails; });

    StoredSettings::current().setInt(freeMode_Script::TeleportMissionKey, 2);
    hook->TeleportStartMission();
    EXPECT_FLOAT_EQ(clock->time, 70.0f);
    EXPECT_EQ(progress->text, "0/ 20");
    // Level 2 allows 70 s, so 71 s leaves about ten frames after the end, in which the clock must
    // stay at exactly 0 and not go negative.
    runner.runSeconds(71.0f);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(clock->time, 0.0f);
    EXPECT_EQ(clockObject->getComponent<Text>()->text, "Timer: 0.00");
    EXPECT_TRUE(hook->levelfail->activeSelf());
    // Failing leaves the stored level as it was, so the same run can be tried again.
    EXPECT_EQ(StoredSettings::current().getInt(freeMode_Script::TeleportMissionKey), 2);

    // Past the last level no run starts.
    StoredSettings::current().setInt(freeMode_Script::TeleportMissionKey, 4);
    hook->TeleportStartMission();
    EXPECT_FALSE(hook->teleportMissionBool);
}

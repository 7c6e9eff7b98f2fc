/*
 * Exercises the hub through which story scripts receive events, and the timed gate that swaps a
 * loading picture for the vehicle loader. A listener subscribes to the hub when it starts and logs
 * each event as text, so one comparison checks both order and arguments. The gate tests step 0.1 s
 * frames around the five-second mark. The last test covers which hub holds the shared instance
 * when two exist and after each is destroyed.
 */
#include "scenes/GameManager.h"

#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A scene script that writes down what the hub delivers to it, in order.
class StoryListener : public Component
{
public:
    std::vector<std::string>* log = nullptr;

    void onStart() override
    {
        GameManager* hub = GameManager::hub();
        if (!hub)
            return;
        hub->EnviomentDestroy.add(this, &StoryListener::destroyed);
        hub->EnviomentSpawn.add(this, &StoryListener::spawned);
        hub->TarrainSurfaceObject.add(this, &StoryListener::terrain);
        hub->RiverTriggerPoint.add(this, &StoryListener::river);
        hub->CutScenePlay.add(this, &StoryListener::cutscene);
    }
    void onDestroy() override
    {
        if (GameManager* hub = GameManager::hub())
            hub->CutScenePlay.remove(this, &StoryListener::cutscene);
    }
    void destroyed() { log->push_back("destroy"); }
    void spawned(int index) { log->push_back("spawn " + std::to_string(index)); }
    void terrain() { log->push_back("terrain"); }
    void river() { log->push_back("river"); }
    void cutscene(Cutscene c) { log->push_back("cutscene " + std::to_string(c.duration)); }
};

class GameManagerTest : public ::testing::Test
{
protected:
    // A hub made the way a scene places one: fields set before the object wakes.
    GameManager* makeHub(GameObject* loader, GameObject* picture)
    {
        GameObject* o = GameObject::create("GameManager");
        // The object stays inactive while its fields are set, so the hub does not wake before it
        // has its loader and picture.
        o->setActive(false);
        auto* hub = o->addComponent<GameManager>();
        hub->vehvloader = loader;
        hub->LoadingImage = picture;
        o->setActive(true);
        return hub;
    }

    Runtime runtime;
    HeadlessRunner runner{0.1f};
};

} // namespace

TEST_F(GameManagerTest, StoryScriptsGetTheRiverSwapAndTheCutSceneInOrder)
{
    GameManager* hub = makeHub(nullptr, nullptr);
    std::vector<std::string> log;
    auto* listener = GameObject::create("Day1")->addComponent<StoryListener>();
    listener->log = &log;
    // The listener subscribes in onStart, so a frame must run before events are raised. Its log
    // pointer is set before that because the handlers write through it.
    runner.runFrames(1);

    // The "River" trigger and then the "witchriverTerrain" one, as the story component raises them.
    hub->EnviomentDestroyMethod();
    hub->EnviomentSpawnMethod(1);
    hub->SurfaceManagerAssignTerrainMethod();
    hub->RiverTriggerMethod();
    hub->CutSceneMethod(Cutscene{nullptr, 17.5f});
    // std::to_string prints a float with six decimals, hence 17.500000 for 17.5.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy", "spawn 1", "terrain", "river", "cutscene 17.500000"}));

    // Subscribed twice runs twice; one unsubscribe leaves one.
    log.clear();
    // The listener already subscribed to this event in onStart, so this is its second entry.
    hub->CutScenePlay.add(listener, &StoryListener::cutscene);
    hub->CutSceneMethod(Cutscene{nullptr, 1.0f});
    EXPECT_EQ(log.size(), 2u);
    hub->CutScenePlay.remove(listener, &StoryListener::cutscene);
    log.clear();
    hub->CutSceneMethod(Cutscene{nullptr, 1.0f});
    EXPECT_EQ(log.size(), 1u);

    // Nobody listens to the day-1 start event: raising it calls nothing.
    hub->InitialzationStartDay1Method();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(GameManagerTest, LoaderStartsAfterFiveRealSecondsEvenWhenTheGameIsPaused)
{
    GameObject* loader = GameObject::create("VehicleLoader");
    loader->setActive(false);
    GameObject* picture = GameObject::create("Loading");
    GameManager* hub = makeHub(loader, picture);
    EXPECT_EQ(GameManager::Instance.get(), hub);

    // A time scale of 0 stops game time, so only a gate counting unscaled time can open. 49 frames
    // make 4.9 s, just short of the limit, and two more make 5.1 s.
    Time::setTimeScale(0.0f);
    runner.runFrames(49);
    EXPECT_FALSE(loader->activeSelf());
    EXPECT_TRUE(picture->activeSelf());
    runner.runFrames(2);
    EXPECT_TRUE(loader->activeSelf());
    EXPECT_FALSE(picture->activeSelf());
    Time::setTimeScale(1.0f);
}

TEST_F(GameManagerTest, FirstHubStaysRegisteredAndASecondRunsItsOwnGate)
{
    GameManager* first = makeHub(nullptr, nullptr);
    GameObject* loader = GameObject::create("SecondLoader");
    loader->setActive(false);
    GameManager* second = makeHub(loader, nullptr);
    EXPECT_EQ(GameManager::Instance.get(), first);
    // The first hub's gate also runs out here, with neither loader nor picture, and must cope with
    // both being null.
    runner.runSeconds(5.2f);
    EXPECT_TRUE(loader->activeSelf());

    // Destroying the second hub must not clear the instance, which belongs to the first.
    GameObject::destroyImmediate(second->gameObject());
    EXPECT_EQ(GameManager::Instance.get(), first);
    GameObject::destroyImmediate(first->gameObject());
    EXPECT_EQ(GameManager::Instance.get(), nullptr);
    // Raisers that do not look for the hub go on without one.
    EXPECT_EQ(GameManager::hub(), nullptr);
}

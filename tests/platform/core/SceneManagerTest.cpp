/*
 * Checks how scenes are loaded, unloaded and made active by name, and in what order the callbacks
 * around a change arrive. Scenes are registered as builder functions, and the recorder components
 * and both scene listeners append to one journal, so comparing that list proves the order across
 * objects and scenes. Loads asked for outside a frame can act at once, while those asked for
 * inside a callback, or asynchronously, need the runner to step frames before their effect can be
 * seen.
 */
#include "CallbackRecorder.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"

#include <gtest/gtest.h>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

// Loads a scene from its own per-frame callback, or when destroyed.
class SceneSwitcher : public Component
{
public:
    std::string target;
    std::string targetWhenDestroyed;
    void onUpdate() override
    {
        if (!target.empty())
            SceneManager::load(target);
        // Cleared after the request, so one assignment asks for one load even if this component
        // gets another update.
        target.clear();
    }
    void onDestroy() override
    {
        if (!targetWhenDestroyed.empty())
            SceneManager::load(targetWhenDestroyed);
    }
};

// Gives each test a runtime with two registered scenes, "Garage" with a recorded object and
// "Forest" with a plain one.
class SceneManagerTest : public ::testing::Test
{
protected:
    SceneManagerTest()
    {
        // The builder runs when the scene is activated, not here: a test below finds no "Lift"
        // until its load is let through. It captures the fixture to reach the journal.
        SceneRegistry::add(
            "Garage", [this](Scene&) { GameObject::create("Lift")->addComponent<CallbackRecorder>(&journal, "lift"); });
        SceneRegistry::add("Forest", [](Scene&) { GameObject::create("Tree"); });
        SceneManager::addLoadedListener([this](Scene& scene, LoadMode mode) {
            journal.push_back("loaded " + scene.name() + (mode == LoadMode::Single ? " single" : " additive"));
        });
        // By this time the scene is reported by name only, unlike the load listener, which gets
        // the Scene itself.
        SceneManager::addUnloadedListener([this](const std::string& name) { journal.push_back("unloaded " + name); });
    }

    // Keeps the order of the manager's own list, so the tests that compare it also check the order
    // of loading.
    static std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (Scene* scene : SceneManager::loadedScenes())
            result.push_back(scene->name());
        return result;
    }

    // Declared before the runtime and so destroyed after it: callbacks that fire while the runtime
    // shuts down still have a journal to write to.
    Journal journal;
    Runtime runtime;
    HeadlessRunner runner{0.02f};
};

} // namespace

TEST_F(SceneManagerTest, SingleLoadDestroysAllButKeptObjects)
{
    GameObject* manager = GameObject::create("GameManager");
    manager->addComponent<CallbackRecorder>(&journal, "manager");
    GameObject::dontDestroyOnLoad(manager);
    GameObject::create("Menu camera")->addComponent<CallbackRecorder>(&journal, "camera");
    // A Ref rather than the raw pointer, so that after the load it can be asked whether the object
    // still exists.
    const Ref<GameObject> kept = manager;
    // Drops the entries made while setting up, leaving only what the load itself causes.
    journal.clear();

    EXPECT_TRUE(SceneManager::load("Garage"));
    // The old scene is torn down completely, disable before destroy, before the new one is built,
    // and the loaded listener comes last. No "manager" entry may appear: a kept object is neither
    // disabled nor destroyed.
    EXPECT_EQ(journal, (Journal{"camera:disable", "camera:destroy", "unloaded Untitled", "lift:create", "lift:enable",
                                "loaded Garage single"}));
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneManager::activeSceneName(), "Garage");
    // Kept objects live in a scene of their own, which is listed after the loaded one.
    EXPECT_EQ(names(), (std::vector<std::string>{"Garage", "DontDestroyOnLoad"}));
    EXPECT_NE(GameObject::find("GameManager"), nullptr);
    EXPECT_EQ(GameObject::find("Menu camera"), nullptr);
    EXPECT_EQ(GameObject::find("Lift")->scene(), SceneManager::activeScene());
}

TEST_F(SceneManagerTest, LoadAskedDuringAFrameTakesEffectAtItsEnd)
{
    // The switcher sits in the very scene its load replaces, so the load has to wait until the
    // update callbacks are done.
    GameObject::create("Switch")->addComponent<SceneSwitcher>()->target = "Forest";
    runner.runFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Forest");
    EXPECT_EQ(GameObject::find("Switch"), nullptr);
    EXPECT_NE(GameObject::find("Tree"), nullptr);
}

TEST_F(SceneManagerTest, LoadAskedWhileDestroyingWaitsForTheFrameEnd)
{
    GameObject* root = GameObject::create("Exit");
    // The switcher is on the child, so its load is asked for in the middle of destroying the
    // parent's hierarchy.
    GameObject::create("Door", root->transform())->addComponent<SceneSwitcher>()->targetWhenDestroyed = "Forest";
    GameObject::destroyImmediate(root);
    // No frame has run yet, so the request is only pending and the old scene is still active.
    EXPECT_EQ(SceneManager::activeSceneName(), "Untitled");
    runner.runFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Forest");

    // Still there when the runtime ends: the load it asks for then is dropped.
    GameObject::create("Gate")->addComponent<SceneSwitcher>()->targetWhenDestroyed = "Garage";
}

TEST_F(SceneManagerTest, AdditiveAsyncLoadHoldsAtNinetyPercentUntilAllowed)
{
    const auto op = SceneManager::loadAsync("Garage", LoadMode::Additive);
    ASSERT_TRUE(op);
    // Set before the first frame, so the load cannot activate before the test has looked at it.
    op->setAllowActivation(false);
    EXPECT_EQ(op->progress(), 0.0f);
    runner.runFrames(5);
    // Progress stops at 0.9 while activation is held. The builder has not run, and the scene is
    // not listed yet.
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::find("Lift"), nullptr);
    EXPECT_EQ(names(), std::vector<std::string>{"Untitled"});

    // A second load waits behind the held one.
    const auto next = SceneManager::loadAsync("Forest", LoadMode::Additive);
    runner.runFrames(2);
    EXPECT_FALSE(next->isDone());

    // One frame is enough to finish the held load once it is allowed; the load queued behind it is
    // given two more.
    op->setAllowActivation(true);
    runner.runFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::find("Lift"), nullptr);
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::activeSceneName(), "Untitled");
    runner.runFrames(2);
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(names(), (std::vector<std::string>{"Untitled", "Garage", "Forest"}));

    EXPECT_TRUE(SceneManager::setActiveScene("Forest"));
    // New objects go into the active scene, so this one lands in "Forest" although "Untitled" was
    // there first.
    EXPECT_EQ(GameObject::create("Log")->scene()->name(), "Forest");
    const auto unload = SceneManager::unloadAsync("Garage");
    runner.runFrames(2);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(GameObject::find("Lift"), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Untitled", "Forest"}));
}

// Each of the four refused calls logs exactly one error and changes nothing. An unknown name gives
// a null operation from loadAsync, so callers have to test the result before using it.
TEST_F(SceneManagerTest, UnknownScenesAndTheLastSceneAreRefused)
{
    LogCapture log;
    EXPECT_FALSE(SceneManager::load("Moon"));
    EXPECT_EQ(SceneManager::loadAsync("Moon"), nullptr);
    EXPECT_FALSE(SceneManager::unload("Untitled"));
    EXPECT_FALSE(SceneManager::setActiveScene("Moon"));
    EXPECT_EQ(log.count(LogLevel::Error), 4);
    EXPECT_EQ(names(), std::vector<std::string>{"Untitled"});
}

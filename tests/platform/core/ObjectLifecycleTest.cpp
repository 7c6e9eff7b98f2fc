/*
 * Follows objects and components from creation to teardown by comparing a journal of their
 * callbacks with the exact expected sequence. Recorders write "label:callback" entries; a test
 * usually clears the journal after setup so that only the step under test remains. Creating,
 * enabling, disabling and immediate destruction show up at once, while start, the per-frame
 * callbacks and deferred destruction need the runner to step a frame. Other tests cover
 * references, searches and the order in which a Runtime destroys what it holds.
 */
#include "CallbackRecorder.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

class ObjectLifecycleTest : public ::testing::Test
{
protected:
    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
    // As long as the fixed step of 0.02 s, so a frame brings one fixed update and the journals
    // stay short.
    HeadlessRunner runner{0.02f};
};

// Destroys another object from its own per-frame callback.
class Destroyer : public Component
{
public:
    // Held as a Ref so that it reads as null once the victim is gone, rather than pointing at a
    // dead object.
    Ref<GameObject> victim;
    bool immediate = false;
    void onUpdate() override
    {
        if (immediate)
            GameObject::destroyImmediate(victim.get());
        else
            GameObject::destroy(victim.get());
    }
};

// Adds a recorder to its object from its first per-frame callback.
class Spawner : public Component
{
public:
    Journal* journal = nullptr;
    void onUpdate() override
    {
        if (journal)
            gameObject()->addComponent<CallbackRecorder>(journal, "late-comer");
        // Clearing the pointer makes this a one-time act; later frames find null and add nothing.
        journal = nullptr;
    }
};

} // namespace

TEST_F(ObjectLifecycleTest, CreateActivateDeactivateDestroyRunCallbacksInOrder)
{
    GameObject* object = GameObject::create("Truck");
    // The object is active from the start, so create and enable run inside addComponent; start
    // waits for the first frame.
    object->addComponent<CallbackRecorder>(&journal, "a");
    EXPECT_EQ(journal, (Journal{"a:create", "a:enable"}));

    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "a:start", "a:fixed", "a:update", "a:late"}));

    journal.clear();
    object->setActive(false);
    // The frame spent inactive leaves no entries at all, and switching back on brings enable
    // without a second create.
    runner.runFrames(1);
    object->setActive(true);
    EXPECT_EQ(journal, (Journal{"a:disable", "a:enable"}));

    journal.clear();
    // Only marks the object: it still goes through all of the next frame and is disabled and
    // destroyed at its end. No second start appears there either, although the object was switched
    // off and on before.
    GameObject::destroy(object);
    EXPECT_EQ(journal, Journal{});
    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"a:fixed", "a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(ObjectLifecycleTest, InactiveObjectCreatesOnFirstActivationAndDisabledComponentStillCreates)
{
    GameObject* object = GameObject::create("Rig");
    // While the object is inactive, adding a component runs none of its callbacks; even create is
    // put off until activation.
    object->setActive(false);
    auto* first = object->addComponent<CallbackRecorder>(&journal, "a");
    EXPECT_TRUE(journal.empty());

    auto* second = object->addComponent<CallbackRecorder>(&journal, "b");
    // A disabled component still gets create when the object becomes active, but no enable, and
    // then no start or per-frame callbacks.
    second->setEnabled(false);
    object->setActive(true);
    EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "b:create"}));
    EXPECT_TRUE(first->isActiveAndEnabled());
    EXPECT_FALSE(second->isActiveAndEnabled());

    journal.clear();
    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"a:start", "a:fixed", "a:update", "a:late"}));
}

TEST_F(ObjectLifecycleTest, DeactivatingParentDisablesChildrenButKeepsTheirOwnFlag)
{
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", parent->transform());
    child->addComponent<CallbackRecorder>(&journal, "child");
    journal.clear();

    // Disable reaches the child's component at once, without a frame.
    parent->setActive(false);
    EXPECT_EQ(journal, Journal{"child:disable"});
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    // Searches by name and by type pass over objects inactive through a parent; the type searches
    // include them when passed true.
    EXPECT_EQ(GameObject::find("Child"), nullptr);
    EXPECT_EQ(GameObject::findObjectOfType<CallbackRecorder>(), nullptr);
    EXPECT_NE(GameObject::findObjectOfType<CallbackRecorder>(true), nullptr);
    EXPECT_EQ(parent->getComponentInChildren<CallbackRecorder>(), nullptr);
    EXPECT_NE(parent->getComponentInChildren<CallbackRecorder>(true), nullptr);

    parent->setActive(true);
    EXPECT_EQ(journal, (Journal{"child:disable", "child:enable"}));
    EXPECT_EQ(GameObject::find("Child"), child);
}

TEST_F(ObjectLifecycleTest, DestroyDuringAnotherObjectsUpdate)
{
    // Both modes run in the same runtime, so each pass has to clear the journal and remove its own
    // killer.
    for (const bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "destroy now" : "destroy at frame end");
        journal.clear();
        GameObject* killer = GameObject::create("Killer");
        auto* destroyer = killer->addComponent<Destroyer>();
        GameObject* victim = GameObject::create("Victim");
        victim->addComponent<CallbackRecorder>(&journal, "v");
        destroyer->victim = victim;
        destroyer->immediate = immediate;
        const Ref<GameObject> ref = victim;
        // The killer was made first and so updates first. Destroyed at once, the victim has had
        // its fixed update but misses update and late; destroyed at frame end, it still gets both.
        runner.runFrames(1);

        EXPECT_FALSE(ref);
        if (immediate)
            EXPECT_EQ(journal, (Journal{"v:create", "v:enable", "v:start", "v:fixed", "v:disable", "v:destroy"}));
        else
            EXPECT_EQ(journal, (Journal{"v:create", "v:enable", "v:start", "v:fixed", "v:update", "v:late", "v:disable",
                                        "v:destroy"}));
        // Without this the next pass would begin with two killers and two objects of the same
        // name.
        GameObject::destroyImmediate(killer);
        runner.runFrames(1);
    }
}

TEST_F(ObjectLifecycleTest, ReferencesReadAsNoneAfterDestroy)
{
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", parent->transform());
    auto* component = child->addComponent<CallbackRecorder>(&journal, "c");
    const Ref<GameObject> parentRef = parent;
    const Ref<GameObject> childRef = child;
    const Ref<CallbackRecorder> componentRef = component;
    // A reference to a derived component converts to one of its base and must go empty along with
    // it.
    const Ref<Component> baseRef = componentRef;
    const Ref<Transform> transformRef = child->transform();
    const Ref<const GameObject> constRef = static_cast<const GameObject*>(child);

    // Destroying the parent takes the child, its component and its transform too, though only at
    // the end of the frame.
    GameObject::destroy(parent);
    // All six must still hold here, as no frame has run since the call.
    EXPECT_TRUE(parentRef && childRef && componentRef && baseRef && transformRef && constRef);
    runner.runFrames(1);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_EQ(componentRef, nullptr);
    EXPECT_FALSE(baseRef);
    EXPECT_FALSE(transformRef);
    EXPECT_FALSE(constRef);
}

TEST_F(ObjectLifecycleTest, RemovingComponentIsImmediateAndLeavesTheObject)
{
    GameObject* object = GameObject::create("Cable");
    object->addComponent<CallbackRecorder>(&journal, "a");
    const Ref<CallbackRecorder> ref = object->getComponent<CallbackRecorder>();
    // Unlike destroying an object, this needs no frame: disable and destroy are in the journal
    // right away.
    object->removeComponent<CallbackRecorder>();
    EXPECT_FALSE(ref);
    // The count is zero although the object still has its transform, so the transform is not
    // included.
    EXPECT_EQ(object->componentCount(), 0);
    EXPECT_EQ(journal, (Journal{"a:create", "a:enable", "a:disable", "a:destroy"}));
    // The component was removed before its first frame, so no start or other late entry may
    // follow.
    runner.runFrames(2);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(ObjectLifecycleTest, ComponentAddedDuringUpdateStartsNextFrame)
{
    GameObject* object = GameObject::create("Spawner");
    object->addComponent<Spawner>()->journal = &journal;
    // The newcomer appears during the update stage, and gets create and enable at once. It gets no
    // late callback in this same frame; its first start comes with the next one.
    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"late-comer:create", "late-comer:enable"}));
    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"late-comer:create", "late-comer:enable", "late-comer:start", "late-comer:fixed",
                                "late-comer:update", "late-comer:late"}));
}

// A class that gets its per-frame callbacks from its base still has them called, in the order the components were
// added, beside classes with none of them; copies keep theirs, and a destroyed component hears no more.
class QuietRecorder final : public CallbackRecorder
{
public:
    using CallbackRecorder::CallbackRecorder;
};

// Has no callbacks. Placed before and between the recorders, it shows that such classes do not
// shift the others' order.
class Silent : public Component
{
};

TEST_F(ObjectLifecycleTest, PerFrameCallbacksReachTheClassesThatHaveThem)
{
    GameObject* object = GameObject::create("Mixed");
    object->addComponent<Silent>();
    object->addComponent<QuietRecorder>(&journal, "a");
    object->addComponent<Silent>();
    auto* b = object->addComponent<CallbackRecorder>(&journal, "b");
    // The copy's recorders carry the same labels and write to the same journal, so its entries are
    // the second "a", "b" pair of each stage.
    GameObject* copy = GameObject::instantiate(*object);
    runner.runFrames(1);
    // The first frame's journal would also hold the start entries, so only the second frame is
    // compared.
    journal.clear();
    runner.runFrames(1);
    // One stage runs through all objects before the next stage begins, rather than each object
    // running its stages in turn.
    EXPECT_EQ(journal, (Journal{"a:fixed", "b:fixed", "a:fixed", "b:fixed", "a:update", "b:update", "a:update",
                                "b:update", "a:late", "b:late", "a:late", "b:late"}));
    EXPECT_NE(copy->getComponent<QuietRecorder>(), nullptr) << "a copy keeps its exact class";
    // Takes a single component as well as a whole object. With b and the copy gone, only the
    // original's a is left.
    GameObject::destroyImmediate(b);
    GameObject::destroyImmediate(copy);
    journal.clear();
    runner.runFrames(1);
    EXPECT_EQ(journal, (Journal{"a:fixed", "a:update", "a:late"}));
}

// What poses from a step's results runs after everything of that step, whichever was made first.
class StepPoser : public Component
{
public:
    Journal* journal = nullptr;
    void onLateFixedUpdate() override { journal->push_back("pose"); }
};

TEST_F(ObjectLifecycleTest, TheLateFixedStepFollowsEveryFixedUpdateOfItsStep)
{
    // The poser is made before the mover, so plain creation order would put "pose" ahead of
    // "wheel:fixed".
    GameObject::create("Poser")->addComponent<StepPoser>()->journal = &journal;
    GameObject::create("Mover")->addComponent<CallbackRecorder>(&journal, "wheel");
    runner.runFrames(1);
    journal.clear();
    runtime.step(0.04f); // two fixed steps
    EXPECT_EQ(journal, (Journal{"wheel:fixed", "pose", "wheel:fixed", "pose", "wheel:update", "wheel:late"}));
}

TEST_F(ObjectLifecycleTest, FindsByNameTagTypeAndThroughTheHierarchy)
{
    GameObject* root = GameObject::create("Car");
    root->setTag("Player");
    GameObject* wheel = GameObject::create("Wheel", root->transform());
    auto* recorder = wheel->addComponent<CallbackRecorder>(&journal, "w");
    GameObject* other = GameObject::create("Car");
    other->setTag("Player");
    other->addComponent<CallbackRecorder>(&journal, "o");

    // Two objects share this name and tag; the single searches return the one created first, and
    // the list keeps creation order.
    EXPECT_EQ(GameObject::find("Car"), root);
    EXPECT_EQ(GameObject::findWithTag("Player"), root);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Player"), (std::vector<GameObject*>{root, other}));
    EXPECT_EQ(GameObject::findObjectsOfType<CallbackRecorder>().size(), 2u);
    EXPECT_EQ(GameObject::findObjectOfType<CallbackRecorder>(), recorder);
    EXPECT_EQ(root->getComponentInChildren<CallbackRecorder>(), recorder);
    // The search upwards begins with the object itself, so the wheel finds its own recorder. It
    // does not look down, so the root finds none.
    EXPECT_EQ(wheel->getComponentInParent<CallbackRecorder>(), recorder);
    EXPECT_EQ(root->getComponentInParent<CallbackRecorder>(), nullptr);
    // Nothing has been added to the root, and its transform does not answer to the base class
    // here.
    EXPECT_EQ(root->getComponent<Component>(), nullptr);

    LogCapture log;
    // 32 is out of range: the layer stays at 0 and one error is logged, while 26 is accepted.
    root->setLayer(32);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    root->setLayer(26);
    EXPECT_EQ(root->layer(), 26);
}

TEST(RuntimeTeardownTest, EndingTheRuntimeDestroysEverythingWithCallbacks)
{
    Journal journal;
    {
        // The runtime lives in an inner scope so that its teardown is over before the journal,
        // which outlives it, is checked.
        Runtime runtime;
        GameObject* kept = GameObject::create("Singleton");
        kept->addComponent<CallbackRecorder>(&journal, "kept");
        GameObject::dontDestroyOnLoad(kept);
        GameObject::create("Prop")->addComponent<CallbackRecorder>(&journal, "prop");
        journal.clear();
    }
    // The kept object was created first yet goes last: objects marked to survive a scene load are
    // destroyed after the ordinary ones.
    EXPECT_EQ(journal, (Journal{"prop:disable", "prop:destroy", "kept:disable", "kept:destroy"}));
}

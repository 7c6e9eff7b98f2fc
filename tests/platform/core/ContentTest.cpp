/*
 * Registers a truck template and a mesh asset with Content, then checks what loading and copying
 * them yields. The fixture's builder fills a root object with components, wheels and a cabin;
 * load() hands back that one original, kept out of the scenes, and instantiate() makes live copies
 * from it. References are the delicate part: those inside the tree must point into the copy, those
 * leading out must stay as they are. Asynchronous copies are requested first and made by the next
 * runtime.step().
 */
#include "CallbackRecorder.h"
#include "MathExpect.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/InstantiateOperation.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

class Wheel : public Component
{
public:
    float radius = 0.4f;
};

// Designer values plus references into its own tree and out of it.
class Truck : public Component
{
public:
    // The template sets 2200, so a copy showing 1500 would mean the value was not carried over.
    float mass = 1500.0f;
    std::vector<Ref<Wheel>> wheels;
    Ref<Transform> cabin;
    Ref<GameObject> garage;
};

// Holds something that cannot be copied.
class Engine : public Component
{
public:
    // A unique_ptr member deletes the implicit copy constructor, which is what makes instantiate()
    // skip this component.
    std::unique_ptr<int> state = std::make_unique<int>(1);
};

struct Mesh
{
    int vertices = 0;
};

class ContentTest : public ::testing::Test
{
protected:
    ContentTest()
    {
        // The builder captures this, so it can be run only while the fixture lives. It is
        // registered in the constructor body, after garage has been created.
        Content::registerTemplate("Vehicles/Truck", [this](GameObject& root) {
            root.setTag("Vehicle");
            root.setLayer(26);
            auto* truck = root.addComponent<Truck>();
            truck->mass = 2200.0f;
            truck->garage = garage;
            root.addComponent<CallbackRecorder>(&journal, "truck");
            for (const char* name : {"WheelFL", "WheelFR"}) {
                GameObject* wheel = GameObject::create(name, root.transform());
                wheel->transform()->setLocalPosition({1, 0, 2});
                auto* w = wheel->addComponent<Wheel>();
                w->radius = 0.55f;
                truck->wheels.push_back(w);
            }
            GameObject* cabin = GameObject::create("Cabin", root.transform());
            // Inactive in the template, to show that a copy keeps a child's own active flag.
            cabin->setActive(false);
            truck->cabin = cabin->transform();
        });
    }

    // Declared before runtime and so destroyed after it: recorders may still write onDestroy while
    // the runtime goes down.
    Journal journal;
    Runtime runtime;
    GameObject* garage = GameObject::create("Garage");
};

} // namespace

TEST_F(ContentTest, TemplateIsBuiltOnceAndStaysOutOfTheScenes)
{
    GameObject* truck = Content::load("Vehicles/Truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->name(), "Truck");
    EXPECT_EQ(Content::load("Vehicles/Truck"), truck);
    EXPECT_EQ(Content::load<Truck>("Vehicles/Truck"), truck->getComponent<Truck>());
    EXPECT_TRUE(truck->activeSelf());
    // Active in itself but not in the hierarchy, so its components get no callbacks and the
    // journal stays empty.
    EXPECT_FALSE(truck->activeInHierarchy());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(GameObject::find("Truck"), nullptr);
    EXPECT_EQ(GameObject::findObjectOfType<Truck>(true), nullptr);
    EXPECT_EQ(Content::load("Vehicles/Tractor"), nullptr);
}

TEST_F(ContentTest, InstantiateCopiesTheTreeWithComponentsAndInnerReferences)
{
    const GameObject* original = Content::load("Vehicles/Truck");
    Transform* parent = GameObject::create("Spawn")->transform();
    parent->setPosition({10, 0, 0});
    // The pose is in world space: under a parent at x = 10 the copy still ends up at x = 10, not
    // 20.
    GameObject* copy = GameObject::instantiate(*original, Vector3{10, 1, 5}, Quaternion::euler(0, 90, 0), parent);

    EXPECT_EQ(copy->name(), "Truck(Clone)");
    EXPECT_EQ(copy->tag(), "Vehicle");
    EXPECT_EQ(copy->layer(), 26);
    EXPECT_EQ(copy->transform()->parent(), parent);
    EXPECT_TRUE(near3(copy->transform()->position(), {10, 1, 5}));
    EXPECT_TRUE(near3(copy->transform()->forward(), {1, 0, 0}));
    // Nothing from the template, and no start yet, as no frame has run.
    EXPECT_EQ(journal, (Journal{"truck:create", "truck:enable"}));

    auto* truck = copy->getComponent<Truck>();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->mass, 2200.0f);
    ASSERT_EQ(truck->wheels.size(), 2u);
    // Inner references follow the copy; garage lies outside the tree and stays the same object.
    EXPECT_EQ(truck->wheels[0].get(), copy->transform()->find("WheelFL")->gameObject()->getComponent<Wheel>());
    EXPECT_EQ(truck->wheels[1]->radius, 0.55f);
    EXPECT_EQ(truck->cabin.get(), copy->transform()->find("Cabin"));
    EXPECT_FALSE(truck->cabin->gameObject()->activeSelf());
    EXPECT_EQ(truck->garage.get(), garage);
    // Local (1, 0, 2) turned 90 degrees about y is (2, 0, -1); added to (10, 1, 5) it gives (12,
    // 1, 4).
    EXPECT_TRUE(near3(copy->transform()->find("WheelFL")->position(), {12, 1, 4}));

    // Given a component, instantiate() copies its whole object and returns the matching component
    // of the copy.
    auto* again = GameObject::instantiate(*truck, Vector3{}, Quaternion::identity());
    EXPECT_EQ(again->gameObject()->transform()->parent(), nullptr);
    EXPECT_EQ(again->gameObject()->name(), "Truck(Clone)(Clone)");
    EXPECT_EQ(again->wheels[0]->gameObject()->transform()->root(), again->transform());
    EXPECT_EQ(GameObject::findObjectsOfType<Truck>().size(), 2u);
}

TEST_F(ContentTest, ComponentsThatCannotBeCopiedAreLeftOutWithAnError)
{
    GameObject* original = GameObject::create("Generator");
    original->addComponent<Engine>();
    const Wheel* wheel = original->addComponent<Wheel>();
    LogCapture log;
    GameObject* copy = GameObject::instantiate(*original);
    // With Engine left out, Wheel moves up to index 0.
    EXPECT_EQ(copy->component(0), copy->getComponent<Wheel>());
    EXPECT_NE(GameObject::instantiate(*wheel, Vector3{}, Quaternion::identity()), nullptr);
    EXPECT_EQ(copy->getComponent<Engine>(), nullptr);
    EXPECT_NE(copy->getComponent<Wheel>(), nullptr);
    // One error for each of the two copies.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(ContentTest, AssetsLoadByPathAndTypeAndUnusedOnesAreReleased)
{
    int made = 0;
    Content::registerAsset<Mesh>("Meshes/Rock", [&made] {
        ++made;
        return std::make_shared<Mesh>(Mesh{24});
    });
    std::shared_ptr<Mesh> rock = Content::loadAsset<Mesh>("Meshes/Rock");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->vertices, 24);
    EXPECT_EQ(Content::loadAsset<Mesh>("Meshes/Rock"), rock);
    EXPECT_EQ(Content::loadAsset<int>("Meshes/Rock"), nullptr);
    EXPECT_EQ(Content::loadAsset<Mesh>("Meshes/Stone"), nullptr);

    // rock still holds the mesh, so it survives; after the reset below, the next load runs the
    // factory again.
    Content::releaseUnused();
    EXPECT_EQ(Content::loadAsset<Mesh>("Meshes/Rock"), rock);
    EXPECT_EQ(made, 1);
    rock.reset();
    Content::releaseUnused();
    EXPECT_TRUE(Content::loadAsset<Mesh>("Meshes/Rock"));
    EXPECT_EQ(made, 2);
}

TEST_F(ContentTest, AsynchronousInstantiationFinishesNextFrameWithAStatus)
{
    Transform* spawn = GameObject::create("Spawn")->transform();
    const auto atPose = Content::instantiateAsync("Vehicles/Truck", Vector3{0, 5, 0}, Quaternion::identity());
    const auto missing = Content::instantiateAsync("Missions/Day9");
    const auto orphaned = Content::instantiateAsync("Vehicles/Truck", spawn);
    std::vector<std::string> completed;
    for (const auto& op : {atPose, missing, orphaned})
        op->setCompleted(
            [&](InstantiateOperation& o) { completed.push_back(o.path() + " " + statusName(o.status())); });
    EXPECT_FALSE(atPose->isDone());
    EXPECT_EQ(atPose->result(), nullptr);

    // The parent goes before the operation runs: it fails instead of leaving the copy at the root.
    GameObject::destroyImmediate(spawn->gameObject());
    runtime.step(0.02f);

    // Callbacks arrive in the order of the requests.
    EXPECT_EQ(completed,
              (std::vector<std::string>{"Vehicles/Truck Succeeded", "Missions/Day9 Failed", "Vehicles/Truck Failed"}));
    ASSERT_NE(atPose->result(), nullptr);
    EXPECT_EQ(atPose->result()->name(), "Truck(Clone)");
    EXPECT_TRUE(near3(atPose->result()->transform()->position(), {0, 5, 0}));
    EXPECT_EQ(GameObject::findObjectsOfType<Truck>().size(), 1u);
    bool late = false;
    // On a finished operation the callback runs at once instead of being lost.
    missing->setCompleted([&](InstantiateOperation&) { late = true; });
    EXPECT_TRUE(late);
}

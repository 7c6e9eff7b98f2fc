#include "scenes/DroneController.h"
#include "content/ContentCatalog.h"
#include "content/FreeRoamScene.h"
#include "content/TrailerAndDrone.h"
#include "core/DataStore.h"
#include "core/GameState.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Graphics.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

constexpr const char* kDroneButton = "HUD/TopBar/Drone";
constexpr const char* kCarButton = "HUD/TopBar/BackToCar";
constexpr const char* kStick = "HUD/DroneControls/StickBase/Stick";
constexpr const char* kUp = "HUD/DroneControls/Up";

// The drone bought in the garage and flown from the free-roam map, started the way the game starts a scene.
class DroneFlightTest : public ::testing::Test
{
protected:
    DroneFlightTest()
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        input.attach();
        ui.attach();
    }
    ~DroneFlightTest() override
    {
        GameState::CurrentVehicleID = std::string();
        VirtualInput::clear();
        StoredSettings::current().close();
    }

    TempFolder folder{"drone-flight"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    UiDriver driver{input, runner};
};

TEST_F(DroneFlightTest, TheDroneTakesOffFliesFromTheStickAndLandsBackInTheTruck)
{
    // A player with a saved truck and a bought drone.
    GameObject* saved =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, -50.0f, 0.0f}, Quaternion::identity());
    VehicleDataManager* record = saved->getComponent<VehicleDataManager>();
    saved->setName("Truck");
    record->VehicleID = "drone-pilot-truck";
    record->SaveVehicleData();
    GameObject::destroyImmediate(saved);
    GameState::CurrentVehicleID = std::string("drone-pilot-truck");
    DataStore::SetBool(CarUIControl::DronePurchasedKey, true);
    SceneManager::load(FreeRoamScene::JungleName);
    runner.runSeconds(2.0f);
    VehicleLoader* loader = VehicleLoader::Instance.get();
    ASSERT_NE(loader, nullptr);
    DroneController* drone = loader->playerDrone.get();
    ASSERT_NE(drone, nullptr) << "a bought drone comes with the vehicle";
    EXPECT_FALSE(drone->gameObject()->activeSelf());
    EXPECT_FALSE(UiDriver::isActive(kStick));

    // Launch: the drone stands 3 m over the truck, the camera films it and the truck's engine is off.
    ASSERT_TRUE(driver.tap(kDroneButton));
    const Vector3 truck = loader->playerVehicle->transform()->position();
    ASSERT_TRUE(drone->gameObject()->activeInHierarchy());
    EXPECT_LT(Vector3::distance(drone->transform()->position(), truck + Vector3(0.0f, 3.0f, 0.0f)), 0.01f);
    EXPECT_EQ(CameraController::Instance->cameraMode, CameraController::CameraMode::DroneFollow);
    EXPECT_FALSE(loader->playerEngine->enabled());
    ASSERT_TRUE(UiDriver::isActive(kStick));

    // Left alone it hovers where it was put.
    runner.runSeconds(1.0f);
    EXPECT_LT(Vector3::distance(drone->transform()->position(), truck + Vector3(0.0f, 3.0f, 0.0f)), 0.3f);

    // The climb pad takes it up.
    Vector2 up;
    ASSERT_TRUE(UiDriver::centerOf(kUp, up));
    const float startHeight = drone->transform()->position().y;
    driver.press(up, 1);
    runner.runSeconds(2.0f);
    driver.release(up, 1);
    EXPECT_GT(drone->transform()->position().y - startHeight, 5.0f) << "the drone did not climb";

    // The stick pushed to its rim ahead flies it along its heading, leaning into the flight; the truck stays.
    Vector2 stick;
    ASSERT_TRUE(UiDriver::centerOf(kStick, stick));
    const Vector3 before = drone->transform()->position();
    const Vector3 ahead = drone->transform()->forward();
    driver.press(stick, 0);
    driver.drag(stick + Vector2(0.0f, 200.0f), 0);
    runner.runSeconds(2.0f);
    EXPECT_GT(drone->forwardTilt, 0.9f);
    const Vector3 flown = drone->transform()->position() - before;
    EXPECT_GT(Vector3::dot(flown, ahead), 10.0f) << "the stick did not fly the drone ahead";
    EXPECT_LT(Vector3::distance(loader->playerVehicle->transform()->position(), truck), 0.5f);
    driver.release(stick + Vector2(0.0f, 200.0f), 0);
    runner.runSeconds(2.0f);
    EXPECT_LT(std::fabs(drone->forwardTilt), 0.05f);
    EXPECT_LT(drone->rb()->velocity().magnitude(), 2.0f) << "the drone did not slow down once let go";

    // Landing puts the drone away and hands the truck back.
    ASSERT_TRUE(driver.tap(kCarButton));
    EXPECT_FALSE(loader->droneMode);
    EXPECT_FALSE(drone->gameObject()->activeSelf());
    EXPECT_EQ(CameraController::Instance->cameraMode, CameraController::CameraMode::Follow);
    EXPECT_TRUE(loader->playerEngine->enabled());
    EXPECT_FALSE(UiDriver::isActive(kStick));
    EXPECT_TRUE(UiDriver::isActive(kDroneButton));
}

// A bare drone from the shipped template over flat ground, run frame by frame.
class DroneRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerGameContent();
        input.attach();
        VirtualInput::clear();
    }
    void TearDown() override { VirtualInput::clear(); }

    DroneController& drone(const Vector3& at)
    {
        GameObject* made =
            GameObject::instantiate(*Content::load(TrailerAndDrone::DronePath), at, Quaternion::identity());
        return *made->getComponent<DroneController>();
    }

    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner{0.02f};
};

TEST_F(DroneRulesTest, StickForceIsCappedAndTheBoundaryPushAtMostCancelsIt)
{
    GameObject* ground = GameObject::create("Ground");
    auto* surfaces = ground->addComponent<CustomVP::SurfaceManager>();
    CustomVP::SurfaceManager::Instance = surfaces;
    surfaces->maxDroneHeight = 0.0f;
    DroneController& d = drone({0.0f, 5.0f, 0.0f});
    runner.runFrames(1);
    EXPECT_TRUE(std::isinf(d.maxHeight)) << "a cap of 0 means no cap";

    // Full stick diagonally plus full climb is still only flyForce.
    VirtualInput::setAxis("Horizontal", 1.0f);
    VirtualInput::setAxis("Vertical", 1.0f);
    VirtualInput::setAxis("DroneHeight", 1.0f);
    runner.runFrames(200);
    EXPECT_NEAR(d.forceToAdd.magnitude(), d.flyForce, 1e-3f);

    // Beyond the east edge, full stick east is cancelled by the push; no stick leaves the whole push.
    VirtualInput::setAxis("Vertical", 0.0f);
    VirtualInput::setAxis("DroneHeight", 0.0f);
    d.heightTilt = 0.0f;
    d.maxX = d.transform()->position().x - 1.0f;
    runner.runFrames(1);
    EXPECT_NEAR(d.forceToAdd.x, 0.0f, 0.05f);
    VirtualInput::setAxis("Horizontal", 0.0f);
    runner.runFrames(1);
    EXPECT_NEAR(d.forceToAdd.x, -d.flyForce, 0.05f);
    CustomVP::SurfaceManager::Instance = nullptr;
}

TEST_F(DroneRulesTest, AboveTheCapTheDroneOnlyDescendsAndFollowingDoesNotLiftItOver)
{
    GameObject* ground = GameObject::create("Ground");
    auto* surfaces = ground->addComponent<CustomVP::SurfaceManager>();
    CustomVP::SurfaceManager::Instance = surfaces;
    surfaces->maxDroneHeight = 10.0f;
    DroneController& d = drone({0.0f, 12.0f, 0.0f});
    runner.runFrames(1);
    EXPECT_EQ(d.maxHeight, 10.0f);

    VirtualInput::setAxis("DroneHeight", 1.0f);
    runner.runFrames(5);
    EXPECT_LE(d.forceToAdd.y, 0.0f) << "climbed above the cap";
    VirtualInput::setAxis("DroneHeight", -1.0f);
    runner.runFrames(20);
    EXPECT_LT(d.forceToAdd.y, 0.0f) << "does not descend on command";

    // A followed truck high on a ridge asks the drone up; above the cap it does not go.
    VirtualInput::setAxis("DroneHeight", 0.0f);
    d.rb()->setVelocity(Vector3::zero());
    d.transform()->setPosition({0.0f, 12.0f, 0.0f});
    GameObject* truck = GameObject::create("Truck");
    truck->transform()->setPosition({0.0f, 40.0f, 0.0f});
    d.StartFollowingObject(truck);
    runner.runFrames(50);
    EXPECT_LE(d.heightTilt, 0.0f);
    CustomVP::SurfaceManager::Instance = nullptr;
}

TEST_F(DroneRulesTest, FollowingPullsOnlyBeyondTheDistanceAndCorrectsHeightOnlyPastThreeMetres)
{
    struct Case
    {
        float ahead, above;
        float pull, climb;
    };
    // Target straight ahead (the drone's forward axis) at that distance, and that far above the drone's height
    // less followHeight.
    const Case cases[] = {
        {29.0f, 0.0f, 0.0f, 0.0f},  // inside the follow distance, at the wanted height
        {40.0f, 0.0f, 0.5f, 0.0f},  // half way to full pull
        {60.0f, 2.9f, 1.0f, 0.0f},  // full pull; height inside the slack
        {10.0f, 5.0f, 0.0f, 1.0f},  // 2 m past the slack: full climb
        {10.0f, -4.0f, 0.0f, -0.5f} // 1 m past the slack below: half descent
    };
    DroneController& d = drone({0.0f, 20.0f, 0.0f});
    GameObject* truck = GameObject::create("Truck");
    d.StartFollowingObject(truck);
    runner.runFrames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ahead << " m ahead, " << c.above << " m");
        d.rb()->setVelocity(Vector3::zero());
        d.transform()->setPosition({0.0f, 20.0f, 0.0f});
        truck->transform()->setPosition({0.0f, 20.0f - d.followHeight + c.above, c.ahead});
        runner.runFrames(1);
        EXPECT_NEAR(d.yInput, c.pull, 0.02f);
        EXPECT_NEAR(d.xInput, 0.0f, 0.02f);
        EXPECT_NEAR(d.heightInput, c.climb, 0.02f);
    }

    // The followed vehicle leaves: following ends by itself.
    GameObject::destroyImmediate(truck);
    runner.runFrames(1);
    EXPECT_FALSE(d.followingObject);
}

TEST_F(DroneRulesTest, DisplayModelsAndOtherPlayersDrones)
{
    // The garage's model: no input, no colliders, silent, and no wobble of 0 / 0 without a wobble.
    DroneController& shown = drone({0.0f, 5.0f, 0.0f});
    shown.SetInactive();
    shown.randomPosPower = 0.0f;
    VirtualInput::setAxis("Vertical", 1.0f);
    runner.runFrames(10);
    EXPECT_EQ(shown.forceToAdd.magnitude(), 0.0f);
    for (Collider* c : shown.gameObject()->getComponentsInChildren<Collider>(true))
        EXPECT_FALSE(c->enabled());
    EXPECT_EQ(shown.engineSound->volume, 0.0f);
    const Quaternion lean = shown.anchor->localRotation();
    EXPECT_TRUE(std::isfinite(lean.x) && std::isfinite(lean.y) && std::isfinite(lean.z) && std::isfinite(lean.w));
    VirtualInput::setAxis("Vertical", 0.0f);

    // Another player's drone leans as the owner's stream says, within what a stick can give, and goes with its view.
    GameObject* owner = GameObject::create("OwnersTruck");
    auto* view = owner->addComponent<VehicleNetView>();
    DroneController& remote = drone({5.0f, 5.0f, 0.0f});
    remote.MakeMultiplayer(view);
    remote.UpdateMpTilt(0.5f, 3.0f);
    remote.UpdateMpTilt(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(remote.lastMpSideTilt, 0.5f);
    EXPECT_EQ(remote.lastMpForwardTilt, 1.0f);
    runner.runSeconds(2.0f);
    EXPECT_NEAR(remote.sideTilt, 0.5f, 0.01f);
    EXPECT_NEAR(remote.forwardTilt, 1.0f, 0.01f);
    EXPECT_GT(remote.engineSound->volume, 0.9f);
    Ref<GameObject> copy = remote.gameObject();
    GameObject::destroyImmediate(owner);
    runner.runFrames(1);
    EXPECT_FALSE(copy);
}

} // namespace

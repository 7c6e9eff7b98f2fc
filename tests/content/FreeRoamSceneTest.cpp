#include "content/FreeRoamScene.h"
#include "content/ContentCatalog.h"
#include "content/DrivingHud.h"
#include "core/DataStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/input/VirtualInputNames.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/WinchManager.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// A free-roam map started the way the game starts a scene: content registered, a headless screen, input and UI
// systems, the scene loaded by name and run at 60 frames a second.
class FreeRoamSceneTest : public ::testing::Test
{
protected:
    FreeRoamSceneTest()
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        input.attach();
        ui.attach();
    }
    ~FreeRoamSceneTest() override { StoredSettings::current().close(); }

    void start(const std::string& scene)
    {
        SceneManager::load(scene);
        runner.runSeconds(2.0f);
    }
    static CustomVP::CarController1* car()
    {
        return VehicleLoader::Instance ? VehicleLoader::Instance->playerCarController.get() : nullptr;
    }
    static Vector3 carPosition() { return car()->transform()->position(); }
    static Vector3 cameraPosition() { return CameraController::Instance->transform()->position(); }

    TempFolder folder{"free-roam"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    InputSystem input;
    UiSystem ui;
    HeadlessRunner runner;
    UiDriver driver{input, runner};
};

TEST_F(FreeRoamSceneTest, EachMapIsASquareKilometreOfHillsWithARiverMudRocksAndWoods)
{
    for (const char* scene : {FreeRoamScene::JungleName, FreeRoamScene::OpenName}) {
        SCOPED_TRACE(scene);
        start(scene);
        const auto& layout = FreeRoamScene::layoutOf(scene);
        Terrain* terrain = Terrain::activeTerrain();
        ASSERT_NE(terrain, nullptr);
        const TerrainData& ground = *terrain->terrainData();
        EXPECT_EQ(ground.size().x, 1000.0f);
        EXPECT_EQ(ground.size().z, 1000.0f);
        auto height = [&](float x, float z) { return ground.getInterpolatedHeight(x / 1000.0f, z / 1000.0f); };

        // The river crosses the whole map under the water surface; nowhere else is the ground that low.
        for (float z = 80.0f; z <= 920.0f; z += 40.0f) {
            float lowest = 1e9f, lowestX = 0.0f;
            for (float x = 0.0f; x <= 1000.0f; x += 2.0f)
                if (height(x, z) < lowest) {
                    lowest = height(x, z);
                    lowestX = x;
                }
            EXPECT_LT(lowest, layout.waterLevel - 0.3f) << "no river at z " << z;
            EXPECT_GT(lowestX, 560.0f);
            EXPECT_LT(lowestX, 740.0f);
        }

        float low = 1e9f, high = -1e9f;
        for (float z = 100.0f; z <= 900.0f; z += 10.0f)
            for (float x = 100.0f; x <= 900.0f; x += 10.0f) {
                low = std::min(low, height(x, z));
                high = std::max(high, height(x, z));
            }
        EXPECT_GT(high - low, 25.0f) << "no hills";
        // Ridges wall the map in.
        EXPECT_GT(height(500.0f, 5.0f), height(500.0f, 110.0f) + 10.0f);

        // Mud in the pits: the first one sits on the trail north of the start, a hollow painted with mud.
        const Array3D<float> paint =
            ground.getAlphamaps(0, 0, ground.alphamapResolution(), ground.alphamapResolution());
        const int cell = static_cast<int>(380.0f / 1000.0f * static_cast<float>(ground.alphamapResolution()));
        const int column = static_cast<int>(430.0f / 1000.0f * static_cast<float>(ground.alphamapResolution()));
        int mudLayer = -1;
        for (size_t i = 0; i < ground.terrainLayers().size(); ++i)
            if (ground.terrainLayers()[i]->name == "Mud")
                mudLayer = static_cast<int>(i);
        ASSERT_GE(mudLayer, 0);
        EXPECT_GT(paint(cell, column, mudLayer), 0.9f) << "no mud in the pit";
        EXPECT_LT(height(430.0f, 380.0f), height(430.0f, 400.0f) - 0.5f) << "the pit is no hollow";

        const auto trees = GameObject::findObjectsOfType<CapsuleCollider>();
        EXPECT_GE(static_cast<int>(trees.size()), layout.trees * 9 / 10);
        EXPECT_GE(GameObject::findObjectsOfType<SphereCollider>().size(), 80u) << "no rock garden";
    }
}

// The template starts on the pad facing north, and the chase camera settles behind and above it at the vehicle's
// follow distance.
TEST_F(FreeRoamSceneTest, TruckStartsOnThePadWithTheChaseCameraBehindIt)
{
    start(FreeRoamScene::JungleName);
    ASSERT_NE(car(), nullptr);
    EXPECT_TRUE(car()->vehicleIsActive);
    ASSERT_NE(CarUIControl::Instance.get(), nullptr);
    const Vector3 at = carPosition();
    EXPECT_NEAR(at.x, 500.0f, 0.5f);
    EXPECT_NEAR(at.z, 110.0f, 0.5f);
    const Vector3 eye = cameraPosition();
    EXPECT_LT(eye.z, at.z - 5.0f);
    EXPECT_GT(eye.y, at.y + 1.5f);
    EXPECT_NEAR(Vector3::distance(eye, at), car()->FollowDistance, 1.0f);
}

// A player who owns no vehicle yet has no vehicle list: that is read as no vehicles, not as a broken record, and the
// start truck is handed to the loader as the scene's preset vehicle.
TEST_F(FreeRoamSceneTest, AFirstDriveWithNoVehicleListReadsNothingAmiss)
{
    LogCapture log;
    start(FreeRoamScene::JungleName);
    ASSERT_NE(car(), nullptr);
    EXPECT_EQ(VehicleLoader::Instance->car.get(), car()->gameObject());
    for (const LogLine& line : log.lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(FreeRoamSceneTest, TheKeyboardAloneDrivesAndTheCameraFollows)
{
    start(FreeRoamScene::JungleName);
    const Vector3 before = carPosition();
    input.pressKey(KeyCode::W);
    runner.runSeconds(4.0f);
    input.releaseKey(KeyCode::W);
    const Vector3 after = carPosition();
    EXPECT_GT(after.z - before.z, 10.0f) << "the truck did not drive north";
    EXPECT_NEAR(after.x, before.x, 1.5f);
    EXPECT_LT(cameraPosition().z, after.z - 4.0f);
}

// The steering-wheel scheme: a finger on the gas pedal and another turning the wheel clockwise turn the truck right.
TEST_F(FreeRoamSceneTest, TheOnScreenWheelAndPedalTurnTheTruck)
{
    DataStore::SetInt(CarUIControl::ControlsTypeKey, static_cast<int>(CarUIControl::ControlType::SteeringWheel));
    start(FreeRoamScene::JungleName);
    Vector2 gas, wheel;
    ASSERT_TRUE(UiDriver::centerOf(DrivingHud::Gas, gas));
    ASSERT_TRUE(UiDriver::centerOf(DrivingHud::Wheel, wheel));
    ASSERT_TRUE(UiDriver::isActive(DrivingHud::Wheel));

    driver.press(gas, 1);
    driver.press(wheel + Vector2(0.0f, 100.0f), 0);
    driver.drag(wheel + Vector2(100.0f, 0.0f), 0);
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 90.0f / 200.0f, 1e-3f);
    const float heading = car()->transform()->eulerAngles().y;
    runner.runSeconds(3.0f);
    EXPECT_GT(car()->Steering, 1.0f);
    const float turned = car()->transform()->eulerAngles().y - heading;
    EXPECT_GT(turned, 5.0f) << "the truck did not turn right";
    EXPECT_LT(turned, 180.0f);
    driver.release(wheel + Vector2(100.0f, 0.0f), 0);
    driver.release(gas, 1);
}

// The HUD's camera button leaves the chase camera for the free one, where a finger on the open screen (no control
// under it) swipes the view round.
TEST_F(FreeRoamSceneTest, CameraButtonAndASwipeTurnTheFreeCamera)
{
    start(FreeRoamScene::JungleName);
    ASSERT_TRUE(driver.tap(DrivingHud::CameraButton));
    CameraController* rig = CameraController::Instance.get();
    EXPECT_EQ(rig->cameraMode, CameraController::CameraMode::Free);
    EXPECT_EQ(UiDriver::text("HUD/Notification"), "Free camera");
    runner.runFrames(5);

    const float yaw = rig->AngleX;
    const Vector2 open{640.0f, 400.0f};
    driver.press(open);
    driver.drag(open + Vector2(10.0f, 0.0f));
    driver.drag(open + Vector2(110.0f, 0.0f));
    EXPECT_TRUE(rig->Swiping);
    EXPECT_NEAR(rig->AngleX, yaw + 11.0f, 1e-3f);
    driver.release(open + Vector2(110.0f, 0.0f));
    runner.runFrames(2);
    EXPECT_FALSE(rig->Swiping);
}

} // namespace

namespace {

// The truck in low range with every axle driven, from rest just inside the rim of each mud pit on the jungle map, at
// full throttle straight across: it sinks in and is slowed, ploughs through the ordinary pits, and stays stuck in the
// deep ones until the winch, staked on the far rim, pulls it out.
class FreeRoamMudPits : public FreeRoamSceneTest
{
protected:
    void placeInPit(const FreeRoamScene::MudPit& pit)
    {
        auto* body = car()->gameObject()->getComponent<RigidBody>();
        const TerrainData& ground = *groundTerrain();
        const Vector3 at{pit.x, 0.0f, pit.z - pit.radius + 3.0f};
        const Vector3 placed{
            at.x, ground.getInterpolatedHeight(at.x / FreeRoamScene::MapSize, at.z / FreeRoamScene::MapSize) + 1.0f,
            at.z};
        body->setVelocity({});
        body->setAngularVelocity({});
        body->setPosition(placed);
        body->setRotation(Quaternion::identity());
        car()->transform()->setPosition(placed);
        car()->transform()->setRotation(Quaternion::identity());
        runner.runSeconds(2.0f);
    }
    // The map's own terrain (the mud terrains over the pits are terrains too).
    static const TerrainData* groundTerrain()
    {
        for (Terrain* t : Terrain::activeTerrains())
            if (t->gameObject()->name() != "MudTerrain" && t->gameObject()->name().rfind("MudTerrain", 0) != 0)
                return t->terrainData().get();
        return nullptr;
    }
    static void tap(const char* button)
    {
        VirtualInput::setButtonDown(button);
        VirtualInput::setButtonUp(button);
    }
    // Full throttle until the truck is past the far rim or the time is up; the fastest it went inside the pit.
    struct Run
    {
        bool crossed = false;
        float fastestMph = 0.0f;
    };
    Run throttleAcross(const FreeRoamScene::MudPit& pit, float seconds)
    {
        Run run;
        input.pressKey(KeyCode::W);
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !run.crossed; ++frame) {
            runner.runFrames(1);
            const Vector3 p = carPosition();
            if (std::hypot(p.x - pit.x, p.z - pit.z) < pit.radius)
                run.fastestMph = std::max(run.fastestMph, car()->Speed);
            run.crossed = p.z > pit.z + pit.radius + 3.0f;
        }
        input.releaseKey(KeyCode::W);
        return run;
    }
};

TEST_F(FreeRoamMudPits, LowRangePloughsThroughSlowlyAndTheDeepOnesNeedTheWinch)
{
    start(FreeRoamScene::JungleName);
    ASSERT_NE(groundTerrain(), nullptr);
    tap(VirtualInputNames::SetLowGear);
    tap("SetDrive2");
    runner.runFrames(1);
    ASSERT_TRUE(car()->LowGear);
    ASSERT_TRUE(car()->FWD && car()->RWD);
    int deep = 0;
    for (const FreeRoamScene::MudPit& pit : FreeRoamScene::mudPits()) {
        SCOPED_TRACE(std::to_string(pit.x) + ", " + std::to_string(pit.z));
        placeInPit(pit);
        const float restY = carPosition().y;
        const Run run = throttleAcross(pit, 15.0f);
        EXPECT_LE(run.fastestMph, 15.0f) << "slowly, in the mud";
        if (!pit.deep) {
            EXPECT_TRUE(run.crossed) << "low range gets through";
            continue;
        }
        ++deep;
        ASSERT_FALSE(run.crossed) << "a deep pit holds the truck";
        const Vector3 stuck = carPosition();
        EXPECT_FALSE(throttleAcross(pit, 5.0f).crossed) << "nor with five seconds more";
        EXPECT_LT(stuck.y, restY + 1.0f);
        tap(VirtualInputNames::ToggleWinch);
        runner.runFrames(2);
        ASSERT_TRUE(WinchManager::Instance && WinchManager::Instance->WinchMode);
        tap(VirtualInputNames::LandAnchor);
        runner.runFrames(2);
        // The player looks down over the truck, as the free camera does, to pick the spot.
        Transform& eye = *Camera::main()->transform();
        const auto lookDown = [&] {
            eye.setPosition(stuck + Vector3(0.0f, 14.0f, -6.0f));
            eye.setRotation(Quaternion::lookRotation(Vector3(0.0f, -14.0f, 14.0f)));
        };
        lookDown();
        const TerrainData& ground = *groundTerrain();
        // A patch of the far side the camera sees, well beyond the truck's nose and within the cable's reach.
        Vector3 screen;
        bool seen = false;
        for (float along = pit.radius + 2.0f; along < pit.radius + 16.0f && !seen; along += 1.0f)
            for (const float aside : {4.0f, -4.0f, 8.0f, -8.0f, 0.0f}) {
                const float x = stuck.x + aside, z = pit.z + along;
                const Vector3 s = Camera::main()->worldToScreenPoint(
                    {x, ground.getInterpolatedHeight(x / FreeRoamScene::MapSize, z / FreeRoamScene::MapSize), z});
                RaycastHit hit;
                if (Physics::raycast(Camera::main()->screenPointToRay({s.x, s.y}), hit) &&
                    hit.point.z > stuck.z + 5.0f &&
                    Vector3::distance(hit.point, stuck) < WinchManager::Instance->WinchRadius - 1.0f) {
                    screen = s;
                    seen = true;
                    break;
                }
            }
        ASSERT_TRUE(seen);
        lookDown();
        input.touchDown(1, {screen.x, screen.y});
        runner.runFrames(1);
        lookDown();
        input.touchUp(1, {screen.x, screen.y});
        runner.runFrames(1);
        ASSERT_TRUE(WinchManager::Instance->WinchAttached) << "staked on the far rim";
        VirtualInput::setButtonDown(VirtualInputNames::TowWinch);
        input.pressKey(KeyCode::W);
        for (int frame = 0; frame < 60 * 30 && WinchManager::Instance->WinchAttached; ++frame)
            runner.runFrames(1);

        input.releaseKey(KeyCode::W);
        VirtualInput::setButtonUp(VirtualInputNames::TowWinch);
        EXPECT_FALSE(WinchManager::Instance->WinchAttached) << "let go near the stake";
        EXPECT_GT(carPosition().z, stuck.z + 2.0f) << "pulled toward the stake";
        EXPECT_TRUE(throttleAcross(pit, 10.0f).crossed) << "drives on out of the pit";
    }
    EXPECT_GE(deep, 1);
}

} // namespace

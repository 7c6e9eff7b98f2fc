#include "scenes/CameraController.h"

#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "scenes/DroneController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Mode = CameraController::CameraMode;

namespace {

// A camera rig and a player car standing at the origin, turned to face +x. The car's controller only carries the
// values the camera reads (its own frame work is off), so each case sets speed and wheels as it needs.
struct CameraScene
{
    CameraScene()
    {
        input.attach();
        GameObject* carObject = GameObject::create("Car");
        carObject->transform()->setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
        car = carObject->addComponent<CustomVP::CarController1>();
        car->setEnabled(false);
        car->wheels.resize(4);
        GameObject* seat = GameObject::create("Seat", carObject->transform());
        seat->transform()->setLocalPosition({0.0f, 1.2f, 0.3f});
        car->FirstPersonPoint = seat->transform();
        BoxCollider* body = carObject->addComponent<BoxCollider>();
        body->setSize({2.0f, 1.5f, 9.0f});

        GameObject* loaderObject = GameObject::create("Loader");
        loader = loaderObject->addComponent<VehicleLoader>();
        loader->playerVehicle = carObject;
        loader->playerCarController = car;

        GameObject* eye = GameObject::create("Main Camera");
        camera = eye->addComponent<Camera>();
        camera->fieldOfView = 40.0f;
        rig = eye->addComponent<CameraController>();
        rig->YStart = 20.0f;
    }
    ~CameraScene() { VirtualInput::clear(); }

    Vector3 camPosition() const { return rig->transform()->position(); }
    Quaternion camRotation() const { return rig->transform()->rotation(); }

    Runtime runtime;
    InputSystem input;
    HeadlessRunner runner;
    CustomVP::CarController1* car = nullptr;
    VehicleLoader* loader = nullptr;
    Camera* camera = nullptr;
    CameraController* rig = nullptr;
};

class CameraControllerTest : public ::testing::Test, protected CameraScene
{
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectFacing(const Quaternion& actual, const Quaternion& expected, float degrees)
{
    EXPECT_LT(Quaternion::angle(actual, expected), degrees);
}

// An orbit point: the target's place less the rotation's forward times the distance.
Vector3 behind(const Vector3& target, const Quaternion& rotation, float distance)
{
    return target - rotation * Vector3::forward() * distance;
}

TEST(CameraModes, EachModePlacesAndTurnsTheCamera)
{
    struct Case
    {
        const char* what;
        std::function<void(CameraScene&)> setUp;
        int frames;
        Vector3 position;
        Quaternion rotation;
        float fieldOfView;
    };
    const Quaternion chase = Quaternion::euler(20.0f, 90.0f, 0.0f);
    // The drone views ask for 30 degrees down; the pitch settles where its approach came within 3 degrees of that
    // (20 + 9 steps of 50 / 60).
    const Quaternion drone = Quaternion::euler(27.5f, 0.0f, 0.0f);
    const Case cases[] = {
        // The car's follow values: 4 m back, 20 degrees down, behind it whichever way it faces.
        {"follow", [](auto& t) { t.rig->cameraMode = Mode::Follow; }, 240, behind({}, chase, 4.0f), chase, 60.0f},
        {"side", [](auto& t) { t.rig->cameraMode = Mode::Side; }, 240,
         behind({}, Quaternion::euler(20.0f, 150.0f, 0.0f), 4.0f), Quaternion::euler(20.0f, 150.0f, 0.0f), 60.0f},
        // Orbit of the start values: yaw 30 on top of the car's, 20 down, 5 m.
        {"free",
         [](auto& t) {
             t.rig->cameraMode = Mode::Free;
             t.rig->XStart = 30.0f;
         },
         240, behind({}, Quaternion::euler(20.0f, 120.0f, 0.0f), 5.0f), Quaternion::euler(20.0f, 120.0f, 0.0f), 60.0f},
        // Free clamps a long start distance to MaxDistance, Photo to twice that.
        {"free, far",
         [](auto& t) {
             t.rig->cameraMode = Mode::Free;
             t.rig->DistanceStart = 50.0f;
         },
         300, behind({}, Quaternion::euler(20.0f, 90.0f, 0.0f), 10.0f), Quaternion::euler(20.0f, 90.0f, 0.0f), 60.0f},
        {"photo, far",
         [](auto& t) {
             t.rig->cameraMode = Mode::Photo;
             t.rig->DistanceStart = 50.0f;
         },
         300, behind({}, Quaternion::euler(20.0f, 90.0f, 0.0f), 20.0f), Quaternion::euler(20.0f, 90.0f, 0.0f), 60.0f},
        {"first person",
         [](auto& t) { t.rig->cameraMode = Mode::FirstPerson; },
         120,
         {0.3f, 1.2f, 0.0f},
         Quaternion::euler(0.0f, 90.0f, 0.0f),
         60.0f},
        {"winch target",
         [](auto& t) {
             t.rig->cameraMode = Mode::WinchTargetSelection;
             GameObject* tree = GameObject::create("Tree");
             tree->transform()->setPosition({10.0f, 3.0f, 0.0f});
             t.rig->SelectedWinchTarget = tree->transform();
         },
         900,
         {0.0f, 3.0f, 0.0f},
         Quaternion::euler(0.0f, 90.0f, 0.0f),
         60.0f},
        // The knocked-out driver seen from 2 m behind and above his body.
        {"ragdoll",
         [](auto& t) {
             t.rig->cameraMode = Mode::Ragdoll;
             GameObject* pelvis = GameObject::create("Pelvis");
             pelvis->transform()->setPosition({3.0f, 0.5f, 0.0f});
             t.rig->Ragdoll = pelvis->transform();
         },
         120,
         {1.0f, 2.5f, 0.0f},
         Quaternion::lookRotation({2.0f, -2.0f, 0.0f}),
         40.0f},
        {"drone follow",
         [](auto& t) {
             GameObject* d = GameObject::create("Drone");
             d->transform()->setPosition({0.0f, 10.0f, 0.0f});
             t.rig->SetDroneCamera(d->addComponent<DroneController>());
         },
         240, Vector3(0.0f, 10.3f, 0.3f) - drone * Vector3::forward() * 3.0f, drone, 60.0f},
        // Zoomed all the way in, the look view narrows to 10 degrees.
        {"drone look",
         [](auto& t) {
             GameObject* d = GameObject::create("Drone");
             d->transform()->setPosition({0.0f, 10.0f, 0.0f});
             GameObject* lens = GameObject::create("Lens", d->transform());
             lens->transform()->setLocalPosition({0.0f, -0.2f, 0.1f});
             auto* controller = d->addComponent<DroneController>();
             controller->cameraPos = lens->transform();
             t.rig->SetDroneCamera(controller);
             t.rig->SwitchDroneCamera();
             t.rig->droneFOV = 1.0f;
         },
         240,
         {0.0f, 9.8f, 0.1f},
         drone,
         10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraScene scene;
        c.setUp(scene);
        scene.runner.runFrames(c.frames);
        expectNear(scene.camPosition(), c.position, 0.02f);
        expectFacing(scene.camRotation(), c.rotation, 0.5f);
        EXPECT_NEAR(scene.camera->fieldOfView, c.fieldOfView, 0.05f);
    }
}

TEST_F(CameraControllerTest, CameraButtonCyclesFollowFreeFirstPerson)
{
    EXPECT_EQ(rig->SwitchCamera(), "Free camera");
    EXPECT_EQ(rig->cameraMode, Mode::Free);
    EXPECT_EQ(rig->SwitchCamera(), "First Person");
    EXPECT_EQ(rig->cameraMode, Mode::FirstPerson);
    EXPECT_EQ(rig->SwitchCameraCarrier(), "Follow Camera");
    EXPECT_EQ(rig->cameraMode, Mode::Follow);
    for (Mode other : {Mode::Side, Mode::DroneFollow, Mode::DroneLook, Mode::Cinematic, Mode::Photo}) {
        rig->cameraMode = other;
        EXPECT_EQ(rig->SwitchCamera(), "Follow Camera");
        EXPECT_EQ(rig->cameraMode, Mode::Follow);
    }
    // The drone button only swaps the two drone views.
    EXPECT_EQ(rig->SwitchDroneCamera(), "");
    EXPECT_EQ(rig->cameraMode, Mode::Follow);
}

TEST_F(CameraControllerTest, WinchAndRagdollViewsGiveTheirModeBack)
{
    GameObject* tree = GameObject::create("Tree");
    rig->cameraMode = Mode::Follow;
    rig->SetWinchCamera();
    rig->SelectedWinchTarget = tree->transform();
    EXPECT_EQ(rig->cameraMode, Mode::WinchTargetSelection);
    rig->GetCameraBack();
    EXPECT_EQ(rig->cameraMode, Mode::Follow);
    EXPECT_FALSE(rig->SelectedWinchTarget);

    // Fastening the winch shows the side view, and coming back ends where the winch selection began.
    rig->cameraMode = Mode::Free;
    rig->SetWinchCamera();
    rig->SetSideCamera();
    rig->GetCameraBack();
    EXPECT_EQ(rig->cameraMode, Mode::Free);

    rig->cameraMode = Mode::FirstPerson;
    rig->SetRagdollCamera();
    EXPECT_EQ(rig->cameraMode, Mode::Ragdoll);
    rig->GetCameraBack();
    EXPECT_EQ(rig->cameraMode, Mode::FirstPerson);

    rig->gameObject()->setActive(false);
    EXPECT_EQ(rig->cameraMode, Mode::Follow);
}

// Reversing turns the chase camera round only when clearly reversing on the ground; the rear-view button always.
TEST_F(CameraControllerTest, ChaseCameraLooksFromTheFrontWhenReversing)
{
    struct Step
    {
        float speed;
        int wheelsOff;
        bool rearView;
        float angleX;
    };
    const Step steps[] = {
        {5.0f, 0, false, 0.0f},    {-5.0f, 0, false, 0.0f}, {-15.0f, 2, false, 0.0f}, {-15.0f, 0, false, 180.0f},
        {-5.0f, 0, false, 180.0f}, {0.0f, 0, false, 0.0f},  {20.0f, 0, true, 180.0f}, {20.0f, 4, false, 0.0f},
    };
    runner.runFrames(1);
    for (const Step& s : steps) {
        car->Speed = s.speed;
        car->WheelsOffTheGround = s.wheelsOff;
        rig->ForceRearView = s.rearView;
        runner.runFrames(1);
        EXPECT_EQ(rig->AngleX, s.angleX) << s.speed << " " << s.wheelsOff << " " << s.rearView;
    }
}

// Without the player's car the chase views do nothing, not even set the field of view; without any target the
// camera's frame is skipped, shake included.
TEST_F(CameraControllerTest, WithoutACarOrTargetTheCameraStays)
{
    loader->playerCarController = nullptr;
    GameObject* post = GameObject::create("Post");
    post->transform()->setPosition({0.0f, 0.0f, 8.0f});
    rig->forcedTarget = post->transform();
    for (Mode mode : {Mode::Follow, Mode::Side, Mode::FirstPerson}) {
        rig->cameraMode = mode;
        runner.runFrames(5);
        EXPECT_EQ(camPosition(), Vector3::zero());
        EXPECT_EQ(camera->fieldOfView, 40.0f);
    }
    // A forced target is orbited in Free mode even without a car.
    rig->cameraMode = Mode::Free;
    runner.runFrames(300);
    expectNear(camPosition(), behind({0.0f, 0.0f, 8.0f}, Quaternion::euler(20.0f, 0.0f, 0.0f), 5.0f), 0.02f);

    rig->forcedTarget = nullptr;
    rig->Shake();
    const Vector3 before = camPosition();
    runner.runFrames(10);
    EXPECT_EQ(rig->ShakeAmount, 0.5f);
    EXPECT_EQ(camPosition(), before);
}

TEST_F(CameraControllerTest, ShakeIsAQuarterMetreAtMostAndGoneAfterAnEighthOfASecond)
{
    runner.setFrameTime(1.0f / 64.0f);
    runner.runFrames(400);
    const Vector3 rest = camPosition();
    rig->Shake();
    float largest = 0.0f;
    for (int frame = 0; frame < 8; ++frame) {
        runner.runFrames(1);
        largest = std::max(largest, Vector3::distance(camPosition(), rest));
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 0.25f + 1e-4f);
    EXPECT_EQ(rig->ShakeAmount, 0.0f);
    runner.runFrames(1);
    expectNear(camPosition(), rest, 1e-4f);

    // The first-person view does not shake.
    rig->cameraMode = Mode::FirstPerson;
    runner.runFrames(200);
    const Vector3 seat = camPosition();
    rig->Shake();
    runner.runFrames(1);
    expectNear(camPosition(), seat, 1e-5f);
}

// A wall behind the car: the camera climbs a degree at a time (at most 20 a frame) until it is clear, never above
// YMax once clamped again; with the wall gone it sinks back to the car's follow pitch at 50 degrees a second.
TEST_F(CameraControllerTest, ObstacleBehindTheCarLiftsTheCamera)
{
    runner.runFrames(240);
    EXPECT_NEAR(rig->TargetYAngle, 20.0f, 1e-3f);
    GameObject* wall = GameObject::create("Wall");
    wall->transform()->setPosition({-4.0f, 0.0f, 0.0f});
    wall->addComponent<BoxCollider>()->setSize({1.0f, 6.0f, 10.0f});

    float previous = rig->TargetYAngle;
    for (int frame = 0; frame < 30; ++frame) {
        runner.runFrames(1);
        EXPECT_LE(rig->TargetYAngle - previous, 20.0f + 1e-3f);
        EXPECT_LE(rig->AngleY, rig->YMax + 20.0f + 1e-3f);
        previous = rig->TargetYAngle;
    }
    // Clear of the wall's top corner at a little over 41 degrees.
    EXPECT_GT(rig->AngleY, 41.0f);
    EXPECT_LE(rig->AngleY, rig->YMax + 20.0f);

    GameObject::destroyImmediate(wall);
    runner.setFrameTime(0.1f);
    const float lifted = rig->TargetYAngle;
    runner.runFrames(2);
    EXPECT_NEAR(rig->TargetYAngle, std::min(lifted, rig->YMax) - 10.0f, 1e-3f);
    runner.runFrames(30);
    EXPECT_NEAR(rig->TargetYAngle, 20.0f, 3.0f + 1e-3f);
}

// Triggers and the followed car's own body do not count as obstacles.
TEST_F(CameraControllerTest, TriggersAndTheCarsOwnBodyDoNotLiftTheCamera)
{
    GameObject* zone = GameObject::create("Checkpoint");
    zone->transform()->setPosition({-4.0f, 1.0f, 0.0f});
    auto* box = zone->addComponent<BoxCollider>();
    box->setSize({6.0f, 6.0f, 6.0f});
    box->setTrigger(true);
    runner.runFrames(240);
    EXPECT_NEAR(rig->AngleY, 20.0f, 1e-3f);
}

TEST_F(CameraControllerTest, SwipesTurnAndPinchesZoomTheOrbit)
{
    rig->cameraMode = Mode::Free;
    runner.runFrames(2);
    const float yaw = rig->AngleX, pitch = rig->TargetYAngle;

    // A finger down on the swipe area presses "Swipe"; its movement turns the view until it lifts.
    input.touchDown(0, {600.0f, 300.0f});
    VirtualInput::setButtonDown("Swipe");
    runner.runFrames(1);
    input.touchMove(0, {650.0f, 280.0f});
    runner.runFrames(1);
    EXPECT_TRUE(rig->Swiping);
    EXPECT_FLOAT_EQ(rig->AngleX, yaw + 5.0f);
    EXPECT_FLOAT_EQ(rig->TargetYAngle, pitch + 2.0f);
    EXPECT_FLOAT_EQ(rig->desiredYAngle, rig->TargetYAngle);

    // Two fingers closing by 100 pixels in a frame push the camera out.
    input.touchDown(1, {800.0f, 280.0f});
    runner.runFrames(1);
    const float distance = rig->DistanceCamTarget;
    input.touchMove(1, {700.0f, 280.0f});
    runner.runFrames(1);
    EXPECT_NEAR(rig->DistanceCamTarget, distance + 100.0f * runner.frameTime() * 0.5f, 1e-3f);

    input.touchUp(0, {650.0f, 280.0f});
    input.touchUp(1, {700.0f, 280.0f});
    runner.runFrames(2);
    EXPECT_FALSE(rig->Swiping);
    VirtualInput::setButtonUp("Swipe");
    const float after = rig->AngleX;
    input.touchDown(0, {600.0f, 300.0f});
    runner.runFrames(1);
    input.touchMove(0, {700.0f, 300.0f});
    runner.runFrames(1);
    EXPECT_EQ(rig->AngleX, after) << "a touch outside the swipe area turned the view";
}

TEST_F(CameraControllerTest, SlowMotionKeyTogglesTheTimeScale)
{
    rig->SlowMoToggleButton = KeyCode::T;
    input.pressKey(KeyCode::T);
    runner.runFrames(1);
    EXPECT_TRUE(rig->SlowMo);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.3f);
    input.releaseKey(KeyCode::T);
    runner.runFrames(1);
    input.pressKey(KeyCode::T);
    runner.runFrames(1);
    EXPECT_FALSE(rig->SlowMo);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Leaving the drone's look view for its follow view puts the field of view back to 60 in the same frame.
TEST_F(CameraControllerTest, DroneViewsSwapAndTheLookViewZooms)
{
    GameObject* d = GameObject::create("Drone");
    d->transform()->setPosition({0.0f, 10.0f, 0.0f});
    d->transform()->setRotation(Quaternion::euler(0.0f, 45.0f, 0.0f));
    auto* controller = d->addComponent<DroneController>();
    controller->cameraPos = d->transform();
    rig->SetDroneCamera(controller);
    runner.runFrames(2);
    EXPECT_EQ(controller->wantedY, rig->AngleX);
    EXPECT_EQ(rig->SwitchDroneCamera(), "Look camera");
    EXPECT_NEAR(rig->droneAngleX, 45.0f, 1e-3f);
    rig->droneFOV = 0.5f;
    runner.runFrames(200);
    EXPECT_NEAR(camera->fieldOfView, 35.0f, 0.05f);
    EXPECT_NEAR(controller->wantedY, 45.0f, 1e-3f);
    EXPECT_EQ(rig->SwitchDroneCamera(), "Follow camera");
    EXPECT_NEAR(rig->AngleX, 45.0f, 1e-3f);
    runner.runFrames(1);
    EXPECT_EQ(camera->fieldOfView, 60.0f);
}

TEST_F(CameraControllerTest, CinematicViewWatchesTheCarFromNearby)
{
    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({500.0f, 10.0f, 500.0f});
    rig->cameraMode = Mode::Cinematic;
    runner.runFrames(1);
    rig->GenerateCinematicCameraPoint();
    EXPECT_GE(rig->HeightAboveGround, 1.0f);
    EXPECT_LE(rig->HeightAboveGround, 4.0f);
    for (int second = 0; second < 6; ++second) {
        runner.runFrames(60);
        const Vector3 toCar = car->transform()->position() - camPosition();
        EXPECT_LT(Vector3::angle(rig->transform()->forward(), toCar), 0.5f);
        EXPECT_LT(Vector3::distance(rig->CinematicCameraPoint, {}), 30.0f);
    }
}

} // namespace

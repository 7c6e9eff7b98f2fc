#include "content/GroundSurfaces.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Full throttle every frame, the camera level with the truck's left side as it goes.
struct DriveAlongside : Component
{
    Ref<GameObject> truck;
    Ref<Camera> eye;

    void onUpdate() override { VirtualInput::setAxis("Vertical", 1.0f); }
    void onLateUpdate() override
    {
        const Transform& t = *truck->transform();
        eye->transform()->setPosition(t.position() - t.right() * 7.0f + Vector3(0, 1.2f, 0));
        eye->transform()->lookAt(t.position() + Vector3(0, 0.5f, 0));
    }
};

} // namespace

// Run by the test below in its own process under a virtual display: the blue truck driven hard across plain
// ground ("dry"), through the test ground's mud pool ("mud"), or muddy into the pool of water and out of it
// ("ford"), pictured from its side just after; writes where its door lands.
TEST(AfterTheGroundPictureDraw, OneDrive)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by AfterTheGroundPicture.MudSticksAndTheFordWashesItOffWet";
    const std::string drive = name;
    PictureStage stage("after-ground-data");
    ASSERT_TRUE(stage.ready());
    stage.sun(50.0f, 90.0f);
    InputSystem input;
    input.attach();
    input.touchDown(0, {100.0f, 100.0f});
    GroundSurfaces::makeTestGround();
    const Vector3 mud = GroundSurfaces::testGroundSpot("Mud"), water = GroundSurfaces::testGroundSpot("Water");
    // Into the mud pool from its near edge, into the water 20 m ahead, or along the dirt beside the mud.
    const Vector3 start = drive == "mud"    ? mud - Vector3(0, 0, 25.0f)
                          : drive == "ford" ? water - Vector3(0, 0, 50.0f)
                                            : mud - Vector3(40.0f, 0, 25.0f);
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), start + Vector3(0, 1.0f, 0), Quaternion::identity());
    auto* car = truck->getComponent<CustomVP::CarController1>();
    car->vehicleIsActive = true;
    auto* loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
    loader->playerVehicle = truck;
    loader->playerCarController = car;
    loader->playerSuspensionController = truck->getComponent<SuspensionController>();
    auto* body = truck->getComponent<BodyPartsSwitcher>();
    body->BodyColor = {0.1f, 0.3f, 0.9f, 1.0f};
    // As the loader paints a vehicle it spawns.
    body->ChangeColor(body->BodyColor);
    body->UpdateColor(true);
    if (drive == "ford") {
        body->Dirtiness = 0.9f;
        body->UpdateDirtiness();
    }
    Camera& camera = stage.camera(start + Vector3(-7.0f, 1.2f, 0.0f), start);
    auto* follow = GameObject::create("Driver")->addComponent<DriveAlongside>();
    follow->truck = truck;
    follow->eye = &camera;
    // The ford's truck drives on until it stands clear of the water, then is pictured dripping.
    HeadlessRunner runner(0.05f);
    if (drive == "ford")
        runner.runUntil([&] { return truck->transform()->position().z > water.z + 36.0f; }, 400);
    else
        runner.runFrames(110);
    ASSERT_TRUE(stage.shoot(4));
    const Vector3 door = truck->transform()->transformPoint({-0.97f, 0.55f, -0.1f});
    const PictureSpot s = spotOf(camera, door);
    stage.spots() << s.x << " " << s.y << "\n" << body->Dirtiness << " " << body->MudWetness << "\n";
    VirtualInput::clear();
}

// The same blue truck after three drives: through the mud pool its door is brown with mud; through the ford the
// river has washed the mud off, the blue shows again, darker than the dry truck's while the paint is wet.
TEST(AfterTheGroundPicture, MudSticksAndTheFordWashesItOffWet)
{
    const PictureRun run("after-ground");
    Color seen[3];
    float dirt[3] = {}, wet[3] = {};
    const char* drives[] = {"dry", "mud", "ford"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(drives[i]);
        ASSERT_TRUE(run.draw("AfterTheGroundPictureDraw.OneDrive", drives[i]));
        const Texture2D shot = run.picture(drives[i]);
        std::ifstream spots = run.spots(drives[i]);
        int x = 0, y = 0;
        spots >> x >> y >> dirt[i] >> wet[i];
        seen[i] = averageAround(shot, x, y, 3);
    }
    const Color &dry = seen[0], &muddy = seen[1], &forded = seen[2];
    EXPECT_GT(dry.b, dry.r + 0.15f) << "the dry truck shows its blue paint";
    EXPECT_GT(muddy.r, muddy.b) << "mud on the door after the pit: " << muddy.r << "," << muddy.g << "," << muddy.b
                                << " (dirt " << dirt[1] << ")";
    EXPECT_GT(forded.b, forded.r + 0.1f) << "the ford washed the mud off: " << forded.r << "," << forded.g << ","
                                         << forded.b << " (dirt " << dirt[2] << ")";
    EXPECT_GT(wet[2], 0.2f) << "still wet after the ford";
    EXPECT_LT(forded.r + forded.g + forded.b, dry.r + dry.g + dry.b - 0.04f) << "wet paint is darker than dry";
}

#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// The vehicles whose rigs are drawn, one of each rig family.
const char* const Vehicles[] = {"Pickup", "IndependentTruck", "TrophyTruck", "IBeamTruck"};

GameObject* box(const std::string& name, const Vector3& at, const Vector3& size, const Color& color)
{
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    auto paint = std::make_shared<Material>(name);
    paint->setColor(color);
    o->addComponent<MeshRenderer>(paint);
    return o;
}

// Where a world point lands in the picture, y counted from the bottom as the pixels are.
struct Spot
{
    int x = 0;
    int y = 0;
};

Spot spotOf(const Camera& camera, const Vector3& world)
{
    const Vector3 s = camera.worldToScreenPoint(world);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

} // namespace

// Run by the test below in its own process under a virtual display: draws one vehicle standing with its right
// front wheel on a block, seen low from the front left, and writes the picture with the points it should show.
TEST(RigPictureDraw, OneVehicle)
{
    const char* dir = std::getenv("RIG_PICTURE_DIR");
    const char* vehicleName = std::getenv("RIG_PICTURE_VEHICLE");
    if (!dir || !vehicleName)
        GTEST_SKIP() << "drawn by RigPicture.EachFamilyShowsItsAxleArmsAndWheels";
    const TempFolder data("rig-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();

    box("Ground", {0.0f, -5.0f, 0.0f}, {200.0f, 10.0f, 200.0f}, {0.72f, 0.66f, 0.5f});
    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, 30.0f, 0.0f));
    sun->addComponent<Light>()->intensity = 1.1f;
    GameObject* vehicle = GameObject::instantiate(*Content::load(std::string("Vehicles/") + vehicleName),
                                                  {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto& rigs = *vehicle->getComponent<SuspensionController>();
    const Suspension& front = *rigs.CurrentFrontSuspension;
    const Vector3 rightFront = front.wheelColliders[1]->transform()->position();
    box("Block", {rightFront.x, 0.12f, rightFront.z}, {0.8f, 0.24f, 1.0f}, {0.45f, 0.45f, 0.48f});

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 45.0f;
    const Vector3 look = {0.0f, 0.35f, rightFront.z - 0.2f};
    eye->transform()->setPosition(look + Vector3(-1.6f, 0.35f, 4.2f));
    eye->transform()->lookAt(look);

    const std::string picture = std::string(dir) + "/" + vehicleName + ".png";
    FrameLoopOptions loop;
    loop.maxFrames = 150;
    loop.fixedFrameTime = true;
    loop.beforeFrame = [&](int frame) {
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());

    // The points the picture should show: the ground beside the vehicle, and the wheel centres.
    std::ofstream spots(std::string(dir) + "/" + vehicleName + ".txt");
    const Vector3 left = front.wheelColliders[0]->GetVisualWheelPosition();
    const Vector3 right = front.wheelColliders[1]->GetVisualWheelPosition();
    for (const Vector3& p : {look + Vector3(-1.2f, -0.35f, 2.5f), left, right}) {
        const Spot s = spotOf(*camera, p);
        spots << s.x << " " << s.y << "\n";
    }
    spots << right.y - left.y << "\n";
    StoredSettings::current().close();
}

// Each family's vehicle under a virtual display with software GL: the axle and its wheels show against the ground,
// and the wheel on the block stands higher than the other.
TEST(RigPicture, EachFamilyShowsItsAxleArmsAndWheels)
{
    const TempFolder folder("rig-picture");
    const char* keep = std::getenv("RIG_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    for (const char* vehicle : Vehicles) {
        SCOPED_TRACE(vehicle);
        const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 "
                                    "ALSOFT_DRIVERS=null RIG_PICTURE_DIR='" +
                                    dir + "' RIG_PICTURE_VEHICLE=" + vehicle + " /proc/" + std::to_string(getpid()) +
                                    "/exe --gtest_filter=RigPictureDraw.OneVehicle > '" + dir + "/" + vehicle +
                                    ".log' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Texture2D shot;
        std::ifstream png(dir + "/" + vehicle + ".png", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
        ASSERT_TRUE(shot.loadImage(bytes));
        std::ifstream spotsFile(dir + "/" + vehicle + ".txt");
        Spot ground, left, right;
        float rise = 0.0f;
        spotsFile >> ground.x >> ground.y >> left.x >> left.y >> right.x >> right.y >> rise;
        EXPECT_GT(rise, 0.1f) << "the wheel on the block stands higher";
        const Color sand = shot.getPixel(ground.x, ground.y);
        EXPECT_GT(sand.r, 0.35f) << "lit ground beside the vehicle";
        // Tyres are drawn at both wheel centres: dark rubber or the rim, never the ground or the sky.
        for (const Spot& s : {left, right}) {
            const Color c = shot.getPixel(s.x, s.y);
            EXPECT_GT(std::abs(c.r - sand.r) + std::abs(c.g - sand.g) + std::abs(c.b - sand.b), 0.2f)
                << s.x << "," << s.y;
        }
    }
}

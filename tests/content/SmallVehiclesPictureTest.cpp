#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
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
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// The vehicles drawn side on: the bikes with their two wheels, the tracked carrier with its road wheels.
const char* const Vehicles[] = {"DirtBike", "Tracked", "SnowBike", "SportATV", "DragATV", "SideBySide", "MonsterTruck"};

void box(const std::string& name, const Vector3& at, const Vector3& size, const Color& color)
{
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    auto paint = std::make_shared<Material>(name);
    paint->setColor(color);
    o->addComponent<MeshRenderer>(paint);
}

// The points where the picture must show running gear: the centres of the wheels nearest the camera.
std::vector<Vector3> wheelCentres(GameObject& vehicle)
{
    std::vector<Vector3> centres;
    for (TankWheelCollider* road : vehicle.getComponentsInChildren<TankWheelCollider>())
        if (road->transform()->localPosition().x < 0.0f)
            centres.push_back(road->visualWheelPos());
    if (!centres.empty())
        return centres;
    for (CustomVP::WheelComponent* wheel : vehicle.getComponentsInChildren<CustomVP::WheelComponent>())
        if (wheel->transform()->position().x <= 0.01f)
            centres.push_back(wheel->GetVisualWheelPosition());
    return centres;
}

} // namespace

// Run by the test below in its own process under a virtual display: draws one vehicle side on after it has settled
// and writes the picture with the points it should show.
TEST(SmallVehiclePictureDraw, OneVehicle)
{
    const char* dir = std::getenv("SMALL_PICTURE_DIR");
    const char* vehicleName = std::getenv("SMALL_PICTURE_VEHICLE");
    if (!dir || !vehicleName)
        GTEST_SKIP() << "drawn by SmallVehiclePicture.EachStandsOnItsRunningGear";
    const TempFolder data("small-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();

    box("Ground", {0.0f, -5.0f, 0.0f}, {200.0f, 10.0f, 200.0f}, {0.72f, 0.66f, 0.5f});
    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, 60.0f, 0.0f));
    sun->addComponent<Light>()->intensity = 1.1f;
    GameObject* vehicle = GameObject::instantiate(*Content::load(std::string("Vehicles/") + vehicleName),
                                                  {0.0f, 1.0f, 0.0f}, Quaternion::identity());

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 45.0f;
    const bool big = std::string(vehicleName) == "MonsterTruck" || std::string(vehicleName) == "Tracked";
    const Vector3 look = {0.0f, big ? 1.0f : 0.6f, 0.0f};
    eye->transform()->setPosition(look + Vector3(big ? -7.5f : -4.2f, 0.8f, big ? 2.5f : 1.5f));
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

    std::ofstream spots(std::string(dir) + "/" + vehicleName + ".txt");
    // The ground between the camera and the vehicle, near the bottom of the picture.
    spots << 640 << " " << 40 << "\n";
    spots << vehicle->transform()->up().y << "\n";
    for (const Vector3& p : wheelCentres(*vehicle)) {
        const Vector3 s = camera->worldToScreenPoint(p);
        spots << static_cast<int>(s.x) << " " << static_cast<int>(s.y) << "\n";
    }
    StoredSettings::current().close();
}

// Each small vehicle under a virtual display with software GL: it stands upright after settling, and its wheels,
// road wheels or ski show at their centres against the ground.
TEST(SmallVehiclePicture, EachStandsOnItsRunningGear)
{
    const TempFolder folder("small-picture");
    const char* keep = std::getenv("SMALL_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    for (const char* vehicle : Vehicles) {
        SCOPED_TRACE(vehicle);
        const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 "
                                    "ALSOFT_DRIVERS=null SMALL_PICTURE_DIR='" +
                                    dir + "' SMALL_PICTURE_VEHICLE=" + vehicle + " /proc/" + std::to_string(getpid()) +
                                    "/exe --gtest_filter=SmallVehiclePictureDraw.OneVehicle > '" + dir + "/" + vehicle +
                                    ".log' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Texture2D shot;
        std::ifstream png(dir + "/" + vehicle + ".png", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
        ASSERT_TRUE(shot.loadImage(bytes));
        std::ifstream spotsFile(dir + "/" + vehicle + ".txt");
        int gx = 0, gy = 0;
        float upright = 0.0f;
        spotsFile >> gx >> gy >> upright;
        EXPECT_GT(upright, 0.95f) << "stands upright after settling";
        const Color sand = shot.getPixel(gx, gy);
        EXPECT_GT(sand.r, 0.35f) << "lit ground beside the vehicle";
        int x = 0, y = 0, wheels = 0;
        while (spotsFile >> x >> y) {
            ++wheels;
            const Color c = shot.getPixel(x, y);
            EXPECT_GT(std::abs(c.r - sand.r) + std::abs(c.g - sand.g) + std::abs(c.b - sand.b), 0.2f)
                << "running gear at " << x << "," << y;
        }
        EXPECT_GE(wheels, 1);
    }
}

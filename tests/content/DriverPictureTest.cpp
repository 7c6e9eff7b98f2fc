#include "content/ContentCatalog.h"
#include "content/HumanoidFigure.h"
#include "content/OnFootCharacter.h"
#include "platform/anim/Figure.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"
#include "platform/input/VirtualInput.h"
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
#include "scenes/CameraController.h"
#include "scenes/GameManager.h"
#include "scenes/IKDriverController.h"
#include "scenes/PlayerEnterInCar.h"
#include "scenes/VCarEnterExit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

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

// Draws one picture in a child process under a virtual display, and reads it and the points it wrote back.
struct Picture
{
    Texture2D shot;
    std::vector<std::pair<int, int>> points;
    std::vector<float> values;
};

Picture draw(const std::string& dir, const std::string& name)
{
    const std::string command = underVirtualDisplay() + "ALSOFT_DRIVERS=null DRIVER_PICTURE_DIR='" + dir +
                                "' DRIVER_PICTURE=" + name + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=DriverPictureDraw.One > '" + dir + "/" + name + ".log' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Picture p;
    std::ifstream png(dir + "/" + name + ".png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    EXPECT_TRUE(p.shot.loadImage(bytes)) << name;
    std::ifstream spots(dir + "/" + name + ".txt");
    int count = 0;
    spots >> count;
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        spots >> x >> y;
        p.points.emplace_back(x, y);
    }
    float v = 0.0f;
    while (spots >> v)
        p.values.push_back(v);
    return p;
}

Color meanAround(const Texture2D& picture, int x, int y, int half = 2)
{
    Color sum = Color::clear();
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            sum = sum + picture.getPixel(x + dx, y + dy);
            ++n;
        }
    return sum * (1.0f / static_cast<float>(n));
}

float distance(const Color& a, const Color& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

} // namespace

// Run by the tests below in their own process: the truck driving a left turn seen from the chase camera, or the
// on-foot character standing beside the truck after getting out.
TEST(DriverPictureDraw, One)
{
    const char* dir = std::getenv("DRIVER_PICTURE_DIR");
    const char* which = std::getenv("DRIVER_PICTURE");
    if (!dir || !which)
        GTEST_SKIP() << "drawn by the driver picture tests";
    const TempFolder data("driver-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    Runtime runtime;
    InputSystem input;
    input.attach();
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();

    box("Ground", {0.0f, -5.0f, 0.0f}, {400.0f, 10.0f, 400.0f}, {0.72f, 0.66f, 0.5f});
    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, 30.0f, 0.0f));
    sun->addComponent<Light>()->intensity = 1.1f;
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* car = truck->getComponent<CustomVP::CarController1>();
    auto* driver = truck->getComponent<IKDriverController>();
    ASSERT_NE(driver, nullptr);

    GameObject* loaderObject = GameObject::create("Loader");
    auto* loader = loaderObject->addComponent<VehicleLoader>();
    loader->playerVehicle = truck;
    loader->CachePlayerComponents();

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    eye->addComponent<CameraController>()->YStart = 25.0f;

    const std::string picture = std::string(dir) + "/" + which + ".png";
    const bool beside = std::string(which) == "beside";
    VCarEnterExit* character = nullptr;
    if (beside) {
        // The story flow: the character gets in on its own, then out again, and stands beside the door.
        GameObject* hub = GameObject::create("Hub");
        hub->addComponent<GameManager>();
        GameObject* person = GameObject::create("Player");
        person->transform()->setPosition({-3.0f, 0.0f, 0.0f});
        content::FigureLook look;
        look.shirt = Color(0.85f, 0.75f, 0.1f);
        content::buildOnFootCharacter(*person, look);
        character = person->getComponent<VCarEnterExit>();
        GameObject::create("Switch")->addComponent<PlayerEnterInCar>();
    }
    FrameLoopOptions loop;
    // The getting in and out takes 6.5 s: drawn at 20 frames a second, the software renderer gets through it sooner.
    loop.maxFrames = beside ? 160 : 240;
    loop.fixedFrameTime = true;
    loop.frameTime = beside ? 0.05f : loop.frameTime;
    loop.beforeFrame = [&](int frame) {
        if (beside) {
            if (frame == 85)
                character->ExitVehicle();
        } else {
            // Away from rest, then a hard left turn at speed: the driver leans out of it and looks into it.
            if (frame == 1)
                input.pressKey(KeyCode::W);
            if (frame == 150)
                input.pressKey(KeyCode::A);
        }
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    if (beside) {
        // A three-quarter view of the truck's driver side, where the character gets out.
        eye->getComponent<CameraController>()->setEnabled(false);
        camera->fieldOfView = 40.0f;
        eye->transform()->setPosition({-7.5f, 2.2f, 4.5f});
        eye->transform()->lookAt({-1.0f, 0.6f, 0.0f});
    }
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());

    const content::Humanoid& h = content::humanoid();
    Figure* figure = beside ? character->_animator.get() : driver->Driver->getComponent<Figure>();
    std::ofstream spots(std::string(dir) + "/" + which + ".txt");
    const int bones[] = {h.chest, h.head, h.handL, h.handR};
    spots << 5 << "\n";
    for (const int bone : bones) {
        // The middle of the chest and the head, the hands.
        const Vector3 offset = bone == h.chest ? Vector3(0, 0.1f, 0) : bone == h.head ? Vector3(0, 0.1f, 0) : Vector3();
        const Vector3 s = camera->worldToScreenPoint(figure->bone(bone)->transformPoint(offset));
        spots << static_cast<int>(s.x) << " " << static_cast<int>(s.y) << "\n";
    }
    spots << 640 << " " << 30 << "\n";
    if (beside) {
        // Where the feet stand above the ground, how far the character is from the door point, and its facing.
        const Vector3 door = truck->getComponent<VCarControl>()->PlayerPositionSystem.sitPoint->transform()->position();
        const Vector3 at = character->transform()->position();
        spots << std::min(figure->bone(h.footL)->position().y, figure->bone(h.footR)->position().y) << " "
              << Vector3(at.x - door.x, 0, at.z - door.z).magnitude() << " " << character->transform()->forward().z
              << "\n";
    } else {
        // How far the neck stands to the right of the hips, seen in the truck's own axes, and the truck's speed.
        const Vector3 lean = truck->transform()->inverseTransformDirection(figure->bone(h.neck)->position() -
                                                                           figure->bone(h.hips)->position());
        spots << lean.x << " " << car->Speed << " " << truck->transform()->up().y << "\n";
    }
    VirtualInput::clear();
    StoredSettings::current().close();
}

// The truck's driver seen from the chase camera in a left turn: shirt and head show in the cab, the hands sit on
// the steering wheel, and the driver leans out of the turn.
TEST(DriverPicture, TheDriverLeansInTheTruckSeenFromTheChaseCamera)
{
    const TempFolder folder("driver-picture");
    const char* keep = std::getenv("DRIVER_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    const Picture p = draw(dir, "turn");
    ASSERT_EQ(p.points.size(), 5u);
    ASSERT_EQ(p.values.size(), 3u);
    const Color ground = meanAround(p.shot, p.points[4].first, p.points[4].second);
    const Color shirt = meanAround(p.shot, p.points[0].first, p.points[0].second);
    const Color head = meanAround(p.shot, p.points[1].first, p.points[1].second);
    EXPECT_GT(shirt.g, shirt.r) << "the green shirt shows at the driver's chest";
    EXPECT_GT(distance(shirt, ground), 0.2f);
    EXPECT_GT(head.r, head.b + 0.1f) << "skin at the driver's head";
    EXPECT_GT(p.values[1], 5.0f) << "the truck drives";
    EXPECT_GT(p.values[2], 0.9f) << "on its wheels";
    EXPECT_GT(p.values[0], 0.02f) << "the driver leans out of the left turn, to the right";
}

// The on-foot character after getting out of the truck: standing on the ground beside the driver's door, upright,
// facing the world's forward axis, its yellow shirt and its head in the picture with the red truck behind.
TEST(DriverPicture, TheCharacterStandsBesideTheTruck)
{
    const TempFolder folder("character-picture");
    const char* keep = std::getenv("DRIVER_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    const Picture p = draw(dir, "beside");
    ASSERT_EQ(p.points.size(), 5u);
    ASSERT_EQ(p.values.size(), 3u);
    const Color shirt = meanAround(p.shot, p.points[0].first, p.points[0].second);
    const Color head = meanAround(p.shot, p.points[1].first, p.points[1].second);
    EXPECT_GT(shirt.r, shirt.b * 3.0f + 0.15f) << "the yellow shirt shows at the chest, lit or in shade";
    EXPECT_GT(shirt.g, shirt.b * 3.0f + 0.15f);
    EXPECT_GT(head.r, head.b + 0.1f) << "skin at the head";
    EXPECT_LT(std::abs(p.values[0]), 0.15f) << "feet on the ground";
    EXPECT_LT(p.values[1], 0.3f) << "beside the driver's door";
    EXPECT_GT(p.values[2], 0.99f) << "facing the world's forward axis";
}

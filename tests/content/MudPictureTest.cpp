#include "content/ContentCatalog.h"
#include "platform/core/Content.h"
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
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

// Run by the test below in its own process under a virtual display: the truck painted blue, either clean or
// muddy and wet, seen from the side; writes the picture and where the body's side lands in it.
TEST(MudPictureDraw, OneTruck)
{
    const char* dir = std::getenv("MUD_PICTURE_DIR");
    const char* state = std::getenv("MUD_PICTURE_STATE");
    if (!dir || !state)
        GTEST_SKIP() << "drawn by MudPicture.AMuddyWetTruckLooksDifferentFromTheCleanOne";
    const TempFolder data("mud-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();

    GameObject* ground = GameObject::create("Ground");
    ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
    ground->addComponent<BoxCollider>()->setSize({200.0f, 10.0f, 200.0f});
    ground->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({200.0f, 10.0f, 200.0f});
    auto sand = std::make_shared<Material>("Ground");
    sand->setColor({0.55f, 0.62f, 0.45f});
    ground->addComponent<MeshRenderer>(sand);
    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(45.0f, 60.0f, 0.0f));
    sun->addComponent<Light>()->intensity = 1.1f;
    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* body = truck->getComponent<BodyPartsSwitcher>();
    body->BodyColor = {0.1f, 0.3f, 0.9f, 1.0f};
    const bool muddy = std::string(state) == "muddy";
    body->Dirtiness = muddy ? 0.9f : 0.0f;
    body->MudWetness = muddy ? 1.0f : 0.0f;
    body->ChangeColor(body->BodyColor);
    body->UpdateColor(true);
    body->UpdateDirtiness();

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 45.0f;
    eye->transform()->setPosition({-7.0f, 1.6f, 0.0f});
    eye->transform()->lookAt({0.0f, 0.9f, 0.0f});

    const std::string picture = std::string(dir) + "/" + state + ".png";
    FrameLoopOptions loop;
    loop.maxFrames = 60;
    loop.fixedFrameTime = true;
    loop.beforeFrame = [&](int frame) {
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());
    const Vector3 side =
        camera->worldToScreenPoint(body->colorRenders[0]->transform()->position() + Vector3(-0.9f, 0.0f, 0.0f));
    std::ofstream(std::string(dir) + "/" + state + ".txt")
        << static_cast<int>(side.x) << " " << static_cast<int>(side.y) << "\n";
    StoredSettings::current().close();
}

namespace {

Color averageAround(const Texture2D& shot, int x, int y)
{
    Color sum = Color::clear();
    int n = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx, ++n)
            sum = sum + shot.getPixel(x + dx, y + dy);
    return sum / static_cast<float>(n);
}

} // namespace

// The same blue truck clean and then muddy and wet, under a virtual display with software GL: the clean side is
// blue, the muddy one is brown and darker.
TEST(MudPicture, AMuddyWetTruckLooksDifferentFromTheCleanOne)
{
    const TempFolder folder("mud-picture");
    const char* keep = std::getenv("MUD_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    Color seen[2];
    for (int i = 0; i < 2; ++i) {
        const std::string state = i == 0 ? "clean" : "muddy";
        const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 "
                                    "ALSOFT_DRIVERS=null MUD_PICTURE_DIR='" +
                                    dir + "' MUD_PICTURE_STATE=" + state + " /proc/" + std::to_string(getpid()) +
                                    "/exe --gtest_filter=MudPictureDraw.OneTruck > '" + dir + "/" + state +
                                    ".log' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        Texture2D shot;
        std::ifstream png(dir + "/" + state + ".png", std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
        ASSERT_TRUE(shot.loadImage(bytes));
        int x = 0, y = 0;
        std::ifstream(dir + "/" + state + ".txt") >> x >> y;
        seen[i] = averageAround(shot, x, y);
    }
    const Color clean = seen[0], muddy = seen[1];
    EXPECT_GT(clean.b, clean.r + 0.15f) << "the clean side shows its blue paint";
    EXPECT_GT(muddy.r, muddy.b) << "the muddy side shows brown mud";
    EXPECT_LT(muddy.r + muddy.g + muddy.b, clean.r + clean.g + clean.b + 0.3f);
}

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
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

// Where world points land in the picture, written beside it by the drawing process.
struct Spots
{
    std::vector<int> xy;

    void add(const Camera& camera, const Vector3& world)
    {
        const Vector3 s = camera.worldToScreenPoint(world);
        xy.push_back(static_cast<int>(s.x));
        xy.push_back(static_cast<int>(s.y));
    }
};

const Color kBlue{0.1f, 0.3f, 0.9f, 1.0f};
const Color kYellow{1.0f, 0.85f, 0.1f, 1.0f};

PartGroup& slotNamed(BodyPartsSwitcher& body, const std::string& name)
{
    for (PartGroup& group : body.partGroups)
        if (group.GroupName == name)
            return group;
    throw std::runtime_error("no slot " + name);
}

} // namespace

// Run by the tests below in a process of its own under a virtual display: one blue truck in the state the
// environment names, seen by a camera; writes the picture and where the named points land in it.
//   wrapped: a yellow chequered wrap baked onto the body, seen from the side in daylight.
//   dark, lit: at night from the front with the roof light bar fitted, lights off or on.
TEST(BodyLookPictureDraw, OneTruck)
{
    const char* dir = std::getenv("BODY_PICTURE_DIR");
    const char* state = std::getenv("BODY_PICTURE_STATE");
    if (!dir || !state)
        GTEST_SKIP() << "drawn by the BodyLookPicture tests";
    const std::string look = state;
    const bool night = look == "dark" || look == "lit";
    const TempFolder data("body-picture-data");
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
    auto grass = std::make_shared<Material>("Ground");
    grass->setColor({0.55f, 0.62f, 0.45f});
    ground->addComponent<MeshRenderer>(grass);
    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(45.0f, 60.0f, 0.0f));
    sun->addComponent<Light>()->intensity = night ? 0.08f : 1.1f;
    if (night)
        RenderSettings::current().ambientLight = {0.05f, 0.05f, 0.08f, 1.0f};

    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 45.0f;
    if (night) {
        camera->clearFlags = ClearMode::SolidColor;
        camera->backgroundColor = {0.02f, 0.02f, 0.05f, 1.0f};
        eye->transform()->setPosition({2.0f, 1.8f, 9.0f});
    } else {
        eye->transform()->setPosition({-7.0f, 1.6f, 0.0f});
    }
    eye->transform()->lookAt({0.0f, 0.9f, 0.0f});

    GameObject* truck =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* body = truck->getComponent<BodyPartsSwitcher>();
    body->BodyColor = kBlue;
    body->ChangeColor(body->BodyColor);
    if (look == "wrapped") {
        body->ChangeCurrentWrap(3, kYellow, {0.0f, 0.0f, 2.0f, 1.0f});
        body->BakeWrap();
        body->ChangeCurrentWrap(0, Color::white(), {0.0f, 0.0f, 1.0f, 1.0f});
    }
    if (night) {
        PartGroup& roof = slotNamed(*body, "RoofLight");
        body->InstallBodyPart(roof, 1);
        truck->getComponent<LightsController>()->LightsOn = look == "lit";
    }
    body->UpdateColor(true);
    body->UpdateDirtiness();

    const std::string picture = std::string(dir) + "/" + look + ".png";
    FrameLoopOptions loop;
    loop.maxFrames = 60;
    loop.fixedFrameTime = true;
    loop.beforeFrame = [&](int frame) {
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());

    Spots spots;
    if (night) {
        const auto* lights = truck->getComponent<LightsController>();
        for (const auto& flare : lights->HeadLights)
            spots.add(*camera, flare->transform()->position());
        spots.add(*camera, lights->LightBars[0]->transform()->position());
    } else {
        // A grid over the body's side, clear of its edges.
        const Transform* side = body->colorRenders[0]->transform();
        for (float z = -1.4f; z <= 1.41f; z += 0.35f)
            for (float y = -0.25f; y <= 0.26f; y += 0.125f)
                spots.add(*camera, side->position() + Vector3(-0.92f, y, z));
    }
    std::ofstream out(std::string(dir) + "/" + look + ".txt");
    for (int v : spots.xy)
        out << v << "\n";
    StoredSettings::current().close();
}

namespace {

struct Shot
{
    Texture2D picture;
    std::vector<int> spots;

    Color at(size_t i) const { return picture.getPixel(spots[2 * i], spots[2 * i + 1]); }
    size_t count() const { return spots.size() / 2; }
};

// Draws one state in a child process under a virtual display with software GL and reads back its picture.
Shot draw(const std::string& dir, const std::string& state)
{
    const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 "
                                "ALSOFT_DRIVERS=null BODY_PICTURE_DIR='" +
                                dir + "' BODY_PICTURE_STATE=" + state + " /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=BodyLookPictureDraw.OneTruck > '" + dir + "/" + state +
                                ".log' 2>&1";
    const int status = std::system(command.c_str());
    Shot shot;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream png(dir + "/" + state + ".png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    EXPECT_TRUE(shot.picture.loadImage(bytes)) << state;
    std::ifstream spots(dir + "/" + state + ".txt");
    for (int v; spots >> v;)
        shot.spots.push_back(v);
    return shot;
}

std::string folder(const TempFolder& temp)
{
    const char* keep = std::getenv("BODY_PICTURE_KEEP");
    return keep ? keep : temp.path().string();
}

float brightness(const Color& c)
{
    return (c.r + c.g + c.b) / 3.0f;
}

} // namespace

// A chequered wrap tinted yellow on a blue truck: the body's side shows both yellow squares and the wrap's dark
// squares, and the blue paint nowhere under them.
TEST(BodyLookPicture, AWrappedTruckShowsItsWrapOnTheBody)
{
    const TempFolder temp("body-picture-wrap");
    const Shot shot = draw(folder(temp), "wrapped");
    ASSERT_GT(shot.count(), 20u);
    int yellow = 0, dark = 0, blue = 0;
    for (size_t i = 0; i < shot.count(); ++i) {
        const Color c = shot.at(i);
        yellow += c.r > 0.35f && c.g > 0.3f && c.b < 0.5f * c.r;
        dark += brightness(c) < 0.12f;
        blue += c.b > c.r + 0.15f;
    }
    EXPECT_GT(yellow, static_cast<int>(shot.count()) / 5) << "yellow squares";
    EXPECT_GT(dark, static_cast<int>(shot.count()) / 5) << "the wrap's dark squares";
    EXPECT_LT(blue, static_cast<int>(shot.count()) / 5) << "the paint is covered";
}

// At night from the front: switched on, the headlights glare and the roof light bar glows; switched off, the same
// places stay dark.
TEST(BodyLookPicture, LightsOnShowTheHeadlightsAndTheLightBar)
{
    const TempFolder temp("body-picture-lights");
    const std::string dir = folder(temp);
    const Shot dark = draw(dir, "dark"), lit = draw(dir, "lit");
    ASSERT_EQ(lit.count(), 3u);
    ASSERT_EQ(dark.count(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GT(brightness(lit.at(i)), 0.8f) << "headlight " << i;
        EXPECT_LT(brightness(dark.at(i)), 0.3f) << "headlight " << i;
    }
    EXPECT_GT(brightness(lit.at(2)), 0.7f) << "light bar";
    EXPECT_LT(brightness(dark.at(2)), 0.3f) << "light bar";
}

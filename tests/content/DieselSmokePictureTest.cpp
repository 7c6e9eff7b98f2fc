#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarEffects.h"
#include "vehicle/physics/EngineController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The pedal held down every frame.
struct FullThrottle : Component
{
    void onUpdate() override { VirtualInput::setAxis("Vertical", 1.0f); }
};

// Where to look for smoke: points of the air behind the vehicle's exhaust, nearest first.
std::vector<Vector3> behindExhaust(GameObject& vehicle)
{
    const Transform* exhaust = vehicle.getComponent<CustomVP::CarEffects>()->ExhaustPoints.front().get();
    std::vector<Vector3> points;
    for (float back : {1.0f, 1.5f, 2.0f})
        points.push_back(exhaust->position() + exhaust->forward() * back);
    return points;
}

} // namespace

// Run by the test below in its own process under a virtual display: the diesel six-wheeler and the petrol truck side
// by side with their noses against a wall at full throttle, seen from behind and above; writes the picture and where
// the air behind each exhaust and the open ground land in it.
TEST(DieselSmokePictureDraw, PullingAgainstAWall)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by DieselSmokePicture.OnlyTheDieselSmokesAtFullThrottle";
    PictureStage stage("diesel-smoke-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.85f, 0.82f, 0.74f});
    stage.sun(55.0f, 20.0f);
    InputSystem input;
    input.attach();
    // The on-screen pedal counts while a finger is down.
    input.touchDown(0, {100.0f, 100.0f});
    GameObject* diesel =
        GameObject::instantiate(*Content::load("Vehicles/SixWheeler"), {-3.5f, 1.0f, 0.0f}, Quaternion::identity());
    GameObject* petrol =
        GameObject::instantiate(*Content::load("Vehicles/Truck"), {3.5f, 1.0f, 0.0f}, Quaternion::identity());
    float front = 0.0f;
    for (GameObject* v : {diesel, petrol}) {
        v->getComponent<CustomVP::CarController1>()->vehicleIsActive = true;
        front = std::max(front, v->getComponent<CustomVP::CarController1>()->BodyColliders.front()->bounds().max().z);
    }
    stage.box("Wall", {0.0f, 1.0f, front + 0.6f}, {16.0f, 2.0f, 1.0f}, {0.45f, 0.45f, 0.5f});
    GameObject::create("Driver")->addComponent<FullThrottle>();
    Camera& camera = stage.camera({0.0f, 4.5f, -15.0f}, {0.0f, 0.6f, -2.0f});
    HeadlessRunner(0.05f).runFrames(40);
    ASSERT_TRUE(diesel->getComponent<EngineController>()->Diesel);
    ASSERT_FALSE(petrol->getComponent<EngineController>()->Diesel);
    ASSERT_TRUE(stage.shoot(12));
    std::ofstream spots = stage.spots();
    for (GameObject* v : {diesel, petrol})
        for (const Vector3& p : behindExhaust(*v)) {
            const PictureSpot s = spotOf(camera, p);
            spots << s.x << " " << s.y << "\n";
        }
    const PictureSpot ground = spotOf(camera, {0.0f, 0.0f, -9.0f});
    spots << ground.x << " " << ground.y << "\n";
    VirtualInput::clear();
}

// A diesel pulling hard at low speed leaves dark smoke behind its exhaust over the pale ground; the petrol truck
// beside it, as hard on the pedal, leaves none.
TEST(DieselSmokePicture, OnlyTheDieselSmokesAtFullThrottle)
{
    const PictureRun run("diesel-smoke");
    ASSERT_TRUE(run.draw("DieselSmokePictureDraw.PullingAgainstAWall", "smoke"));
    const Texture2D shot = run.picture("smoke");
    std::ifstream spots = run.spots("smoke");
    std::vector<Color> seen;
    int x = 0, y = 0;
    while (spots >> x >> y)
        seen.push_back(averageAround(shot, x, y, 3));
    ASSERT_EQ(seen.size(), 7u);
    const Color ground = seen.back();
    const auto brightness = [](const Color& c) { return (c.r + c.g + c.b) / 3.0f; };
    // Some of the air behind the diesel is clouded dark; all of it behind the petrol truck is open ground.
    float darkest = 1.0f;
    for (size_t i = 0; i < 3; ++i)
        darkest = std::min(darkest, brightness(seen[i]));
    EXPECT_LT(darkest, brightness(ground) - 0.15f) << "no smoke behind the diesel";
    for (size_t i = 3; i < 6; ++i)
        EXPECT_LT(colourDifference(seen[i], ground), 0.12f)
            << "something behind the petrol truck, point " << i - 3 << ": " << seen[i].r << "," << seen[i].g << ","
            << seen[i].b;
}

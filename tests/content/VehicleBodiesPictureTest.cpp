#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LensFlare.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Every vehicle template, and whether its flank below the beltline is a painted panel (bikes and quads show frame
// and plastics there instead).
struct Kind
{
    const char* name;
    bool paintedFlank;
};

const Kind Kinds[] = {{"Truck", true},       {"Pickup", true},       {"LinkedTruck", true}, {"IndependentTruck", true},
                      {"IBeamTruck", true},  {"SixWheeler", true},   {"TandemTruck", true}, {"RockCrawler", true},
                      {"TrophyTruck", true}, {"HotRod", true},       {"Cuda", true},        {"ElCamino", true},
                      {"Mustang", true},     {"Nova", true},         {"Camaro", true},      {"ATV", false},
                      {"SportATV", false},   {"DragATV", false},     {"SideBySide", true},  {"DirtBike", false},
                      {"SnowBike", false},   {"MonsterTruck", true}, {"Tracked", true}};

// The paint the test gives every body, so that it is told apart from glass, trim, lamps and wheels at a glance.
const Color Marker{0.85f, 0.1f, 0.85f};

bool isPaint(const Color& c)
{
    return c.r > c.g + 0.15f && c.b > c.g + 0.15f;
}

} // namespace

// Run by the test below in its own process under a virtual display: one vehicle painted in the marker colour,
// settled on a grey floor under a high sun from ahead, seen from its front three-quarter ("<name>-front") or its left
// side
// ("<name>-side"); writes where its headlights, its front left wheel and its flank land in the picture.
TEST(VehicleBodyPictureDraw, OneView)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by VehicleBodyPicture.ShapedBodyPaintedPanelsLampsAndWheelsInTheOpen";
    const std::string shot(name);
    const bool side = shot.ends_with("-side");
    const std::string vehicleName = shot.substr(0, shot.rfind('-'));
    PictureStage stage("vehicle-body-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.42f, 0.42f, 0.44f});
    stage.sun(50.0f, 150.0f, 1.0f);
    GameObject* vehicle =
        GameObject::instantiate(*Content::load("Vehicles/" + vehicleName), {0.0f, 0.8f, 0.0f}, Quaternion::identity());
    auto* body = vehicle->getComponent<BodyPartsSwitcher>();
    ASSERT_NE(body, nullptr);
    body->ChangeColor(Marker);
    Transform* collider = vehicle->transform()->find("Body");
    ASSERT_NE(collider, nullptr);
    const Vector3 size = collider->gameObject()->getComponent<BoxCollider>()->size();
    const float reach = std::max(4.5f, size.z * 1.45f);
    const Vector3 look{0.0f, 0.9f, 0.0f};
    const Camera& camera = side ? stage.camera(look + Vector3(-reach * 1.3f, 0.4f, 0.0f), look)
                                : stage.camera(look + Vector3(-reach * 0.75f, 0.9f, reach * 1.0f), look);
    ASSERT_TRUE(stage.shoot(120));

    std::ofstream spots = stage.spots();
    const auto write = [&](const Vector3& world) {
        const PictureSpot s = spotOf(camera, world);
        spots << s.x << " " << s.y << "\n";
    };
    if (side) {
        Vector3 hub = vehicle->transform()->position();
        float frontmost = -1e9f;
        for (CustomVP::WheelComponent* wheel : vehicle->getComponentsInChildren<CustomVP::WheelComponent>()) {
            const Vector3 p = wheel->GetVisualWheelPosition();
            if (vehicle->transform()->inverseTransformPoint(p).x < 0.0f &&
                vehicle->transform()->inverseTransformPoint(p).z > frontmost) {
                frontmost = vehicle->transform()->inverseTransformPoint(p).z;
                hub = p;
            }
        }
        // The rim's outer face, a little out from the wheel's centre towards the camera.
        write(hub + Vector3(-0.1f, 0.0f, 0.0f));
        // The flank a third of the way down the body collider, behind the driver's door.
        const Vector3 c = collider->localPosition();
        write(vehicle->transform()->transformPoint({-size.x * 0.5f - 0.03f, c.y + size.y * 0.15f, c.z - 0.3f}));
    } else {
        for (const auto& flare : vehicle->getComponent<LightsController>()->HeadLights)
            write(flare->transform()->position() + Vector3(0.0f, 0.0f, -0.01f));
    }
}

// Every vehicle kind under a virtual display with software GL, painted in one marker colour: from the front the
// headlights show their lamps where the lights controller shines them, not paint; from the side the front wheel
// stands in the open under its arch, and the flank of a bodied vehicle is painted panel.
class VehicleBodyPicture : public testing::TestWithParam<Kind>
{
};

TEST_P(VehicleBodyPicture, ShapedBodyPaintedPanelsLampsAndWheelsInTheOpen)
{
    const Kind kind = GetParam();
    const PictureRun run("vehicle-body");
    for (const char* view : {"front", "side"}) {
        const std::string shot = std::string(kind.name) + "-" + view;
        SCOPED_TRACE(shot);
        ASSERT_TRUE(run.draw("VehicleBodyPictureDraw.OneView", shot));
        const Texture2D picture = run.picture(shot);
        std::ifstream spots = run.spots(shot);
        std::vector<Color> seen;
        int x = 0, y = 0;
        while (spots >> x >> y)
            seen.push_back(averageAround(picture, x, y, 1));
        if (std::string(view) == "front") {
            ASSERT_FALSE(seen.empty()) << "headlights";
            for (const Color& lamp : seen) {
                EXPECT_FALSE(isPaint(lamp)) << "headlight " << lamp.r << "," << lamp.g << "," << lamp.b;
                EXPECT_GT(std::min({lamp.r, lamp.g, lamp.b}), 0.45f)
                    << "a pale lamp lens: " << lamp.r << "," << lamp.g << "," << lamp.b;
            }
        } else {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_FALSE(isPaint(seen[0])) << "front wheel: " << seen[0].r << "," << seen[0].g << "," << seen[0].b;
            if (kind.paintedFlank) {
                EXPECT_TRUE(isPaint(seen[1])) << "flank: " << seen[1].r << "," << seen[1].g << "," << seen[1].b;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, VehicleBodyPicture, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

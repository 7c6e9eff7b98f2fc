#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/physics/TankWheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The vehicles drawn side on: the bikes with their two wheels, the tracked carrier with its road wheels.
const char* const Vehicles[] = {"DirtBike", "Tracked", "SnowBike", "SportATV", "DragATV", "SideBySide", "MonsterTruck"};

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
    const char* vehicleName = pictureCase();
    if (!vehicleName)
        GTEST_SKIP() << "drawn by SmallVehiclePicture.StandsOnItsRunningGear";
    PictureStage stage("small-picture-data");
    ASSERT_TRUE(stage.ready());

    stage.ground({0.72f, 0.66f, 0.5f});
    stage.sun(50.0f, 60.0f);
    GameObject* vehicle = GameObject::instantiate(*Content::load(std::string("Vehicles/") + vehicleName),
                                                  {0.0f, 1.0f, 0.0f}, Quaternion::identity());

    const bool big = std::string(vehicleName) == "MonsterTruck" || std::string(vehicleName) == "Tracked";
    const Vector3 look = {0.0f, big ? 1.0f : 0.6f, 0.0f};
    const Camera& camera = stage.camera(look + Vector3(big ? -7.5f : -4.2f, 0.8f, big ? 2.5f : 1.5f), look);
    ASSERT_TRUE(stage.shoot(150));

    std::ofstream spots = stage.spots();
    // The ground between the camera and the vehicle, near the bottom of the picture.
    spots << 640 << " " << 40 << "\n";
    spots << vehicle->transform()->up().y << "\n";
    for (const Vector3& p : wheelCentres(*vehicle)) {
        const PictureSpot s = spotOf(camera, p);
        spots << s.x << " " << s.y << "\n";
    }
}

// Each small vehicle under a virtual display with software GL: it stands upright after settling, and its wheels,
// road wheels or ski show at their centres against the ground. One test per vehicle, so they draw side by side.
class SmallVehiclePicture : public testing::TestWithParam<const char*>
{
};

TEST_P(SmallVehiclePicture, StandsOnItsRunningGear)
{
    const char* vehicle = GetParam();
    const PictureRun run("small-picture");
    ASSERT_TRUE(run.draw("SmallVehiclePictureDraw.OneVehicle", vehicle));
    const Texture2D shot = run.picture(vehicle);
    std::ifstream spots = run.spots(vehicle);
    int gx = 0, gy = 0;
    float upright = 0.0f;
    spots >> gx >> gy >> upright;
    EXPECT_GT(upright, 0.95f) << "stands upright after settling";
    const Color sand = shot.getPixel(gx, gy);
    EXPECT_GT(sand.r, 0.35f) << "lit ground beside the vehicle";
    int x = 0, y = 0, wheels = 0;
    while (spots >> x >> y) {
        ++wheels;
        EXPECT_GT(colourDifference(shot.getPixel(x, y), sand), 0.2f) << "running gear at " << x << "," << y;
    }
    EXPECT_GE(wheels, 1);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, SmallVehiclePicture, testing::ValuesIn(Vehicles),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

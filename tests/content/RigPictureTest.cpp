#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The vehicles whose rigs are drawn, one of each rig family.
const char* const Vehicles[] = {"Pickup", "IndependentTruck", "TrophyTruck", "IBeamTruck"};

} // namespace

// Run by the test below in its own process under a virtual display: draws one vehicle standing with its right
// front wheel on a block, seen low from the front left, and writes the picture with the points it should show.
TEST(RigPictureDraw, OneVehicle)
{
    const char* vehicleName = pictureCase();
    if (!vehicleName)
        GTEST_SKIP() << "drawn by RigPicture.ShowsItsAxleArmsAndWheels";
    PictureStage stage("rig-picture-data");
    ASSERT_TRUE(stage.ready());

    stage.ground({0.72f, 0.66f, 0.5f});
    stage.sun(50.0f, 30.0f);
    GameObject* vehicle = GameObject::instantiate(*Content::load(std::string("Vehicles/") + vehicleName),
                                                  {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto& rigs = *vehicle->getComponent<SuspensionController>();
    const Suspension& front = *rigs.CurrentFrontSuspension;
    const Vector3 rightFront = front.wheelColliders[1]->transform()->position();
    stage.box("Block", {rightFront.x, 0.12f, rightFront.z}, {0.8f, 0.24f, 1.0f}, {0.45f, 0.45f, 0.48f});

    const Vector3 look = {0.0f, 0.35f, rightFront.z - 0.2f};
    const Camera& camera = stage.camera(look + Vector3(-1.6f, 0.35f, 4.2f), look);
    ASSERT_TRUE(stage.shoot(150));

    // The points the picture should show: the ground beside the vehicle, and the wheel centres.
    std::ofstream spots = stage.spots();
    const Vector3 left = front.wheelColliders[0]->GetVisualWheelPosition();
    const Vector3 right = front.wheelColliders[1]->GetVisualWheelPosition();
    for (const Vector3& p : {look + Vector3(-1.2f, -0.35f, 2.5f), left, right}) {
        const PictureSpot s = spotOf(camera, p);
        spots << s.x << " " << s.y << "\n";
    }
    spots << right.y - left.y << "\n";
}

// Each family's vehicle under a virtual display with software GL: the axle and its wheels show against the ground,
// and the wheel on the block stands higher than the other. One test per vehicle, so they draw side by side.
class RigPicture : public testing::TestWithParam<const char*>
{
};

TEST_P(RigPicture, ShowsItsAxleArmsAndWheels)
{
    const char* vehicle = GetParam();
    const PictureRun run("rig-picture");
    ASSERT_TRUE(run.draw("RigPictureDraw.OneVehicle", vehicle));
    const Texture2D shot = run.picture(vehicle);
    std::ifstream spots = run.spots(vehicle);
    PictureSpot ground, left, right;
    float rise = 0.0f;
    spots >> ground.x >> ground.y >> left.x >> left.y >> right.x >> right.y >> rise;
    EXPECT_GT(rise, 0.1f) << "the wheel on the block stands higher";
    const Color sand = shot.getPixel(ground.x, ground.y);
    EXPECT_GT(sand.r, 0.35f) << "lit ground beside the vehicle";
    // Tyres are drawn at both wheel centres: dark rubber or the rim, never the ground or the sky.
    for (const PictureSpot& s : {left, right})
        EXPECT_GT(colourDifference(shot.getPixel(s.x, s.y), sand), 0.2f) << s.x << "," << s.y;
}

INSTANTIATE_TEST_SUITE_P(Vehicles, RigPicture, testing::ValuesIn(Vehicles),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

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
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Full throttle every frame, and the camera behind and above the truck after it has moved.
struct DriveAndFollow : Component
{
    Ref<GameObject> truck;
    Ref<Camera> eye;
    // Where the rear left wheel touched the ground, frame by frame.
    std::vector<Vector3> contacts;

    void onUpdate() override
    {
        VirtualInput::setAxis("Vertical", 1.0f);
        const auto* car = truck->getComponent<CustomVP::CarController1>();
        if (car->wheels.size() > 2 && car->wheels[2].wc->IsGrounded)
            contacts.push_back(car->wheels[2].wc->wheelCollider->realHitPoint);
    }
    // A point of the wheel's track well behind the truck, in view.
    Vector3 trackPoint() const
    {
        for (auto it = contacts.rbegin(); it != contacts.rend(); ++it)
            if (Vector3::distance(*it, contacts.back()) > 3.5f)
                return *it;
        return contacts.empty() ? Vector3::zero() : contacts.front();
    }
    void onLateUpdate() override
    {
        const Transform& t = *truck->transform();
        eye->transform()->setPosition(t.position() - t.forward() * 8.0f + t.right() * 1.5f + Vector3(0, 4.0f, 0));
        eye->transform()->lookAt(t.position() - t.forward() * 3.5f);
    }
};

} // namespace

// Run by the tests below in their own process under a virtual display: the test ground from high above, or a
// truck driven hard over one kind of it, seen from behind; writes the picture and the points to check.
TEST(SurfacesPictureDraw, OneView)
{
    const char* view = pictureCase();
    if (!view)
        GTEST_SKIP() << "drawn by SurfacesPicture and SurfacesTracksPicture";
    PictureStage stage("surfaces-picture-data");
    ASSERT_TRUE(stage.ready());
    stage.sun(50.0f, 30.0f);
    const std::string name = view;
    if (name == "Grounds") {
        GroundSurfaces::makeTestGround();
        Camera& camera = stage.camera({0.0f, 1400.0f, 150.0f}, {0.0f, 0.0f, 151.0f});
        camera.farClipPlane = 3000.0f;
        ASSERT_TRUE(stage.shoot(10));
        std::ofstream spots = stage.spots();
        for (const std::string& kind : GroundSurfaces::testGroundNames()) {
            const PictureSpot s = spotOf(camera, GroundSurfaces::testGroundSpot(kind));
            spots << s.x << " " << s.y << "\n";
        }
        return;
    }

    InputSystem input;
    input.attach();
    input.touchDown(0, {100.0f, 100.0f});
    GroundSurfaces::makeTestGround();
    // Into the mud pool from its near edge; on the other kinds anywhere on their band.
    const Vector3 spot = GroundSurfaces::testGroundSpot(name);
    const float x = spot.x;
    const float z = name == "Mud" ? spot.z - 25.0f : -40.0f;
    GameObject* truck = GameObject::instantiate(*Content::load("Vehicles/Truck"), {x, 1.0f, z}, Quaternion::identity());
    auto* car = truck->getComponent<CustomVP::CarController1>();
    car->vehicleIsActive = true;
    auto* loader = GameObject::create("Loader")->addComponent<VehicleLoader>();
    loader->playerVehicle = truck;
    loader->playerCarController = car;
    loader->playerSuspensionController = truck->getComponent<SuspensionController>();
    Camera& camera = stage.camera({x + 3.0f, 3.0f, z - 10.0f}, {x, 0.5f, z});
    auto* drive = GameObject::create("Driver")->addComponent<DriveAndFollow>();
    drive->truck = truck;
    drive->eye = &camera;
    // Every frame is drawn, slowly in software: a few seconds of driving in long frames (longer in the slow mud),
    // then the picture.
    HeadlessRunner(0.05f).runFrames(name == "Mud" ? 110 : 64);
    ASSERT_TRUE(stage.shoot(10));
    // At ground height: in mud the wheels roll on firm ground well below the mud that is seen.
    Vector3 onTrack = drive->trackPoint();
    onTrack.y = 0.0f;
    const PictureSpot track = spotOf(camera, onTrack);
    const PictureSpot side = spotOf(camera, onTrack - truck->transform()->right() * 1.0f);
    stage.spots() << track.x << " " << track.y << " " << side.x << " " << side.y << "\n";
    VirtualInput::clear();
}

// From high above every band of the test ground shows its own colour, and the pool across them shows water.
TEST(SurfacesPicture, EachGroundKindIsDrawnDistinctly)
{
    const PictureRun run("surfaces-picture");
    ASSERT_TRUE(run.draw("SurfacesPictureDraw.OneView", "Grounds"));
    const Texture2D shot = run.picture("Grounds");
    std::ifstream spots = run.spots("Grounds");
    std::vector<Color> bands;
    int x = 0, y = 0;
    while (spots >> x >> y)
        bands.push_back(averageAround(shot, x, y, 10));
    const std::vector<std::string> names = GroundSurfaces::testGroundNames();
    ASSERT_EQ(bands.size(), names.size());
    for (size_t a = 0; a + 1 < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            EXPECT_GT(colourDifference(bands[a], bands[b]), 0.06f) << names[a] << " and " << names[b] << " look alike";
}

// A truck driven hard leaves its tracks: strips on sand, furrows in deep snow, ruts in mud, each unlike the
// untouched ground beside them. One test per ground, so they draw side by side.
class SurfacesTracksPicture : public testing::TestWithParam<const char*>
{
};

TEST_P(SurfacesTracksPicture, WheelsLeaveTracks)
{
    const char* ground = GetParam();
    const PictureRun run("surfaces-picture");
    ASSERT_TRUE(run.draw("SurfacesPictureDraw.OneView", ground));
    const Texture2D shot = run.picture(ground);
    int tx = 0, ty = 0, sx = 0, sy = 0;
    ASSERT_TRUE(run.spots(ground) >> tx >> ty >> sx >> sy);
    const Color track = averageAround(shot, tx, ty, 2), beside = averageAround(shot, sx, sy, 2);
    EXPECT_GT(colourDifference(track, beside), 0.08f) << "the track looks like the ground beside it";
}

INSTANTIATE_TEST_SUITE_P(Grounds, SurfacesTracksPicture, testing::Values("Sand", "Snow", "Mud"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

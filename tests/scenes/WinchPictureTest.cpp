/*
 * Checks by picture that a truck's winch cable is really drawn to a stake in the ground. The
 * drawing test builds the scene, fastens the cable, takes the picture and writes down where cable
 * and stake should appear. The judging test runs it, reads the notes back in the order they were
 * written, and compares the pixels at those places with the field behind.
 */
#include "content/TruckVehicle.h"
#include "content/WinchParts.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "scenes/WinchManager.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <gtest/gtest.h>

using namespace engine;

// Run by the test below under a virtual display: the truck's winch cable run out to a stake in the ground ahead,
// seen from the side.
TEST(WinchPictureDraw, ToAStake)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by WinchPicture.ATrucksCableRunsToAStakeInTheGround";
    PictureStage stage("winch-picture-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.45f, 0.6f, 0.3f});
    stage.sun(50.0f, 30.0f);

    GameObject* truck =
        GameObject::instantiate(*Content::load(TruckVehicle::Path), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->playerVehicle = truck;
    // Has to follow the line that sets the vehicle, since it is from that vehicle that the loader
    // looks up the components.
    loader->CachePlayerComponents();
    WinchManager* winch = WinchParts::addManager();
    GameObject* stake = GameObject::instantiate(*Content::load(WinchManager::LandAnchorPath), {0.0f, 0.25f, 11.0f},
                                                Quaternion::euler(0.0f, 180.0f, 0.0f));
    // Winch mode is switched on first and the stake then handed over directly, so no button or
    // touch is needed.
    winch->ToggleWinch();
    winch->AttachWinch(stake);

    const Vector3 from = WinchManager::FrontWinchPoint(*truck)->position();
    const Vector3 middle = (from + stake->transform()->position()) * 0.5f;
    // Looks at the middle of the cable from 9 m to the side, so the cable runs across the picture
    // instead of away into it.
    const Camera& camera = stage.camera(middle + Vector3(9.0f, 1.5f, -1.0f), middle);
    ASSERT_TRUE(stage.shoot(120));

    // Where the cable ended up once the truck settled on its wheels.
    const LineRenderer& line = *winch->lineRenderer;
    // Taken after the picture, from the line's own two ends: the truck starts 1 m up and drops
    // onto its wheels, so the middle worked out earlier only serves to aim the camera.
    const Vector3 drawn = (line.getPosition(0) + line.getPosition(1)) * 0.5f;
    std::ofstream spots = stage.spots();
    // The middle of the cable, the field 0.6 m above it, and the stake, in the order the other
    // test reads them.
    for (const Vector3& p : {drawn, drawn + Vector3(0.0f, 0.6f, 0.0f), stake->transform()->position()}) {
        const PictureSpot s = spotOf(camera, p);
        spots << s.x << " " << s.y << "\n";
    }
    spots << (winch->WinchAttached ? 1 : 0) << " " << (winch->lineRenderer->gameObject()->activeSelf() ? 1 : 0) << "\n";
}

TEST(WinchPicture, ATrucksCableRunsToAStakeInTheGround)
{
    const PictureRun run("winch-picture");
    ASSERT_TRUE(run.draw("WinchPictureDraw.ToAStake", "ToAStake"));
    const Texture2D shot = run.picture("ToAStake");
    std::ifstream spots = run.spots("ToAStake");
    PictureSpot cable, above, stake;
    // Both start at zero, so notes that are missing or cut short fail the checks below.
    int attached = 0, drawn = 0;
    spots >> cable.x >> cable.y >> above.x >> above.y >> stake.x >> stake.y >> attached >> drawn;
    EXPECT_EQ(attached, 1);
    EXPECT_EQ(drawn, 1);
    // The grey rope stands out from the green field behind it, which shows just above it.
    const Color field = averageAround(shot, above.x, above.y, 3);
    // Makes sure that the comparison colour really is the green field, as cable and stake are both
    // measured against it.
    EXPECT_GT(field.g, field.r) << "the field behind the cable";
    // The cable is thin, so a smaller square than the field's is averaged; a wider one would mix
    // in the green around it.
    EXPECT_GT(colourDifference(averageAround(shot, cable.x, cable.y, 1), field), 0.2f)
        << "cable at " << cable.x << "," << cable.y;
    EXPECT_GT(colourDifference(averageAround(shot, stake.x, stake.y, 1), field), 0.2f)
        << "stake at " << stake.x << "," << stake.y;
}

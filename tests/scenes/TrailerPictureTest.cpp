/*
 * Draws a truck towing a loaded trailer and judges the picture by its colours, in two tests that
 * work as a pair. The checking test launches the drawing one by name; that one builds the scene,
 * shoots it and writes down where five points landed in the image, followed by a hitched flag. The
 * checking test reads the list back and samples the picture at those points. Only the picture and
 * the list pass between them, so the order of the numbers must stay the same on both sides.
 */
#include "content/TrailerAndDrone.h"
#include "content/TruckVehicle.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "scenes/TrailerController.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"

#include <gtest/gtest.h>

using namespace engine;

// Run by the test below under a virtual display: the truck with the flatbed hitched behind it and a quad strapped on
// the deck, seen from behind on the left.
TEST(TrailerPictureDraw, Hitched)
{
    // Unless it was started as a picture case this test skips rather than fails, since the other
    // test does the launching.
    if (!pictureCase())
        GTEST_SKIP() << "drawn by TrailerPicture.ATruckTowsATrailerWithAQuadOnIt";
    PictureStage stage("trailer-picture-data");
    ASSERT_TRUE(stage.ready());
    stage.ground({0.72f, 0.66f, 0.5f});
    stage.sun(50.0f, 30.0f);

    GameObject* truck =
        GameObject::instantiate(*Content::load(TruckVehicle::Path), {0.0f, 1.0f, 0.0f}, Quaternion::identity());
    auto* loader = GameObject::create("VehicleLoader")->addComponent<VehicleLoader>();
    loader->playerVehicle = truck;
    loader->playerCarController = truck->getComponent<CustomVP::CarController1>();
    loader->playerPartsSwitcher = truck->getComponent<BodyPartsSwitcher>();
    loader->playerRigidbody = truck->getComponent<RigidBody>();
    loader->playerDataManager = truck->getComponent<VehicleDataManager>();
    auto& trailer = *GameObject::instantiate(*Content::load(TrailerAndDrone::TrailerPath), {0.0f, 0.0f, -8.0f},
                                             Quaternion::identity())
                         ->getComponent<TrailerController>();
    trailer.ConnectToCar();
    GameObject* quad =
        GameObject::instantiate(*Content::load("Vehicles/ATV"), trailer.transform()->transformPoint(trailer.center),
                                trailer.transform()->rotation());
    quad->getComponent<VehicleDataManager>()->LoadOnTrailer(*trailer.gameObject(), true);

    // The look point is fixed in the trailer's own space, but the camera offset is added along
    // world axes: 9 to the left, 4 up and 7 back.
    const Vector3 look = trailer.transform()->transformPoint({0.0f, 1.0f, 1.0f});
    const Camera& camera = stage.camera(look + Vector3(-9.0f, 4.0f, -7.0f), look);
    ASSERT_TRUE(stage.shoot(150));

    std::ofstream spots = stage.spots();
    // Worked out after the shot, so the deck, quad, hitch and truck are marked where they stand by
    // then; the ground point still hangs on the earlier look point.
    const Vector3 deckRear = trailer.transform()->transformPoint({0.0f, 0.8f, -2.4f});
    for (const Vector3& p :
         {look + Vector3(-3.0f, -1.0f, -4.0f), deckRear, quad->transform()->position(),
          trailer.transform()->transformPoint(trailer.connectPoint), truck->transform()->position()}) {
        const PictureSpot s = spotOf(camera, p);
        spots << s.x << " " << s.y << "\n";
    }
    spots << (trailer.connected ? 1 : 0) << "\n";
}

TEST(TrailerPicture, ATruckTowsATrailerWithAQuadOnIt)
{
    const PictureRun run("trailer-picture");
    ASSERT_TRUE(run.draw("TrailerPictureDraw.Hitched", "Hitched"));
    const Texture2D shot = run.picture("Hitched");
    std::ifstream spots = run.spots("Hitched");
    PictureSpot ground, deck, quad, hitch, truck;
    int hitched = 0;
    // The hitch point is compared with nothing, but it has to be read to keep the truck and the
    // flag in step. A missing or short list leaves hitched at 0, which fails the next check.
    spots >> ground.x >> ground.y >> deck.x >> deck.y >> quad.x >> quad.y >> hitch.x >> hitch.y >> truck.x >> truck.y >>
        hitched;
    EXPECT_EQ(hitched, 1) << "still hitched after the drop";
    const Color sand = averageAround(shot, ground.x, ground.y);
    EXPECT_GT(sand.r, 0.35f) << "lit ground";
    // The steel deck, the quad on it and the truck stand out from the ground.
    for (const auto& [what, s] : {std::pair{"deck", deck}, std::pair{"quad", quad}, std::pair{"truck", truck}})
        EXPECT_GT(colourDifference(averageAround(shot, s.x, s.y, 3), sand), 0.2f)
            << what << " at " << s.x << "," << s.y;
}

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

// Run by the test below in its own process under a virtual display: the truck painted blue, either clean or
// muddy and wet, seen from the side; writes the picture and where the body's side lands in it.
TEST(MudPictureDraw, OneTruck)
{
    const char* state = pictureCase();
    if (!state)
        GTEST_SKIP() << "drawn by MudPicture.AMuddyWetTruckLooksDifferentFromTheCleanOne";
    PictureStage stage("mud-picture-data");
    ASSERT_TRUE(stage.ready());

    stage.ground({0.55f, 0.62f, 0.45f});
    stage.sun(45.0f, 60.0f);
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

    const Camera& camera = stage.camera({-7.0f, 1.6f, 0.0f}, {0.0f, 0.9f, 0.0f});
    ASSERT_TRUE(stage.shoot(60));
    const PictureSpot side =
        spotOf(camera, body->colorRenders[0]->transform()->position() + Vector3(-0.9f, 0.0f, 0.0f));
    stage.spots() << side.x << " " << side.y << "\n";
}

// The same blue truck clean and then muddy and wet, under a virtual display with software GL: the clean side is
// blue, the muddy one is brown and darker.
TEST(MudPicture, AMuddyWetTruckLooksDifferentFromTheCleanOne)
{
    const PictureRun run("mud-picture");
    Color seen[2];
    for (int i = 0; i < 2; ++i) {
        const std::string state = i == 0 ? "clean" : "muddy";
        ASSERT_TRUE(run.draw("MudPictureDraw.OneTruck", state));
        const Texture2D shot = run.picture(state);
        int x = 0, y = 0;
        run.spots(state) >> x >> y;
        seen[i] = averageAround(shot, x, y);
    }
    const Color clean = seen[0], muddy = seen[1];
    EXPECT_GT(clean.b, clean.r + 0.15f) << "the clean side shows its blue paint";
    EXPECT_GT(muddy.r, muddy.b) << "the muddy side shows brown mud";
    EXPECT_LT(muddy.r + muddy.g + muddy.b, clean.r + clean.g + clean.b + 0.3f);
}

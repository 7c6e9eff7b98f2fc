#include "content/FreeRoamScene.h"
#include "missions/StashManager.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarUIControl.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

using namespace engine;

// Run by the test below under a virtual display: a lockbox comes out on the jungle map ahead and to the left of the
// truck, the announcement is closed, and the HUD's red arrow turns toward it.
TEST(StashPictureDraw, Lockbox)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by StashPicture.TheRedArrowPointsAtTheLockbox";
    PictureStage stage("stash-picture-data");
    ASSERT_TRUE(stage.ready());
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    SceneManager::load(FreeRoamScene::JungleName);
    ASSERT_TRUE(stage.shoot(40));
    StashManager& stashes = *StashManager::Instance;
    stashes.nextLockboxStashShown = 0.0f;
    ASSERT_TRUE(stage.shoot(2));
    ASSERT_TRUE(stashes.LockboxActive);
    stashes.CloseStashMessage();
    const Transform& truck = *VehicleLoader::Instance->playerVehicle->transform();
    GameObject& lockbox = *stashes.CurrentLockbox;
    lockbox.transform()->setPosition(truck.position() + truck.forward() * 14.0f - truck.right() * 6.0f +
                                     Vector3::down() * 0.9f);
    ASSERT_TRUE(stage.shoot(20));
    const Image& arrow = *CarUIControl::Instance->LockboxArrow;
    const std::array<Vector3, 4> corners = arrow.gameObject()->getComponent<RectTransform>()->worldCorners();
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    const PictureSpot box = spotOf(*Camera::main(), lockbox.transform()->position() + Vector3::up() * 0.6f);
    stage.spots() << static_cast<int>(middle.x) << " " << static_cast<int>(middle.y) << " "
                  << arrow.transform()->rotation().eulerAngles().z << " " << box.x << " " << box.y << "\n";
}

TEST(StashPicture, TheRedArrowPointsAtTheLockbox)
{
    const PictureRun run("stash-picture");
    ASSERT_TRUE(run.draw("StashPictureDraw.Lockbox", "Lockbox"));
    const Texture2D shot = run.picture("Lockbox");
    ASSERT_EQ(shot.width(), 1280);
    auto spots = run.spots("Lockbox");
    PictureSpot arrow, box;
    float turn = 0.0f;
    spots >> arrow.x >> arrow.y >> turn >> box.x >> box.y;
    // Turned left toward the box ahead and to the left: between straight ahead and a right angle.
    EXPECT_GT(turn, 5.0f);
    EXPECT_LT(turn, 90.0f);
    int red = 0;
    for (int dy = -22; dy <= 22; ++dy)
        for (int dx = -22; dx <= 22; ++dx) {
            const Color c = shot.getPixel(arrow.x + dx, arrow.y + dy);
            red += c.r > 0.6f && c.g < 0.25f && c.b < 0.25f;
        }
    EXPECT_GT(red, 60) << "no red arrow at " << arrow.x << ", " << arrow.y;
    // The lockbox's red hazard boards on the ground ahead.
    int hazard = 0;
    for (int dy = -30; dy <= 30; ++dy)
        for (int dx = -30; dx <= 30; ++dx) {
            const Color c = shot.getPixel(box.x + dx, box.y + dy);
            hazard += c.r > 0.45f && c.g < 0.2f && c.b < 0.2f;
        }
    EXPECT_GT(hazard, 20) << "no lockbox at " << box.x << ", " << box.y;
}

#include "content/FreeRoamScene.h"
#include "missions/ItemsDelivering.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "scenes/CarUIControl.h"
#include "scenes/WeatherController.h"
#include "tests/support/PictureHarness.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

using namespace engine;

// Run by the test below under a virtual display: the jungle's wood delivery started and its logs put on the truck's
// bed, seen from the chase camera once they have settled.
TEST(WoodLoadPictureDraw, LogsOnTheBed)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by WoodLoadPicture.TheLogsLieOnTheTrucksBed";
    PictureStage stage("wood-load-data");
    ASSERT_TRUE(stage.ready());
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    WeatherController::firstDecision = false;
    SceneManager::load(FreeRoamScene::JungleName);
    ASSERT_TRUE(stage.shoot(40));
    GameObject* zone = GameObject::find("Wood Delivery");
    ASSERT_NE(zone, nullptr);
    zone->getComponent<DeliveringControlPoints>()->AssigeValue();
    ItemsDelivering& mission = *ItemsDelivering::_instance;
    mission.StartMission();
    ASSERT_TRUE(stage.shoot(30));
    mission.InstantiateTemplate();
    // The race panel with the arrow to the yard stands over the bed from the chase camera: hidden for the look at the
    // load.
    CarUIControl::Instance->InRaceUI->setActive(false);
    ASSERT_TRUE(stage.shoot(90));
    const Camera& eye = *Camera::main();
    auto out = stage.spots();
    out << mission.DeliveringWoods;
    const Transform& load = *mission.InstantiateObject->transform();
    for (int i = 0; i < load.childCount(); ++i) {
        const PictureSpot at = spotOf(eye, load.child(i)->position());
        out << " " << at.x << " " << at.y;
    }
    out << "\n";
}

TEST(WoodLoadPicture, TheLogsLieOnTheTrucksBed)
{
    const PictureRun run("wood-load-picture");
    ASSERT_TRUE(run.draw("WoodLoadPictureDraw.LogsOnTheBed", "LogsOnTheBed"));
    const Texture2D shot = run.picture("LogsOnTheBed");
    ASSERT_EQ(shot.width(), 1280);
    auto spots = run.spots("LogsOnTheBed");
    int onTheBed = 0;
    spots >> onTheBed;
    EXPECT_EQ(onTheBed, 4) << "the bed counts every log lying in it";
    int logs = 0;
    PictureSpot at;
    while (spots >> at.x >> at.y) {
        ++logs;
        // Bark brown where each log lies.
        int bark = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx) {
                const Color c = shot.getPixel(at.x + dx, at.y + dy);
                bark += c.r > c.b + 0.08f && c.g > c.b && c.r < 0.75f && c.g < 0.6f;
            }
        EXPECT_GT(bark, 40) << "no log at " << at.x << ", " << at.y;
    }
    EXPECT_EQ(logs, 4);
}

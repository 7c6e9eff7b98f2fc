#include "core/DataStore.h"
#include "garage/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Transform.h"
#include "platform/render/LensFlare.h"
#include "tests/support/MenuPictureStage.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleDataManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Points of the room the garage camera sees past the side bar and the buttons, each with the colour it is painted.
struct Sight
{
    const char* what;
    Vector3 at;
    Color colour;
};

const Sight RoomSights[] = {
    {"the red tool chest by the right wall", {9.1f, 0.9f, 5.2f}, {0.72f, 0.08f, 0.06f}},
    {"the bay's yellow line on the floor", {3.1f, 0.03f, -2.0f}, {0.92f, 0.72f, 0.1f}},
    {"the tool board over the bench", {3.9f, 2.95f, 8.45f}, {0.62f, 0.5f, 0.34f}},
};

} // namespace

// Run by the test below in its own process under a virtual display: the garage as the game opens on it with the
// starter truck on the bay, its lights off ("garage") or switched on with LIGHTS ("lights"); writes where the room's
// sights and the truck's tail lamps land in the picture.
TEST(GarageRoomPictureDraw, Garage)
{
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by GarageRoomPicture.AWorkshopWhereTheLightsSwitchOnVisibly";
    MenuPictureStage menu("garage-room-data");
    PictureStage& stage = menu.stage;
    ASSERT_TRUE(stage.ready());
    ASSERT_TRUE(menu.openMenu());
    HeadlessRunner& runner = menu.runner;
    runner.runFrames(60);
    if (std::string(name) == "lights")
        MenuManager::Instance->ToggleLights();
    runner.runFrames(30);
    ASSERT_TRUE(stage.shoot(5));
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    std::ofstream spots = stage.spots();
    for (const Sight& sight : RoomSights) {
        const PictureSpot s = spotOf(*camera, sight.at);
        spots << s.x << " " << s.y << "\n";
    }
    auto* lights = MenuManager::Instance->CurrentVehicle->gameObject()->getComponent<LightsController>();
    ASSERT_NE(lights, nullptr);
    for (const auto& brake : lights->BrakeLights) {
        const PictureSpot s = spotOf(*camera, brake->transform()->position());
        spots << s.x << " " << s.y << "\n";
    }
}

// The garage reads as a workshop (its tool chest, floor lines and tool board show in their colours where the
// camera sees them), and LIGHTS makes a change the player sees on the truck: its tail lamps glow.
TEST(GarageRoomPicture, AWorkshopWhereTheLightsSwitchOnVisibly)
{
    const PictureRun run("garage-room");
    std::vector<Color> lamps[2];
    for (const char* view : {"garage", "lights"}) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(run.draw("GarageRoomPictureDraw.Garage", view));
        const Texture2D shot = run.picture(view);
        std::ifstream spots = run.spots(view);
        int x = 0, y = 0;
        for (const Sight& sight : RoomSights) {
            spots >> x >> y;
            const Color seen = averageAround(shot, x, y, 2);
            // Lit or in shade, the colour keeps its hue: compared after scaling to the painted colour's brightness.
            const float scale =
                (sight.colour.r + sight.colour.g + sight.colour.b) / std::max(0.05f, seen.r + seen.g + seen.b);
            EXPECT_LT(colourDifference(seen * scale, sight.colour), 0.25f)
                << sight.what << " at " << x << "," << y << ": " << seen.r << "," << seen.g << "," << seen.b;
        }
        while (spots >> x >> y)
            lamps[view[0] == 'l' ? 1 : 0].push_back(averageAround(shot, x, y, 2));
    }
    ASSERT_EQ(lamps[0].size(), lamps[1].size());
    ASSERT_FALSE(lamps[0].empty());
    bool anyGlows = false;
    for (size_t i = 0; i < lamps[0].size(); ++i)
        anyGlows = anyGlows || lamps[1][i].r > lamps[0][i].r + 0.2f;
    EXPECT_TRUE(anyGlows) << "a tail lamp the camera sees glows once the lights are on";
}

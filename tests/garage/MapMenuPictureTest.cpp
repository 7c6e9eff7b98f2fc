#include "content/FreeRoamScene.h"
#include "core/DataStore.h"
#include "garage/MenuManager.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/ui/UiDriver.h"
#include "tests/support/MenuPictureStage.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

constexpr const char* kBody = "Menu Canvas/Map Menu/Body/";

} // namespace

// Run by the test below in its own process under a virtual display: the map screen, with the middle of each tile's
// picture and of its name strip to look at.
TEST(MapMenuPictureDraw, MapScreen)
{
    if (!pictureCase())
        GTEST_SKIP() << "drawn by MapMenuPicture.EachMapTileShowsItsMapFromAbove";
    MenuPictureStage menu("map-menu-data");
    PictureStage& stage = menu.stage;
    ASSERT_TRUE(stage.ready());
    // Both maps open, so neither picture lies under the lock.
    DataStore::SetBool(std::string(FreeRoamScene::OpenName) + "Unlocked", true);
    ASSERT_TRUE(menu.openMenu());
    HeadlessRunner& runner = menu.runner;
    runner.runFrames(60);
    MenuManager::Instance->PickMap();
    runner.runFrames(40);
    ASSERT_TRUE(stage.shoot(5));
    std::ofstream spots = stage.spots();
    for (const char* tile : {"Jungle", "Open Country"}) {
        Vector2 at;
        ASSERT_TRUE(UiDriver::centerOf(std::string(kBody) + tile, at)) << tile;
        // Above the name strip, and on it.
        spots << static_cast<int>(at.x) << " " << static_cast<int>(at.y + 40) << "\n";
        spots << static_cast<int>(at.x + 150) << " " << static_cast<int>(at.y - 100) << "\n";
    }
}

// Each map's tile shows the map's ground from above (the jungle's and the open country's differ), not a flat
// button colour, with its name on a dark strip along its foot.
TEST(MapMenuPicture, EachMapTileShowsItsMapFromAbove)
{
    const PictureRun run("map-menu");
    ASSERT_TRUE(run.draw("MapMenuPictureDraw.MapScreen", "maps"));
    const Texture2D shot = run.picture("maps");
    std::ifstream spots = run.spots("maps");
    Color ground[2], strip[2];
    for (int i = 0; i < 2; ++i) {
        int x = 0, y = 0;
        spots >> x >> y;
        ground[i] = averageAround(shot, x, y, 30);
        spots >> x >> y;
        strip[i] = averageAround(shot, x, y, 3);
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Painted ground: brighter than the strip, and not the orange of a plain button.
        EXPECT_GT(ground[i].g, strip[i].g + 0.1f) << ground[i].r << "," << ground[i].g << "," << ground[i].b;
        EXPECT_FALSE(ground[i].r > 0.8f && ground[i].g < 0.55f) << "a plain orange tile";
        EXPECT_LT(strip[i].r + strip[i].g + strip[i].b, 0.9f) << "the name strip is dark";
    }
    EXPECT_GT(colourDifference(ground[0], ground[1]), 0.02f) << "both tiles show the same picture";
}

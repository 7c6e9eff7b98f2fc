/*
 * Draws the jungle scene with its minimap open and checks the picture for the routes. The work is
 * split over two tests: the first loads the scene, takes the shot and writes screen positions and
 * route colours to a text stream, and the second launches it, then reads the picture and the
 * stream back. Both sides must agree on the order and number of the values, since the stream
 * carries no field names apart from the word before the last position.
 */
#include "content/FreeRoamScene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "races/RacingManager.h"
#include "races/Route.h"
#include "scenes/CarUIControl.h"
#include "scenes/NavigationMap.h"
#include "tests/support/PictureHarness.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// Whether a pixel within `radius` of (x, y) is close to the colour.
bool colourNear(const Texture2D& shot, int x, int y, const Color& colour, int radius = 2)
{
    // Searches a square of 2 * radius + 1 pixels a side, 25 pixels at the default radius, so a
    // thin line is still found when rounding puts the spot a pixel or two beside it.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (colourDifference(shot.getPixel(x + dx, y + dy), colour) < 0.25f)
                return true;
    return false;
}

} // namespace

// Run by the test below under a virtual display: the jungle map with the minimap open, and where the routes'
// courses and starts must show on it.
TEST(MinimapRoutesPictureDraw, Jungle)
{
    // There is a case name only when the picture run starts this test; in an ordinary run it skips
    // itself.
    const char* name = pictureCase();
    if (!name)
        GTEST_SKIP() << "drawn by MinimapRoutesPicture.TheJunglesRoutesShowOnTheMinimap";
    PictureStage stage("minimap-routes-data");
    ASSERT_TRUE(stage.ready());
    // Input and UI are attached before the scene loads, so they are there when its objects come
    // up.
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    SceneManager::load(FreeRoamScene::JungleName);
    ASSERT_TRUE(stage.shoot(30));
    CarUIControl::Instance->ToggleMap();
    ASSERT_TRUE(stage.shoot(30));
    NavigationMap& map = *CarUIControl::Instance->MapScript;
    const std::array<Vector3, 4> corners =
        map.MapElementsImage->gameObject()->getComponent<RectTransform>()->worldCorners();
    // Screen units for one map pixel, taken from the width and used for both axes, so the map
    // image has to be drawn square. A 512-pixel map shown 256 wide gives 0.5.
    const float scale = (corners[2].x - corners[0].x) / static_cast<float>(map.imageResolution);
    auto onScreen = [&](const Vector3& world) {
        const NavigationMap::TexCoords c = map.GetTexCoords(world);
        // The half moves from a map pixel's corner to its centre: at scale 0.5, map pixel 10 lands
        // 5.25 from the image's left edge, and the cast then drops the fraction.
        return PictureSpot{static_cast<int>(corners[0].x + (static_cast<float>(c.x) + 0.5f) * scale),
                           static_cast<int>(corners[0].y + (static_cast<float>(c.y) + 0.5f) * scale)};
    };
    auto out = stage.spots();
    for (const auto& r : RacingManager::Instance()->AllRoutes) {
        const Route& route = *r;
        // The course is sampled halfway between the second and third waypoints, away from the
        // start's stamp, so a route needs at least three waypoints here.
        const Vector3 a = route.Waypoints[1]->position(), b = route.Waypoints[2]->position();
        const PictureSpot start = onScreen(route.Waypoints[0]->position()), along = onScreen((a + b) * 0.5f);
        // The reader takes the name with >>, which stops at white space, so a route name with a
        // space in it would shift every value after it.
        out << route.RouteName << " " << start.x << " " << start.y << " " << along.x << " " << along.y << " "
            << route.RouteColor.r << " " << route.RouteColor.g << " " << route.RouteColor.b << "\n";
    }
    // A place off both routes, written last because the reader takes it after the routes.
    const PictureSpot blank = onScreen({900.0f, 0.0f, 900.0f});
    out << "blank " << blank.x << " " << blank.y << "\n";
}

TEST(MinimapRoutesPicture, TheJunglesRoutesShowOnTheMinimap)
{
    const PictureRun run("minimap-routes-picture");
    // The drawing has to finish first, as the picture and the spots read below are its results.
    ASSERT_TRUE(run.draw("MinimapRoutesPictureDraw.Jungle", "Jungle"));
    const Texture2D shot = run.picture("Jungle");
    ASSERT_EQ(shot.width(), 1280);
    auto spots = run.spots("Jungle");
    int routes = 0;
    // The count must match the routes the drawing wrote: with more of them, the blank spot below
    // would be read from a route's line.
    for (int i = 0; i < 2; ++i) {
        std::string name;
        PictureSpot start, along;
        Color colour;
        spots >> name >> start.x >> start.y >> along.x >> along.y >> colour.r >> colour.g >> colour.b;
        SCOPED_TRACE(name);
        EXPECT_TRUE(colourNear(shot, along.x, along.y, colour)) << "no course line at " << along.x << ", " << along.y;
        // The start's stamp: a green disc.
        const Color stamp = averageAround(shot, start.x, start.y, 2);
        // Green must beat red by more than 0.3, so a yellowish or grey ground under the spot does
        // not pass for the stamp.
        EXPECT_GT(stamp.g, stamp.r + 0.3f) << "no start stamp at " << start.x << ", " << start.y;
        ++routes;
    }
    EXPECT_EQ(routes, 2);
    std::string blank;
    PictureSpot clear;
    spots >> blank >> clear.x >> clear.y;
    const Color ground = averageAround(shot, clear.x, clear.y, 3);
    // The counterpart to the course check: this colour must not turn up where no route runs, or
    // finding it on a route would prove little.
    EXPECT_FALSE(colourNear(shot, clear.x, clear.y, Color(1.0f, 0.55f, 0.1f))) << "route colour off the routes";
    EXPECT_GT(ground.g, ground.b) << "the map's ground shows where no route runs";
}

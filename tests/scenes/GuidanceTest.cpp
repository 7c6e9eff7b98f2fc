/*
 * Tests the aids that lead a player to a goal: the map with its vehicle markers, two distance
 * arrows, the path line over the navigation mesh, a drawn circle and a scrolling arrow strip. Most
 * tests share a fixture with flat ground and a camera at its centre, place a goal or vehicle at a
 * known offset, run a frame or more and compare the text, visibility or position that results. The
 * map test without terrain builds its own runtime, because the fixture would supply the ground it
 * must lack.
 */
#include "scenes/ArrowShow.h"
#include "scenes/CircleDrawer.h"
#include "scenes/Intelligent2DArrow.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "scenes/NavigationMap.h"
#include "scenes/NavmeshPathDraw.h"

#include "content/ContentCatalog.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

// A level 100 m square of ground with its corner at the origin, and a camera at its centre looking north.
class GuidanceTest : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the runtime already exists when the
    // terrain and camera are made.
    GuidanceTest()
    {
        Device::setScreenSize(1280, 720);
        registerGameContent();
        auto data = std::make_shared<TerrainData>();
        // 101 samples span 100 intervals, which gives one sample a metre on the 100 m side.
        data->setHeightmapResolution(101);
        data->setSize({100.0f, 10.0f, 100.0f});
        Terrain::createTerrainGameObject(data);
        eye = GameObject::create("Main Camera");
        eye->addComponent<Camera>();
        eye->transform()->setPosition({50.0f, 1.0f, 50.0f});
    }

    Runtime runtime;
    HeadlessRunner runner;
    GameObject* eye = nullptr;
};

// The RectTransform goes on before the UI component, so the part has its layout transform when T
// is added.
template <class T> T* uiPart(const char* name)
{
    GameObject* o = GameObject::create(name);
    o->addComponent<RectTransform>();
    return o->addComponent<T>();
}

} // namespace

TEST_F(GuidanceTest, MapCoordinatesTruncateTowardZeroAndRunOffTheTerrainUnchanged)
{
    auto* map = GameObject::create("Map")->addComponent<NavigationMap>();
    // The map picks up the terrain's size while running, so a frame must pass before coordinates
    // can be converted.
    runner.runFrames(1);
    ASSERT_EQ(map->terrainSide, 100.0f);
    struct Case
    {
        float x, z;
        int mapX, mapY;
    };
    // 400 map units over 100 m: four a metre.
    const Case cases[] = {
        {0.2f, 0.0f, 0, 0}, {10.0f, 25.1f, 40, 100}, {-0.5f, 99.99f, -2, 399}, {101.0f, 0.0f, 404, 0}};
    // At four units a metre, z = 25.1 gives 100.4 and is cut to 100, and 99.99 gives 399.96 and is
    // cut to 399 rather than rounded to 400. x = -0.5 gives -2 and x = 101 gives 404: neither is
    // clamped to the map's 0 to 400. The height of 7 plays no part.
    for (const Case& c : cases) {
        const NavigationMap::TexCoords at = map->GetTexCoords({c.x, 7.0f, c.z});
        EXPECT_EQ(at.x, c.mapX) << c.x;
        EXPECT_EQ(at.y, c.mapY) << c.z;
    }
}

TEST(GuidanceWithoutTerrain, TheMapSaysSoOnceAndStartsWhenTheGroundArrives)
{
    Runtime runtime;
    LogCapture log;
    auto* map = GameObject::create("Map")->addComponent<NavigationMap>();
    map->OtherCars.resize(2);
    HeadlessRunner runner;
    runner.runFrames(3);
    // Three frames pass without ground but the error is logged once, so the message does not
    // repeat with every frame. The two empty car slots get no markers meanwhile.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Terrain is not found"));
    EXPECT_TRUE(map->OtherCarsMarkers.empty());

    auto data = std::make_shared<TerrainData>();
    data->setSize({64.0f, 10.0f, 64.0f});
    Terrain::createTerrainGameObject(data);
    runner.runFrames(1);
    EXPECT_EQ(map->terrainSide, 64.0f);
}

TEST_F(GuidanceTest, MarkersFollowTheVehiclesAndAreRebuiltWhenPlayersComeOrGo)
{
    GameObject* panel = GameObject::create("MapPanel");
    panel->addComponent<RectTransform>();
    auto* map = panel->addComponent<NavigationMap>();
    // 200 units over 100 m make two a metre, so the truck at x 25, z 75 belongs at (50, 150).
    map->imageResolution = 200;
    auto* marker = GameObject::create("PlayerMarker", panel->transform())->addComponent<RectTransform>();
    marker->gameObject()->addComponent<Image>();
    map->PlayerMarker = marker;
    map->PlayerMarkerColor = Color::green();
    map->OtherCarsMarkerColor = Color::red();

    GameObject* truck = GameObject::create("Truck");
    truck->transform()->setPosition({25.0f, 0.0f, 75.0f});
    truck->transform()->setEulerAngles({0.0f, 30.0f, 0.0f});
    GameObject::create("VehicleLoader")->addComponent<VehicleLoader>()->playerVehicle = truck;
    runner.runFrames(3);
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    EXPECT_EQ(marker->anchoredPosition(), Vector2(50.0f, 150.0f));
    // The truck's heading of 30 degrees turns the marker to 60 about z, which fits 90 minus the
    // heading.
    EXPECT_NEAR(marker->transform()->localEulerAngles().z, 60.0f, 0.01f);
    EXPECT_EQ(marker->gameObject()->getComponent<Image>()->color, Color::green());

    auto other = [](float x, float z) {
        GameObject* car = GameObject::create("Other");
        car->transform()->setPosition({x, 0.0f, z});
        return Ref<Transform>(car->transform());
    };
    map->OtherCars = {other(10.0f, 10.0f), other(90.0f, 50.0f)};
    runner.runFrames(2);
    ASSERT_EQ(map->OtherCarsMarkers.size(), 2u);
    // A Ref tests false once its object is destroyed, which lets the check below tell rebuilt
    // markers from reused ones.
    const Ref<RectTransform> first = map->OtherCarsMarkers[0];
    EXPECT_EQ(first->anchoredPosition(), Vector2(20.0f, 20.0f));
    EXPECT_EQ(map->OtherCarsMarkers[1]->anchoredPosition(), Vector2(180.0f, 100.0f));
    EXPECT_EQ(first->gameObject()->getComponent<Image>()->color, Color::red());

    map->OtherCars.push_back(other(50.0f, 50.0f));
    runner.runFrames(2);
    EXPECT_EQ(map->OtherCarsMarkers.size(), 3u);
    EXPECT_FALSE(first) << "the old markers go when the players change";
    map->OtherCars.clear();
    runner.runFrames(1);
    EXPECT_TRUE(map->OtherCarsMarkers.empty());
}

TEST_F(GuidanceTest, ArrowShowsTheDistanceAndGivesWayToTheMarkerCloseBy)
{
    auto* arrow = GameObject::create("Guide")->addComponent<Intelligent2DArrow>();
    arrow->playerCamera = eye->transform();
    GameObject* pointer = GameObject::create("Arrow");
    arrow->arrow2D_Object = pointer;
    arrow->arrowImage = uiPart<Image>("ArrowImage");
    arrow->arrowImage->gameObject()->addComponent<Outline>();
    arrow->destinatonImage = uiPart<Image>("Destination");
    arrow->distanceText = uiPart<Text>("Distance");
    arrow->distanceText->gameObject()->addComponent<Outline>();
    GameObject* goal = GameObject::create("Goal");
    arrow->targetDestination = goal->transform();

    struct Case
    {
        float ahead;
        const char* text;
        bool marker;
        Color colour;
    };
    const Color white = Color::white();
    // A null text means that text and colour are not checked for that row. 4.4 m still shows the
    // marker, while 4.6 m, which rounds to 5, shows the arrow with red text; at 7 m the text is
    // white again.
    const Case cases[] = {
        {4.4f, nullptr, true, white},
        {4.6f, "5m", false, Color::red()},
        {6.6f, "7m", false, white},
        // Halves go to the even metre.
        {2.5f, nullptr, true, white},
        {3.5f, nullptr, true, white},
        {40.0f, "40m", false, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        goal->transform()->setPosition({50.0f, 1.0f, 50.0f + c.ahead});
        runner.runFrames(1);
        EXPECT_EQ(arrow->destinatonImage->gameObject()->activeSelf(), c.marker);
        EXPECT_EQ(arrow->arrowImage->gameObject()->activeSelf(), !c.marker);
        if (c.text) {
            EXPECT_EQ(arrow->distanceText->text, c.text);
            EXPECT_EQ(arrow->distanceText->color, c.colour);
        }
    }
    // Rounding halves upward would give 3 here, while the even rule gives 2; 3.5 gives 4 under
    // both. The text is kept up to date even while the marker has replaced the arrow.
    goal->transform()->setPosition({50.0f, 1.0f, 52.5f});
    runner.runFrames(1);
    EXPECT_EQ(arrow->distanceText->text, "2m");
    goal->transform()->setPosition({50.0f, 1.0f, 53.5f});
    runner.runFrames(1);
    EXPECT_EQ(arrow->distanceText->text, "4m");
    EXPECT_EQ(arrow->distanceText->gameObject()->getComponent<Outline>()->effectColor.r, 1.0f);

    // Behind the camera, close or not, the arrow points; it turns by atan2(x, z - 3) of the target seen from the eye.
    goal->transform()->setPosition({50.0f, 1.0f, 47.0f});
    runner.runFrames(1);
    EXPECT_TRUE(arrow->arrowImage->gameObject()->activeSelf());
    goal->transform()->setPosition({55.0f, 1.0f, 63.0f});
    runner.runFrames(1);
    // The goal is 5 m to the right and 13 m ahead of the eye, so the formula becomes atan2(5, 13 -
    // 3), about 26.6 degrees.
    const float turn = std::atan2(5.0f, 10.0f) * 180.0f / 3.14159265f;
    // Comparing the angle between rotations avoids a false failure when the same turn is expressed
    // by different Euler angles.
    EXPECT_LT(Quaternion::angle(pointer->transform()->localRotation(), Quaternion::euler(0.0f, 180.0f, turn)), 0.05f);

    arrow->targetDestination = nullptr;
    runner.runFrames(1);
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_FALSE(arrow->destinatonImage->gameObject()->activeSelf());
}

TEST_F(GuidanceTest, DistanceCalculatorHidesItsArrowWithinFiveMetresAndItsLabelWithinThree)
{
    auto* guide = GameObject::create("Guide")->addComponent<IntelligentDistanceCalculator>();
    guide->playerCamera = eye->transform();
    GameObject* pointer = GameObject::create("Arrow");
    guide->arrow2D_Object = pointer;
    GameObject* holder = GameObject::create("Holder");
    // The label hangs under a holder because it is the label's parent object that is switched on
    // and off together with the arrow.
    guide->distanceWithArrow_Text = GameObject::create("Distance", holder->transform())->addComponent<Text>();
    guide->distanceOnDestination_Text = uiPart<Text>("OnDestination");
    GameObject* goal = GameObject::create("Goal");
    guide->target = goal->transform();

    struct Case
    {
        float ahead;
        bool arrow;
        const char* withArrow;
        const char* onDestination;
    };
    // 12.5 m reads 12 because halves go to the even number. At 4 m the arrow and holder are
    // hidden, yet both texts are still written. At 2.9 m the first text rounds to 3 and the other
    // becomes a single space, not an empty string.
    const Case cases[] = {{12.5f, true, "12", "12m"}, {4.0f, false, "4", "4m"}, {2.9f, false, "3", " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        goal->transform()->setPosition({50.0f, 1.0f, 50.0f + c.ahead});
        runner.runFrames(1);
        EXPECT_EQ(pointer->activeSelf(), c.arrow);
        EXPECT_EQ(holder->activeSelf(), c.arrow);
        EXPECT_EQ(guide->distanceWithArrow_Text->text, c.withArrow);
        EXPECT_EQ(guide->distanceOnDestination_Text->text, c.onDestination);
    }
    EXPECT_EQ(IntelligentDistanceCalculator::instance.get(), guide);
    // Without a target it keeps what it showed.
    guide->target = nullptr;
    runner.runFrames(1);
    EXPECT_EQ(guide->distanceOnDestination_Text->text, " ");
}

TEST_F(GuidanceTest, PathLineFollowsTheMeshRoundALakeAndStops)
{
    // The box is the lake, 40 m by 60 m in the middle of the ground. Start and goal both lie on x
    // = 50, south and north of it, so a straight line would cross the water.
    ASSERT_TRUE(NavMesh::build({}, {Bounds::fromMinMax({30.0f, -1.0f, 20.0f}, {70.0f, 2.0f, 80.0f})}));
    GameObject* start = GameObject::create("Path");
    start->transform()->setPosition({50.0f, 3.0f, 5.0f});
    auto* draw = start->addComponent<NavmeshPathDraw>();
    draw->recalculationTime = 0.5f;
    draw->offsetHeight = 0.4f;
    // The line renderer and its material must be there as soon as the component is added, since no
    // frame has run yet.
    LineRenderer* line = draw->lr.get();
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->material) << "the path's own material";
    EXPECT_EQ(line->positionCount(), 0) << "no destination yet";

    draw->destination = {50.0f, 3.0f, 95.0f};
    draw->Draw();
    // Two points would be a straight line through the lake, so a detour needs at least three.
    ASSERT_GT(line->positionCount(), 2);
    for (int i = 0; i < line->positionCount(); ++i) {
        const Vector3 p = line->getPosition(i);
        EXPECT_NEAR(p.y, 0.4f, 0.25f) << "corners sit on the ground, raised by the offset";
        // The tested area is 1 m smaller than the lake on each side, so corners right at the shore
        // pass.
        EXPECT_FALSE(p.x > 31.0f && p.x < 69.0f && p.z > 21.0f && p.z < 79.0f) << "a corner in the lake";
    }

    // Every half second the path follows its object.
    start->transform()->setPosition({10.0f, 3.0f, 50.0f});
    // The run has to outlast the 0.5 s recalculation time, or the line would still begin at the
    // old position.
    runner.runFrames(31);
    EXPECT_NEAR(line->getPosition(0).x, 10.0f, 0.6f);

    draw->Stop();
    EXPECT_EQ(line->positionCount(), 0);
    // This run gives the periodic recalculation time to come round again; it must not refill the
    // line after Stop.
    runner.runFrames(60);
    EXPECT_EQ(line->positionCount(), 0) << "a stopped path stays empty";

    // The world's origin counts as no destination.
    draw->destination = Vector3::zero();
    // Since zero stands for no destination, Draw leaves the path stopped, and a goal placed
    // exactly at the origin cannot be drawn.
    draw->Draw();
    EXPECT_TRUE(draw->stopped);
}

TEST_F(GuidanceTest, CircleClosesOnItselfAndArrowStripScrolls)
{
    GameObject* brush = GameObject::create("Brush");
    brush->transform()->setPosition({5.0f, 2.0f, 5.0f});
    auto* circle = brush->addComponent<CircleDrawer>();
    // The last of the nine points repeats the first, so at most eight distinct corners form the
    // circle.
    circle->pointsCount = 9;
    circle->radius = 2.0f;
    runner.runFrames(1);
    EXPECT_EQ(brush->name(), "CircleDrawer");
    LineRenderer* line = circle->lineRenderer.get();
    ASSERT_EQ(line->positionCount(), 9);
    EXPECT_TRUE(line->loop);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(Vector3::distance(line->getPosition(i), {5.0f, 2.0f, 5.0f}), 2.0f, 1e-4f);
    EXPECT_LT(Vector3::distance(line->getPosition(8), line->getPosition(0)), 1e-4f);
    // Disabling the drawer must also disable its line renderer, otherwise the circle would stay
    // visible.
    circle->setEnabled(false);
    EXPECT_FALSE(line->enabled());

    GameObject* strip = GameObject::create("Strip");
    strip->addComponent<MeshRenderer>(std::make_shared<Material>("Arrows", ShaderKind::Unlit));
    auto* scroll = strip->addComponent<ArrowShow>();
    runner.runFrames(30);
    // Thirty frames shift the texture by a quarter of its width, along x only; an offset of 1
    // would be one full repeat.
    EXPECT_NEAR(scroll->mat->mainTextureOffset().x, -0.25f, 1e-3f);
    EXPECT_EQ(scroll->mat->mainTextureOffset().y, 0.0f);
}

/*
 * Draws a built map in one process and judges the picture in another. The outer test runs this
 * same executable again with a filter for the drawing test and hands it a folder through
 * MAP_PICTURE_DIR; without that variable the drawing test skips itself. The drawing test builds
 * the valley twice, first to learn the ground heights and then with props and route, and leaves
 * valley.png and valley.txt in the folder. The outer test looks for the container's colour at the
 * written pixel and compares ground with sky.
 */
#include "content/ContentCatalog.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapBuild.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// A small valley: hills from the seed, water, a raised pad and a road painted across it, props on the pad and a
// route along the road.
CommunityMap valley(const LevelEditorResources& r)
{
    CommunityMap m;
    m.mapName = "Picture valley";
    m.seed = 31;
    m.terrainSize = 300;
    m.bumpsStrength = 1.2f;
    m.flatCenter = true;
    m.treesDensity = 0.4f;
    m.waterEnabled = true;
    m.waterHeight = 0.495f;
    m.usedExtraObjects[0] = {0, 1.0f, false};
    // Both stamps are centred on (150, 150), and size is the reach to each side: 45 covers x and z
    // from 105 to 195, which holds the props below, within x 138 to 165 and z 140 to 160.
    m.stamps = {{ModAction::Smoothing, 0, {150, 150}, 0, 60, 1, 0},
                {ModAction::RemovingExtraObjects, 1, {150, 150}, 0, 45, 1, 0}};
    TerrainPath road;
    road.pathAction = ModAction::Painting;
    road.pathWidth = 8;
    road.pathStrength = 1;
    road.extraInt = 1; // dirt
    road.pathPositions = {{60, 0, 140}, {150, 0, 150}, {240, 0, 170}};
    m.paths = {road};
    auto prop = [&](const char* name, float x, float z, float yaw) {
        // A prop is stored by its index in propsDictionary, so the name is looked up here. An
        // unknown name adds no line, and the count of 7 after the build shows it. The height of
        // 250 is a placeholder until the ground is known.
        for (std::size_t i = 0; i < r.propsDictionary.size(); ++i)
            if (r.propsDictionary[i]->name() == name) {
                PropRecord p;
                p.propID = static_cast<int>(i);
                p.position = {x, 250.0f, z};
                p.eulerAngles = {0, yaw, 0};
                m.propsStrings.push_back(p.Serialize());
            }
    };
    prop("Container", 150, 160, 20);
    prop("Ramp", 140, 145, 90);
    prop("Barrel", 158, 150, 0);
    prop("Barrel", 159, 152, 0);
    prop("Tyre wall", 145, 158, 70);
    prop("Fence", 165, 140, 0);
    prop("Log", 138, 156, 30);
    m.routeStrings = {
        RouteRecord{"Pad loop", "PICTUREAAA", {{120, 250, 147}, {150, 250, 150}, {180, 250, 156}}}.Serialize()};
    return m;
}

} // namespace

// Run by the test below in its own process under a virtual display: the valley built for play, seen from above its
// edge; writes the picture and where the container stands in it.
TEST(MapPictureDraw, BuiltValley)
{
    const char* dir = std::getenv("MAP_PICTURE_DIR");
    if (!dir)
        GTEST_SKIP() << "drawn by MapPicture.ABuiltMapShowsItsGroundWaterAndProps";
    const TempFolder data("map-picture-data");
    StoredSettings::current().open(data.path().string());
    registerGameContent();
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::windowed(WindowOptions{});
    ASSERT_TRUE(graphics);
    graphics->attach();

    const auto resources = LevelEditorTools::editorResources();
    auto terrainData = std::make_shared<TerrainData>();
    terrainData->setHeightmapResolution(129);
    terrainData->setAlphamapResolution(128);
    terrainData->setTerrainLayers(resources->terrainLayers);
    Terrain* terrain = Terrain::createTerrainGameObject(terrainData)->getComponent<Terrain>();
    GameObject* water = GameObject::create("WaterPlane");
    water->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(10, 10);
    water->addComponent<MeshRenderer>(resources->waterMaterial);
    // The author places props on the ground: learn where it is from a first build without them, then stand each
    // prop on it and build the map for play.
    CommunityMap map = valley(*resources);
    CommunityMap bare = map;
    bare.propsStrings.clear();
    bare.routeStrings.clear();
    MapBuild::build(bare, *terrain, water, *resources, MapBuild::Options{false});
    // The heights read here hold for the second build because both maps share the seed, stamps and
    // paths and differ only in props and routes.
    for (std::string& line : map.propsStrings) {
        PropRecord p;
        ASSERT_TRUE(p.Deserialize(line, resources->limits()));
        p.position.y = terrain->sampleHeight(p.position);
        line = p.Serialize();
    }
    const MapBuild::Result built = MapBuild::build(map, *terrain, water, *resources);
    ASSERT_EQ(built.props, 7);
    ASSERT_EQ(built.routes, 1);

    GameObject* sun = GameObject::create("Sun");
    sun->transform()->setRotation(Quaternion::euler(50.0f, 30.0f, 0.0f));
    sun->addComponent<Light>()->intensity = 1.1f;
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 1000.0f;
    // The point lies 1.3 above the ground at the container's x and z. The camera aims 2 below it,
    // so it appears above the middle of the picture and its pixel has to be worked out.
    const Vector3 container(150, terrain->sampleHeight({150, 0, 160}) + 1.3f, 160);
    eye->transform()->setPosition(container + Vector3(-25.0f, 14.0f, -30.0f));
    eye->transform()->lookAt(container + Vector3(0, -2, 0));

    const std::string picture = std::string(dir) + "/valley.png";
    FrameLoopOptions loop;
    loop.maxFrames = 10;
    loop.fixedFrameTime = true;
    // The picture is requested before the last frame, which leaves the loop a frame to take it in.
    // The lambda holds loop by reference, so loop must outlive the run.
    loop.beforeFrame = [&](int frame) {
        if (frame == loop.maxFrames)
            graphics->requestScreenshot(picture);
    };
    runFrameLoop(*graphics, loop);
    ASSERT_TRUE(graphics->lastScreenshotWritten());
    const Vector3 at = camera->worldToScreenPoint(container);
    std::ofstream(std::string(dir) + "/valley.txt") << static_cast<int>(at.x) << " " << static_cast<int>(at.y) << "\n";
    StoredSettings::current().close();
}

// The built valley under a virtual display with software GL: the container's red where it stands, sky above the
// hills, ground below and no empty frame.
TEST(MapPicture, ABuiltMapShowsItsGroundWaterAndProps)
{
    const TempFolder folder("map-picture");
    const char* keep = std::getenv("MAP_PICTURE_KEEP");
    const std::string dir = keep ? keep : folder.path().string();
    // The parent's process id is written into the path because /proc/self would mean whichever
    // process opens it, not this test. The null driver lets OpenAL Soft run without a sound
    // device.
    const std::string command = underVirtualDisplay() + "ALSOFT_DRIVERS=null MAP_PICTURE_DIR='" + dir + "' /proc/" +
                                std::to_string(getpid()) + "/exe --gtest_filter=MapPictureDraw.BuiltValley > '" + dir +
                                "/valley.log' 2>&1";
    const int status = std::system(command.c_str());
    // A skipped test also exits with 0, so success here doesn't yet prove a picture; loading it
    // below does.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Texture2D shot;
    std::ifstream png(dir + "/valley.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    ASSERT_TRUE(shot.loadImage(bytes));
    int x = 0, y = 0;
    std::ifstream(dir + "/valley.txt") >> x >> y;
    Color box = Color::clear();
    int n = 0;
    // The 7 by 7 pixels around the point are summed and n ends at 49, so one odd pixel barely
    // moves the mean.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx, ++n)
            box = box + shot.getPixel(x + dx, y + dy);
    box = box / static_cast<float>(n);
    // Red must lead both other channels by 0.15: a mean of 0.5, 0.2, 0.2 passes, while a grey of
    // 0.5 throughout fails.
    EXPECT_GT(box.r, box.g + 0.15f) << "the red container stands where it was placed";
    EXPECT_GT(box.r, box.b + 0.15f);
    // The bottom rows show ground, not the clear colour.
    const Color ground = shot.getPixel(shot.width() / 2, 20);
    // Row 0 is the bottom, so this is near the top edge. An evenly filled frame gives a difference
    // of 0 and fails the 0.2 below.
    const Color sky = shot.getPixel(shot.width() / 2, shot.height() - 5);
    EXPECT_GT(std::fabs(ground.r - sky.r) + std::fabs(ground.g - sky.g) + std::fabs(ground.b - sky.b), 0.2f);
}

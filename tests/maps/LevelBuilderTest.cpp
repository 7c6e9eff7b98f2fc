#include "maps/LevelBuilder.h"
#include "content/ContentCatalog.h"
#include "content/CustomMapScene.h"
#include "core/DataStore.h"
#include "core/GameConstant.h"
#include "core/GameState.h"
#include "core/MapText.h"
#include "core/SavedVehiclesList.h"
#include "core/XmlSerialization.h"
#include "maps/LevelEditorTools.h"
#include "maps/Prop.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/services/ServiceAddress.h"
#include "platform/store/StoredSettings.h"
#include "platform/terrain/Terrain.h"
#include "servers/LocalServer.h"
#include "servers/MapId.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int SpawnPointProp = 10;

PropRecord spawnPoint(float x, float z)
{
    PropRecord p;
    p.propID = SpawnPointProp;
    p.position = {x, 260.0f, z};
    return p;
}

// A small map with a spawn point, mud, three stamps on one spot (a raise, a lowering and a raise again), a road
// and a route.
CommunityMap sampleMap()
{
    CommunityMap m;
    m.mapName = "Test valley";
    m.mapDescription = "Mud by the road";
    m.seed = 321;
    m.terrainSize = 400;
    m.bumpsStrength = 0.5f;
    m.treesDensity = 0.2f;
    m.usedExtraObjects[0] = {0, 0.5f, false};
    m.stamps = {{ModAction::LandscapeRaising, 0, {200.0f, 200.0f}, 0.0f, 30.0f, 1.0f, 0},
                {ModAction::LandscapeLowering, 0, {200.0f, 200.0f}, 0.0f, 30.0f, 0.6f, 0},
                {ModAction::LandscapeRaising, 0, {200.0f, 200.0f}, 0.0f, 30.0f, 0.8f, 0}};
    TerrainPath road;
    road.pathAction = ModAction::Painting;
    road.pathWidth = 8.0f;
    road.pathStrength = 1.0f;
    road.extraInt = 1;
    road.pathPositions = {{100, 0, 100}, {150, 0, 120}, {200, 0, 160}};
    m.paths = {road};
    CustomVP::MudStamp mud;
    mud.stampTextureID = 1;
    mud.stampPosition = {120.0f, 0.0f, 280.0f};
    mud.stampSize = 20.0f;
    mud.mudDepth = 0.3f;
    mud.mudViscosity = 3.0f;
    m.mudStamps = {mud};
    m.propsStrings = {spawnPoint(300.0f, 300.0f).Serialize()};
    m.routeStrings = {RouteRecord{"Loop", "ABCDEFGHIJ", {{120, 250, 120}, {180, 250, 140}}}.Serialize()};
    return m;
}

// The play scene started the way the menu starts it: a map id in the game state, the map on the game's map server
// on loopback, an owned vehicle in the saved data, and "CustomMap" loaded by name.
class CustomMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        graphics->attach();
        GameState::CurrentVehicleID = std::string();
        GameState::GameType = GameType::None;
        GameConstant::gameModes = GameModes::FreeMode;
        servers::ServerConfig config;
        config.dataDir = folder.path() / "server";
        config.threads = 2;
        server = std::make_unique<servers::LocalServer>(config);
        ASSERT_TRUE(server->start());
        ServiceAddress::setBase(server->baseAddress());
        ownTruck();
    }
    void TearDown() override
    {
        GameState::mapToDownload.reset();
        ServiceAddress::setBase("");
        StoredSettings::current().close();
    }

    void ownTruck()
    {
        GameObject* v = GameObject::instantiate(*Content::load("Vehicles/Truck"), {0, -100, 0}, Quaternion::identity());
        v->setName("Truck");
        v->getComponent<VehicleDataManager>()->VehicleID = "Vehicle_truck";
        v->getComponent<VehicleDataManager>()->SaveVehicleData();
        GameObject::destroyImmediate(v);
        SavedVehiclesList list;
        list.VehicleIDs = {"Vehicle_truck"};
        DataStore::SetString(SavedVehiclesList::kStoredKey, XmlSerialization::SerializeData(list));
    }

    // Stores the map, opens the play scene on it and runs it until the map is built; the statuses in frame order.
    std::vector<std::string> play(const CommunityMap& map, const std::string& id = "abcdeFGHIJ")
    {
        const auto mapId = servers::MapId::parse(id);
        EXPECT_EQ(server->maps().upload(*mapId, MapText::write(map), {"author-player"}), servers::MapChange::Created);
        GameState::mapToDownload = id;
        SceneManager::load(CustomMapScene::Name);
        std::vector<std::string> statuses;
        runner.runUntil(
            [&] {
                LevelBuilder* b = builder();
                if (b && (statuses.empty() || statuses.back() != b->status))
                    statuses.push_back(b->status);
                return b && b->built;
            },
            20000);
        runner.runFrames(2);
        return statuses;
    }
    static LevelBuilder* builder()
    {
        const std::vector<LevelBuilder*> builders = GameObject::findObjectsOfType<LevelBuilder>();
        return builders.empty() ? nullptr : builders.front();
    }

    TempFolder folder{"custom-map"};
    Runtime runtime;
    std::unique_ptr<Graphics> graphics = Graphics::headless();
    HeadlessRunner runner;
    std::unique_ptr<servers::LocalServer> server;
};

TEST_F(CustomMapTest, ADownloadedMapIsBuiltStepByStepAndThePlayerSpawnsOnIt)
{
    const std::vector<std::string> statuses = play(sampleMap());
    ASSERT_NE(builder(), nullptr);
    ASSERT_TRUE(builder()->built);
    const std::vector<std::string> steps{LevelBuilder::GeneratingTerrain,
                                         LevelBuilder::PouringWater,
                                         LevelBuilder::PlantingTrees,
                                         LevelBuilder::PlacingRocks,
                                         LevelBuilder::PlacingCliffs,
                                         LevelBuilder::ApplyingTextures,
                                         LevelBuilder::ApplyingHeightStamps,
                                         LevelBuilder::ApplyingSmoothStamps,
                                         LevelBuilder::ApplyingTextureStamps,
                                         LevelBuilder::ApplyingObjectStamps,
                                         LevelBuilder::ApplyingHeightPaths,
                                         "Applying other paths (0/1)",
                                         LevelBuilder::PlacingProps,
                                         LevelBuilder::PlacingRoutes,
                                         LevelBuilder::FinalizingMap,
                                         LevelBuilder::AddingRoads,
                                         LevelBuilder::AddingMud};
    std::vector<std::string> seen = statuses;
    seen.erase(std::remove(seen.begin(), seen.end(), std::string()), seen.end());
    EXPECT_EQ(seen, steps);
    EXPECT_EQ(builder()->status, "") << "the status is cleared at the end";

    // The spawn point went to the loader, which spawned the owned truck there; its marker is hidden for the drive.
    VehicleLoader* loader = VehicleLoader::Instance.get();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->SpawnPoints.size(), 1u);
    EXPECT_FALSE(loader->SpawnPoints[0]->gameObject()->activeSelf());
    ASSERT_TRUE(loader->playerVehicle);
    // The map's spawn point lies under the built ground: the truck starts on top of it (and may roll a little
    // down the slope) instead of falling through.
    const Vector3 at = loader->playerVehicle->transform()->position();
    EXPECT_LT(Vector3::distance({at.x, 0.0f, at.z}, {300.0f, 0.0f, 300.0f}), 12.0f);
    ASSERT_NE(Terrain::activeTerrain(), nullptr);
    EXPECT_GT(at.y, Terrain::activeTerrain()->getPosition().y + Terrain::activeTerrain()->sampleHeight(at) - 1.0f)
        << "the truck is under the ground";

    // The map's mud is deformable ground to drive in.
    CustomVP::SurfaceManager* surfaces = CustomVP::SurfaceManager::Instance.get();
    ASSERT_NE(surfaces, nullptr);
    EXPECT_FALSE(surfaces->MudTerrains.empty());

    // The stamps replay in the map's order: a raise of 1, a lowering of 0.6 and a raise of 0.8 on one spot leave 0.8
    // (the raise keeps the higher of itself and the 0.4 the first two left), not the 0.4 of raises before lowerings.
    const Terrain& ground = *Terrain::activeTerrain();
    const TerrainData& data = *ground.terrainData();
    const float R = static_cast<float>(data.heightmapResolution());
    const int cell = static_cast<int>(200.0f / 400.0f * R);
    const float offset = data.getHeights(0, 0, data.heightmapResolution(), data.heightmapResolution())[cell][cell] -
                         builder()->defHeights[cell][cell];
    EXPECT_GT(offset / 0.05f, 0.7f);
}

} // namespace

namespace {

// The builder alone over a small terrain, stepping its build a frame at a time.
class LevelBuilderStepsTest : public ::testing::Test
{
protected:
    LevelBuilderStepsTest()
    {
        registerGameContent();
        CustomMapScene::addMapGround();
        builder = GameObject::create("Level")->addComponent<LevelBuilder>();
    }

    // The status of every frame of the build.
    std::vector<std::string> build(const CommunityMap& map)
    {
        builder->TakeMap(map);
        builder->levelBuildingRoutine = builder->startRoutine(builder->BuildMap());
        std::vector<std::string> frames{builder->status};
        runner.runUntil(
            [&] {
                frames.push_back(builder->status);
                return !builder->levelBuildingRoutine.running();
            },
            5000);
        return frames;
    }

    Runtime runtime;
    HeadlessRunner runner;
    LevelBuilder* builder = nullptr;
};

CommunityMap withSmoothStamps(int count)
{
    CommunityMap m;
    m.seed = 5;
    m.terrainSize = 300;
    for (int i = 0; i < count; ++i)
        m.stamps.push_back({ModAction::Smoothing, 1, {10.0f + i * 7.0f, 150.0f}, 0.0f, 12.0f, 0.5f, 0});
    return m;
}

TEST_F(LevelBuilderStepsTest, LongListsShowHowFarTheyGotAndShortOnesTakeOneFrame)
{
    const struct
    {
        int stamps;
        std::vector<std::string> shown;
    } cases[] = {
        {19, {}},
        {40,
         [] {
             std::vector<std::string> all;
             for (int p = 0; p < 100; p += 5)
                 all.push_back("Applying smooth stamps (" + std::to_string(p) + "%)");
             return all;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamps);
        const std::vector<std::string> frames = build(withSmoothStamps(c.stamps));
        std::vector<std::string> shown;
        for (const std::string& f : frames)
            if (f.rfind("Applying smooth stamps (", 0) == 0)
                shown.push_back(f);
        // Each percentage stands for one frame: 40 stamps wait before every second one.
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), LevelBuilder::ApplyingSmoothStamps), 1);
        EXPECT_TRUE(builder->built);
    }
}

} // namespace

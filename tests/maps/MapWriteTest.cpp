/*
 * Builds a small map into a scene, then has MapBuild write its prop and route lines from what
 * stands there. Props are compared as whole lines, since nothing may change in them. The route is
 * read back field by field instead, because building moves its checkpoints onto the ground. Both
 * writers take no map, so what they return depends on the scene at that moment.
 */
#include "content/ContentCatalog.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapBuild.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

using namespace engine;

// A map built from its text, written back from the scene, reads to the same records: the editor's round trip.
TEST(MapWrite, ABuiltMapWrittenFromItsSceneKeepsItsPropsAndRoutes)
{
    registerGameContent();
    Runtime runtime;
    const auto resources = LevelEditorTools::editorResources();
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(65);
    data->setAlphamapResolution(64);
    data->setTerrainLayers(resources->terrainLayers);
    Terrain* terrain = Terrain::createTerrainGameObject(data)->getComponent<Terrain>();

    CommunityMap map;
    map.seed = 9;
    map.terrainSize = 200;
    for (int i = 0; i < 4; ++i) {
        PropRecord p;
        p.propID = i;
        p.position = {50.0f + 20.0f * i, 260.0f, 100.0f};
        // Pitch runs 0, 7, 14, 21 and yaw 17, 64, 111, 158, all whole degrees as prop lines keep
        // them, and different for each prop so that swapped angles would show.
        p.eulerAngles = {static_cast<float>(7 * i), 17.0f + 47.0f * i, 0};
        map.propsStrings.push_back(p.Serialize());
    }
    map.routeStrings = {RouteRecord{"Loop", "ABCDEFGHIJ", {{40, 300, 40}, {80, 300, 60}, {120, 300, 40}}}.Serialize(),
                        RouteRecord{"Stub", "KLMNOPQRST", {{10, 300, 10}}}.Serialize()};
    MapBuild::Options options;
    options.forPlay = false;
    const MapBuild::Result built = MapBuild::build(map, *terrain, nullptr, *resources, options);
    ASSERT_EQ(built.props, 4);
    // The stub still counts as built; it is left out only when the routes are written.
    ASSERT_EQ(built.routes, 2);

    std::vector<std::string> props = MapBuild::propLines();
    ASSERT_EQ(props.size(), 4u);
    // Comparing the vectors also holds the props to the order of the map's lines.
    EXPECT_EQ(props, map.propsStrings) << "props written back as they were read";
    // An inactive prop is neither counted nor written; a route of one checkpoint is dropped.
    LevelEditorTools::PropsParent()->child(1)->gameObject()->setActive(false);
    EXPECT_EQ(MapBuild::propLines().size(), 3u);
    const std::vector<std::string> routes = MapBuild::routeLines();
    ASSERT_EQ(routes.size(), 1u);
    RouteRecord route;
    ASSERT_TRUE(route.Deserialize(routes[0]));
    EXPECT_EQ(route.routeName, "Loop");
    ASSERT_EQ(route.checkpoints.size(), 3u);
    // Checkpoints were dropped onto the ground that the map rebuilt.
    EXPECT_NEAR(route.checkpoints[1].y, terrain->sampleHeight({80, 0, 60}), 0.11f);
}

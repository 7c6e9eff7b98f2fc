/*
 * Runs the map authoring tools directly, without a scene file or any frames: objects scattered
 * over terrain, objects filling a box, a tiled plane, and the cutting and merging of meshes. Each
 * test starts a Runtime, creates its objects in code, sets the tool's public fields, calls the
 * tool and then reads back child counts, positions or mesh arrays. Tests that need ground share
 * one small terrain at height 10, so their height bands and box positions are chosen against that
 * number.
 */
#include "maps/CreateMesh.h"
#include "maps/ObjectSpawner.h"
#include "maps/ObjectsPlacer.h"
#include "maps/OverlappedMeshCutter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// A 100 x 100 terrain, flat at height 10 unless a slope of `slopeDegrees` rises along x.
Terrain* ground(float slopeDegrees = 0.0f)
{
    auto data = std::make_shared<TerrainData>();
    data->setHeightmapResolution(65);
    data->setSize({100.0f, 100.0f, 100.0f});
    Array2D<float> h(65, 65);
    const float rise = std::tan(slopeDegrees * 3.14159265f / 180.0f);
    // Heights are stored as fractions of the terrain's 100 unit height, so ground at 10 is written
    // as 0.1. The 65 samples span 64 gaps, which is why the column is divided by 64: column 0 lies
    // at x = 0 and column 64 at x = 100.
    for (int r = 0; r < 65; ++r)
        for (int c = 0; c < 65; ++c)
            h[r][c] = (10.0f + rise * (c / 64.0f * 100.0f) * 0.3f) / 100.0f;
    data->setHeights(0, 0, h);
    return Terrain::createTerrainGameObject(data)->getComponent<Terrain>();
}

// The name matters: a group left unnamed takes it in OnValidate, and the placed copies are then
// looked up under a holder of that name.
GameObject* templateObject()
{
    GameObject* t = GameObject::create("Boulder");
    t->setActive(false);
    return t;
}

// Returns -1 when the root or the group's holder is missing, so an expected 0 also proves that the
// run made the holder and left it empty.
int placed(const char* group)
{
    GameObject* root = GameObject::find(ObjectsPlacer::RootName);
    Transform* holder = root ? root->transform()->find(group) : nullptr;
    return holder ? holder->childCount() : -1;
}

} // namespace

TEST(ObjectsPlacer, GroupsTakeTheirCountSlopeAndBandAndARunReplacesTheLast)
{
    Runtime runtime;
    ground();
    GameObject* boulder = templateObject();
    auto* placer = GameObject::create("Placer")->addComponent<ObjectsPlacer>();
    ObjectGroup g;
    g.template_ = boulder;
    g.count = 2.5f;
    g.minSteepness = 30.0f;
    placer->objectGroups = {g};
    placer->OnValidate();
    EXPECT_EQ(placer->objectGroups[0].name, "Boulder");
    placer->PlaceObjects();
    // A fractional count rounds up; flat ground counts as a slope of 90.
    EXPECT_EQ(placed("Boulder"), 3);
    // The summary sets the number placed against the count as entered, 2.5, not the rounded 3.
    EXPECT_EQ(placer->summary(), "Placed: \nBoulder: 3/2.5\n");
    placer->PlaceObjects();
    EXPECT_EQ(placed("Boulder"), 3) << "a second run leaves only its own result";

    // Out of the height band nothing stands.
    placer->objectGroups[0].minHeight = 0.5f;
    placer->objectGroups[0].maxHeight = 0.6f;
    // The ground is at 10, or 0.1 as a fraction of the terrain's height, so it misses the band of
    // 0.5 to 0.6 in either measure.
    placer->PlaceObjects();
    EXPECT_EQ(placed("Boulder"), 0);
}

TEST(ObjectsPlacer, ASlopeOfTenDegreesIsBelowAMinimumOfThirty)
{
    Runtime runtime;
    Terrain* t = ground(10.0f);
    const float slope = ObjectsPlacer::GetSteepnessAngle(*t, {50, 0, 50});
    EXPECT_LT(slope, 30.0f);
    EXPECT_GT(slope, 0.0f);
    Runtime flat;
    Terrain* level = ground();
    // Level ground reports 90 and not 0, so a minimum steepness shuts out gentle slopes but still
    // lets flat ground through.
    EXPECT_FLOAT_EQ(ObjectsPlacer::GetSteepnessAngle(*level, {50, 0, 50}), 90.0f);
}

TEST(ObjectSpawner, FillsItsBoxAndDensityZeroStillDrawsTwoValuesACell)
{
    Runtime runtime;
    // Only active objects below the spawner are taken away, so the template is an active one.
    GameObject* rock = GameObject::create("Rock");
    auto* spawner = GameObject::create("Spawner")->addComponent<ObjectSpawner>();
    // The scale is the size of the box: 10 wide around the origin gives the limit of 5 either way
    // checked below.
    spawner->transform()->setLocalScale({10, 2, 10});
    spawner->objects = {rock};
    spawner->density = 1.0f;
    const int made = spawner->Spawn();
    EXPECT_GT(made, 0);
    EXPECT_EQ(spawner->transform()->childCount(), made);
    for (int i = 0; i < spawner->transform()->childCount(); ++i) {
        const Vector3 p = spawner->transform()->child(i)->position();
        EXPECT_LE(std::fabs(p.x), 5.0f);
        EXPECT_LE(std::fabs(p.z), 5.0f);
    }
    spawner->DeleteChildren();
    EXPECT_EQ(spawner->transform()->childCount(), 0);

    spawner->density = 0.0f;
    // Seeding before the run and again before the bare draws lets the next value show how many the
    // run consumed: after 25 * 2 draws both sequences must stand at the same place.
    Random::shared().seed(9);
    EXPECT_EQ(spawner->Spawn(), 0);
    const float next = Random::shared().value();
    // 5 x 5 cells of the 2 m grid in x and z, one in y: two draws each.
    Random::shared().seed(9);
    for (int i = 0; i < 25 * 2; ++i)
        Random::shared().value();
    EXPECT_EQ(Random::shared().value(), next);
}

TEST(CreateMesh, APlaneOfTilesWithAShortLastColumn)
{
    Runtime runtime;
    // Tiles are 10 units wide: 50 x 50 gives 5 x 5 = 25, while a width of 55 adds a sixth, 5 unit
    // column, 6 x 5 = 30.
    struct Case
    {
        float width, height;
        std::size_t tiles;
    } cases[] = {{50, 50, 25}, {55, 50, 30}};
    for (const Case& c : cases) {
        auto* plane = GameObject::create("Plane")->addComponent<CreateMesh>();
        plane->meshWidth = c.width;
        plane->meshHeight = c.height;
        plane->CreatePlane();
        const Mesh& mesh = *plane->gameObject()->getComponent<MeshFilter>()->mesh;
        // Tiles share no vertices: each has its own four and two triangles of three indices, so 30
        // tiles make 120 vertices and 180 indices.
        EXPECT_EQ(mesh.vertices.size(), c.tiles * 4) << c.width;
        EXPECT_EQ(mesh.triangles.size(), c.tiles * 6) << c.width;
        float top = 0.0f;
        for (const Vector2& uv : mesh.uv)
            top = std::max(top, uv.x);
        // The texture coordinate follows the distance, 0.01 a unit, so the short column ends at
        // 0.55 and is not stretched to a full tile.
        EXPECT_FLOAT_EQ(top, c.width * 0.01f);
    }
}

TEST(OverlappedMeshCutter, HiddenTrianglesGoAndCrossingOnesStay)
{
    Runtime runtime;
    auto box = [](const char* name, const Vector3& at) {
        GameObject* o = GameObject::create(name);
        o->transform()->setPosition(at);
        o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({2, 2, 2});
        return o;
    };
    // B's corners at x = 0.5 .. 2.5 reach 0.5 into A, which spans -1 .. 1.
    GameObject* a = box("A", {0, 0, 0});
    GameObject* b = box("B", {1.5f, 0, 0});
    const std::size_t before = a->getComponent<MeshFilter>()->mesh->triangles.size();
    auto* cutter = GameObject::create("Cutter")->addComponent<OverlappedMeshCutter>();
    cutter->GameobjectsToProcess = {a, b};
    cutter->CutOverlappingMeshes();
    const std::size_t afterA = a->getComponent<MeshFilter>()->mesh->triangles.size();
    EXPECT_LT(afterA, before) << "A's face inside B is gone";
    EXPECT_GT(afterA, 0u);

    // Under a terrain at height 10: a box wholly below loses everything, one crossing the ground keeps its top.
    Terrain* t = ground();
    (void)t;
    // With half a side of 1, this box spans heights 4 to 6, and the crossing one 9 to 11 around
    // the ground at 10.
    GameObject* buried = box("Buried", {50, 5, 50});
    GameObject* crossing = box("Crossing", {60, 10, 60});
    cutter->GameobjectsToProcess = {buried, crossing};
    cutter->CutMeshesUnderTerrains();
    EXPECT_TRUE(buried->getComponent<MeshFilter>()->mesh->triangles.empty());
    EXPECT_FALSE(crossing->getComponent<MeshFilter>()->mesh->triangles.empty());

    // The merge works on the list set last, so A and B stay out of it. The buried box has no
    // triangles left to add, which leaves exactly those of the crossing box.
    GameObject* merged = cutter->MergeMeshes();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getComponent<MeshFilter>()->mesh->triangles.size(),
              crossing->getComponent<MeshFilter>()->mesh->triangles.size());
}

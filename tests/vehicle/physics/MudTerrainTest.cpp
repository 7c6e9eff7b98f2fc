/*
 * Tests two ways of lowering terrain for mud. The fixture builds a bumpy terrain with two painted
 * mud patches and a surface manager that reads it; its tests call CreateMudTerrains and then
 * examine the height samples, the mud terrains made and, in some of them, what RemoveMudTerrains
 * gives back. Layers, weights and materials have to be in place before creation, so SetUp does all
 * of that first. The second half drives a MudTest component on a flat terrain of its own, without
 * the fixture.
 */
#include "vehicle/physics/MudTerrain.h"
#include "core/MudStamp.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/terrain/Terrain.h"
#include "vehicle/physics/MudTest.h"
#include "vehicle/physics/SurfaceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <tuple>

namespace {

using CustomVP::SurfaceMaterial;

// A rolling 129-sample terrain with mud painted in two spots and rock everywhere else.
class MudTerrainTest : public ::testing::Test
{
protected:
    engine::Runtime runtime;
    engine::HeadlessRunner runner{0.02f};
    std::shared_ptr<engine::TerrainLayer> rock = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainLayer> mud = std::make_shared<engine::TerrainLayer>();
    std::shared_ptr<engine::TerrainData> data = std::make_shared<engine::TerrainData>();
    CustomVP::SurfaceManager* surfaces = nullptr;

    void SetUp() override
    {
        // 129 height samples bound 128 texture cells a side, the pairing that creation insists on;
        // 200 m over 128 cells makes each cell 1.5625 m.
        data->setHeightmapResolution(129);
        data->setAlphamapResolution(128);
        data->setSize({200.0f, 40.0f, 200.0f});
        data->setTerrainLayers({rock, mud});
        engine::Array2D<float> h(129, 129);
        // A fixed seed gives the same bumps on every run, and the jitter fills the low bits, so a
        // restore that only came close would show.
        std::mt19937 bumps(7);
        std::uniform_real_distribution<float> jitter(0.0f, 0.01f);
        for (int z = 0; z < 129; ++z)
            for (int x = 0; x < 129; ++x)
                h(z, x) = 0.3f + 0.05f * std::sin(static_cast<float>(x) * 0.1f) + jitter(bumps);
        data->setHeights(0, 0, h);
        engine::Array3D<float> w(128, 128, 2);
        for (int z = 0; z < 128; ++z)
            for (int x = 0; x < 128; ++x) {
                // Two patches that do not touch, 20 x 10 and 10 x 48 cells, the second running to
                // the terrain's far z edge; they become the 2 mud terrains the tests count.
                const bool inMud = (x >= 20 && x < 40 && z >= 20 && z < 30) || (x >= 90 && x < 100 && z >= 80);
                w(z, x, inMud ? 1 : 0) = 1.0f;
            }
        data->setAlphamaps(0, 0, w);
        engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
        surfaces = engine::GameObject::create("Surfaces")->addComponent<CustomVP::SurfaceManager>();
        surfaces->BaseTerrain = ground->getComponent<engine::Terrain>();
        SurfaceMaterial r;
        r.name = "Rock";
        r.TerrainTexture = rock;
        SurfaceMaterial m;
        m.name = "Mud";
        m.TerrainTexture = mud;
        m.surfaceType = SurfaceMaterial::SurfaceType::Mud;
        m.MaxDepth = 0.4f;
        m.MaxExtrudeHeight = 0.2f;
        m.AddedDrag = 2.0f;
        surfaces->surfaceMaterials = {r, m};
    }

    // Copies the samples row by row, so sample (x, z) sits at z * 129 + x, as a fraction of the 40
    // m terrain height.
    std::vector<float> heights() const { return {data->heightSamples(), data->heightSamples() + 129 * 129}; }
};

TEST_F(MudTerrainTest, CreatingAndRemovingMudGivesEveryHeightBackBitForBit)
{
    const std::vector<float> before = heights();
    CustomVP::MudStamp deep;
    ASSERT_TRUE(deep.Deserialize("0|0|60/0/50|10|1.5|3", 1));
    // Its closing 3 comes back as the drag checked below; without stamps the drag is 0, not the
    // material's AddedDrag of 2.
    const std::vector<CustomVP::MudStamp> stamps{deep};
    // Editing and driving in turn, with and without stamps.
    for (const std::vector<CustomVP::MudStamp>* s :
         {&stamps, static_cast<const std::vector<CustomVP::MudStamp>*>(nullptr), &stamps}) {
        engine::LogCapture log;
        surfaces->CreateMudTerrains(s);
        EXPECT_TRUE(log.contains("2 mud terrains were successfully created"));
        ASSERT_EQ(surfaces->MudTerrains.size(), 2u);
        // getHeight answers in metres and the copied samples are fractions, hence the factor 40.
        // The ground must go down by more than the 0.4 m of MaxDepth.
        EXPECT_LT(data->getHeight(30, 25), before[25 * 129 + 30] * 40.0f - 0.4f) << "the base is lowered under mud";
        EXPECT_EQ(data->getHeight(5, 5), before[5 * 129 + 5] * 40.0f) << "rock stays";
        EXPECT_EQ(surfaces->MudTerrains[0]->drag, s ? 3.0f : 0.0f) << "the stamp's viscosity";
        runner.runFrames(1);
        surfaces->RemoveMudTerrains(s);
        EXPECT_TRUE(surfaces->MudTerrains.empty());
        const std::vector<float> after = heights();
        // Comparing bytes admits no tolerance at all: lowering and adding back in floats could
        // leave rounding in the last bit. No frame runs in between, so removal has to act at once.
        EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(float)), 0);
    }
    EXPECT_TRUE(engine::GameObject::findObjectsOfType<CustomVP::MudTerrain>(true).empty());
}

TEST_F(MudTerrainTest, MudDrawsItsOwnRandomNumbers)
{
    engine::Random::initState(5);
    // A separate generator with the same seed foretells the next word; a single draw by the
    // creation from the shared one would shift it to the second word.
    const std::uint32_t expected = engine::Random(5).nextWord();
    surfaces->CreateMudTerrains(nullptr);
    EXPECT_EQ(engine::Random::shared().nextWord(), expected) << "the shared generator is left where it was";
    // Two creations on the same painting lower the base the same way.
    const std::vector<float> first = heights();
    surfaces->RemoveMudTerrains(nullptr);
    surfaces->CreateMudTerrains(nullptr);
    EXPECT_EQ(heights(), first);
}

TEST_F(MudTerrainTest, MudThatHoldsWaterGetsASheetUnderItDeepUnderFirmGround)
{
    surfaces->surfaceMaterials[1].MudWater = true;
    surfaces->surfaceMaterials[1].MudWaterDepth = 0.25f;
    // 8 points a side give the 64 vertices and the 7 x 7 squares of two triangles, 294 indices,
    // expected below.
    surfaces->MudWaterResoultion = 8;
    surfaces->CreateMudTerrains(nullptr);
    ASSERT_EQ(surfaces->MudTerrains.size(), 2u);
    for (const engine::Ref<CustomVP::MudTerrain>& mud : surfaces->MudTerrains) {
        engine::Transform* sheet = mud->transform()->find("MudWaterMesh");
        ASSERT_NE(sheet, nullptr);
        const engine::Mesh& mesh = *sheet->gameObject()->getComponent<engine::MeshFilter>()->mesh;
        ASSERT_EQ(mesh.vertices.size(), 64u);
        EXPECT_EQ(mesh.triangles.size(), 2u * 7u * 7u * 3u);
        EXPECT_GT(mesh.normals[9].y, 0.9f) << "it faces up";
        int overMud = 0, overRock = 0;
        for (const engine::Vector3& v : mesh.vertices) {
            const engine::Vector3 world = sheet->position() + v;
            const SurfaceMaterial* s = surfaces->GetSurfaceMaterialByWorldCoords(world);
            // v.y is local to the sheet, which stands at the mud terrain's position, so depth is
            // how far the vertex lies beneath the surface: 0.25 m under mud, 5 m under rock.
            // Vertices without a surface count for neither.
            const float depth = mud->terrain->sampleHeight(world) - v.y;
            if (s && s->name == "Mud") {
                EXPECT_NEAR(depth, 0.25f, 1e-4f);
                ++overMud;
            } else if (s) {
                EXPECT_NEAR(depth, 5.0f, 1e-4f);
                ++overRock;
            }
        }
        EXPECT_GT(overMud, 0);
        EXPECT_GT(overRock, 0) << "the sheet's square reaches past the painted mud";
        EXPECT_EQ(sheet->position(), mud->transform()->position());
    }
    // Removing the mud takes the sheets with it.
    surfaces->RemoveMudTerrains(nullptr);
    EXPECT_EQ(engine::GameObject::find("MudWaterMesh"), nullptr);
}

TEST_F(MudTerrainTest, MismatchedResolutionsSwitchTheManagerOff)
{
    data->setAlphamapResolution(64);
    const std::vector<float> before = heights();
    engine::LogCapture log;
    surfaces->CreateMudTerrains(nullptr);
    EXPECT_TRUE(
        log.contains("Please make -Heightmap resolution- and -Control texture resolution- of Base Terrain equal."));
    EXPECT_FALSE(surfaces->enabled());
    // The refusal comes before the base is touched: no sample has moved.
    EXPECT_EQ(heights(), before);
}

} // namespace

namespace {

// The developer's mud-plane bench: lowers only the samples strictly inside its window, shows the samples as rays
// that go away after their few seconds, and lays one plane over the window, once.
TEST(MudTest, LowersItsWindowShowsTheSamplesAndLaysOnePlane)
{
    engine::Runtime runtime;
    engine::HeadlessRunner runner{0.5f};
    auto data = std::make_shared<engine::TerrainData>();
    data->setHeightmapResolution(33);
    data->setSize({64.0f, 20.0f, 64.0f});
    // 0.5 of 20 m is ground at 10 m, and 33 samples over 64 m lie 2 m apart.
    data->setHeights(0, 0, engine::Array2D<float>(33, 33, 0.5f));
    engine::GameObject* ground = engine::Terrain::createTerrainGameObject(data);
    auto* bench = ground->addComponent<MudTest>();
    bench->xStart = 4;
    bench->xEnd = 10;
    bench->yStart = 6;
    bench->yEnd = 9;
    // 0.1 of the 20 m height takes 2 m off, so 10 m becomes 8 m. The ends are left out: x 5 to 9
    // and z 7 to 8 sink.
    bench->amount = 0.1f;
    bench->LowerTerrain();
    for (const auto& [x, z, lowered] : {std::tuple{5, 7, true},
                                        {9, 8, true},
                                        {4, 7, false},
                                        {10, 7, false},
                                        {5, 6, false},
                                        {5, 9, false},
                                        {20, 20, false}}) {
        SCOPED_TRACE(testing::Message() << x << "," << z);
        EXPECT_NEAR(data->getHeight(x, z), lowered ? 8.0f : 10.0f, 1e-4f);
    }

    bench->ShowVerts();
    ASSERT_NE(engine::GameObject::find("MudTest Rays"), nullptr);
    EXPECT_EQ(engine::GameObject::find("MudTest Rays")->getComponent<engine::MeshFilter>()->mesh->vertices.size(),
              33u * 33u * 8u);
    runner.runSeconds(MudTest::kRaySeconds + 1.0f);
    EXPECT_EQ(engine::GameObject::find("MudTest Rays"), nullptr) << "the rays go after their seconds";

    bench->CreatePlane();
    engine::GameObject* plane = bench->plane.get();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->name(), "MudPlane");
    // The window's 6 x 3 steps widened by 2 make 8 and 5 samples of the 33.
    EXPECT_NEAR(bench->meshWidth, 8.0f / 33.0f * 64.0f, 1e-4f);
    EXPECT_NEAR(bench->meshHeight, 5.0f / 33.0f * 64.0f, 1e-4f);
    const engine::Vector3 at = plane->transform()->position();
    // The corner is one sample before the start, (3, 5), which was not lowered and still stands at
    // 10 m.
    EXPECT_NEAR(at.x, 3 * 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 5 * 2.0f, 1e-4f);
    EXPECT_NEAR(at.y, 10.0f - 0.1f, 1e-4f) << "on the terrain at the window's corner, a little below";
    bench->CreatePlane();
    EXPECT_EQ(bench->plane.get(), plane) << "made once";
}

} // namespace

/*
 * Runs terrain data through a data source into TerrainDrawing and checks the mesh and material it
 * keeps. The drawing holds its results between updates, so the tests edit the data, call update
 * and then look at what moved: a few vertex rows, the weight map, or the whole layout. An edit
 * does not show until update is called. Vertices are stored row by row along z, so sample (x, z)
 * of a 3 wide terrain is at z * 3 + x.
 */
#include "platform/render/TerrainDrawing.h"
#include "platform/render/TerrainDataSource.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 3 x 3 sample terrain of 20 x 10 x 40 m with two layers on a 2 x 2 weight map.
class TerrainDrawingTest : public ::testing::Test
{
protected:
    TerrainDrawingTest()
    {
        data->setHeightmapResolution(3);
        data->setSize({20, 10, 40});
        data->setTerrainLayers({std::make_shared<TerrainLayer>(), std::make_shared<TerrainLayer>()});
        data->setAlphamapResolution(2);
    }

    // Writes one sample as a 1 by 1 block, with the height given as a share of the terrain's 10 m.
    // The delayed form leaves the drawn mesh alone until syncHeightmap is called.
    void setHeight(int x, int z, float normalised, bool delayed = false)
    {
        Array2D<float> block(1, 1, normalised);
        if (delayed)
            data->setHeightsDelayLOD(x, z, block);
        else
            data->setHeights(x, z, block);
    }

    // Must stay above source, which is built from it, as members are initialised in this order.
    std::shared_ptr<TerrainData> data = std::make_shared<TerrainData>();
    TerrainDataSource source{data};
    TerrainDrawing drawing;
};

} // namespace

TEST_F(TerrainDrawingTest, BuildsOneVertexPerSampleScaledToTheTerrainSize)
{
    setHeight(2, 1, 0.5f);
    drawing.update(source, {});
    const Mesh& m = drawing.mesh();
    ASSERT_EQ(m.vertices.size(), 9u);
    // Four cells of two triangles with three indices each make 24.
    EXPECT_EQ(m.triangles.size(), 2u * 2 * 2 * 3);
    EXPECT_TRUE(m.isValid());
    // Sample (2, 1) lies at x 2 / 2 * 20 = 20 and z 1 / 2 * 40 = 20, and is raised to 0.5 * 10 =
    // 5.
    EXPECT_EQ(m.vertices[1 * 3 + 2], Vector3(20, 5, 20));
    // The bounds span the full 10 m of possible height although the highest sample is at 5, so
    // they hold for later height edits.
    EXPECT_EQ(m.bounds().size(), Vector3(20, 10, 40));
    // The raised sample tilts its neighbour's normal away from it.
    EXPECT_LT(m.normals[1 * 3 + 1].x, 0.0f);
    EXPECT_EQ(m.normals[0], Vector3::up());
}

TEST_F(TerrainDrawingTest, HeightEditsResendOnlyTheRowsAroundThem)
{
    drawing.update(source, {});
    const auto built = drawing.mesh().version();
    drawing.update(source, {});
    EXPECT_EQ(drawing.mesh().version(), built) << "nothing changed";

    setHeight(0, 0, 1.0f);
    drawing.update(source, {});
    const Mesh& m = drawing.mesh();
    EXPECT_EQ(m.vertices[0].y, 10.0f);
    std::size_t first = 0, end = 0;
    ASSERT_TRUE(m.changedVerticesSince(built, first, end));
    EXPECT_EQ(first, 0u);
    // The end is exclusive: two rows of three vertices. Row 1 did not move, but its normals depend
    // on the heights in row 0, so it has to be sent as well.
    EXPECT_EQ(end, 6u) << "row 0 and its neighbour row 1";

    // A deferred-detail write shows once the height map is synced.
    setHeight(2, 2, 0.8f, true);
    drawing.update(source, {});
    // Vertex 8 is sample (2, 2). It stays flat through this update and reaches 0.8 * 10 = 8 after
    // the sync.
    EXPECT_EQ(m.vertices[8].y, 0.0f);
    data->syncHeightmap();
    drawing.update(source, {});
    EXPECT_EQ(m.vertices[8].y, 8.0f);

    data->setHeightmapResolution(5);
    drawing.update(source, {});
    EXPECT_EQ(m.vertices.size(), 25u);
    EXPECT_FALSE(m.changedVerticesSince(built, first, end)) << "a new layout is a full re-send";
}

TEST_F(TerrainDrawingTest, LayerWeightsAndLooksReachTheMaterial)
{
    // Indexed by z, x and layer. The loop gives the x 0 column wholly to layer 0 and the x 1
    // column to layer 1, which appear as the red and green channels of the weight map.
    Array3D<float> weights(2, 2, 2);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
            weights(z, x, x == 1 ? 1 : 0) = 1.0f;
    data->setAlphamaps(0, 0, weights);
    auto rock = std::make_shared<Texture2D>(1, 1);
    drawing.update(source, {{Color(0, 1, 0), nullptr, 10.0f}, {Color(0.5f, 0.5f, 0.5f), rock, 5.0f}});
    const Material& m = drawing.material();
    EXPECT_EQ(m.shader, ShaderKind::Terrain);
    const auto map = m.getTexture("_Weights");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getPixel(0, 0), Color(1, 0, 0, 0));
    EXPECT_EQ(map->getPixel(1, 1), Color(0, 1, 0, 0));
    EXPECT_EQ(m.getColor("_Layer0Color"), Color(0, 1, 0));
    EXPECT_EQ(m.getTexture("_Layer1"), rock);
    // Tiling counts tiles across the terrain's width.
    EXPECT_FLOAT_EQ(m.getFloat("_Layer1Tiling"), 4.0f);

    weights(0, 0, 0) = 0.0f;
    weights(0, 0, 1) = 1.0f;
    data->setAlphamaps(0, 0, weights);
    // The map fetched earlier is read again below, so the update has to write into the same
    // texture and not swap in a new one.
    drawing.update(source, {});
    EXPECT_EQ(map->getPixel(0, 0), Color(0, 1, 0, 0)) << "weight edits show at the next update";

    const MeshDraw d = drawing.draw(Matrix4x4::identity());
    // The draw points at the drawing's own mesh, so the drawing must outlive any frame that uses
    // it.
    EXPECT_EQ(d.mesh, &drawing.mesh());
    EXPECT_FALSE(d.castShadows);
}

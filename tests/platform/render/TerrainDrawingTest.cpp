#include "platform/render/TerrainDrawing.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class GridSource : public TerrainSource
{
public:
    int resolution = 3;
    Vector3 terrainSize{20, 10, 40};
    std::vector<float> heights = std::vector<float>(9, 0.0f); // [z][x]
    std::uint64_t heightEdits = 1;
    std::uint64_t weightEdits = 1;
    int heightReads = 0;

    int heightmapResolution() const override { return resolution; }
    Vector3 size() const override { return terrainSize; }
    float normalizedHeight(int x, int z) const override
    {
        ++const_cast<GridSource*>(this)->heightReads;
        return heights[static_cast<std::size_t>(z) * resolution + x];
    }
    int alphamapResolution() const override { return 2; }
    int layerCount() const override { return 2; }
    // Layer 1 on the right column only.
    float layerWeight(int x, int, int layer) const override { return (x == 1) == (layer == 1) ? 1.0f : 0.0f; }
    std::uint64_t heightsVersion() const override { return heightEdits; }
    std::uint64_t weightsVersion() const override { return weightEdits; }
};

} // namespace

TEST(TerrainDrawing, BuildsOneVertexPerSampleScaledToTheTerrainSize)
{
    GridSource source;
    source.heights[1 * 3 + 2] = 0.5f; // x 2, z 1
    TerrainDrawing drawing;
    drawing.update(source, {});
    const Mesh& m = drawing.mesh();
    ASSERT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.triangles.size(), 2u * 2 * 2 * 3);
    EXPECT_TRUE(m.isValid());
    EXPECT_EQ(m.vertices[1 * 3 + 2], Vector3(20, 5, 20));
    EXPECT_EQ(m.bounds().size(), Vector3(20, 10, 40));
    // The raised sample tilts its neighbour's normal away from it.
    EXPECT_LT(m.normals[1 * 3 + 1].x, 0.0f);
    EXPECT_EQ(m.normals[0], Vector3::up());
}

TEST(TerrainDrawing, RebuildsOnlyAfterAnEdit)
{
    GridSource source;
    TerrainDrawing drawing;
    drawing.update(source, {});
    const auto version = drawing.mesh().version();
    const int reads = source.heightReads;
    drawing.update(source, {});
    EXPECT_EQ(drawing.mesh().version(), version);
    EXPECT_EQ(source.heightReads, reads);
    source.heights[0] = 1.0f;
    ++source.heightEdits;
    drawing.update(source, {});
    EXPECT_GT(drawing.mesh().version(), version);
    EXPECT_EQ(drawing.mesh().vertices[0].y, 10.0f);
}

TEST(TerrainDrawing, LayerWeightsAndLooksReachTheMaterial)
{
    GridSource source;
    TerrainDrawing drawing;
    auto rock = std::make_shared<Texture2D>(1, 1);
    drawing.update(source, {{Color(0, 1, 0), nullptr, 10.0f}, {Color(0.5f, 0.5f, 0.5f), rock, 5.0f}});
    const Material& m = drawing.material();
    EXPECT_EQ(m.shader, ShaderKind::Terrain);
    const auto weights = m.getTexture("_Weights");
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->getPixel(0, 0), Color(1, 0, 0, 0));
    EXPECT_EQ(weights->getPixel(1, 1), Color(0, 1, 0, 0));
    EXPECT_EQ(m.getColor("_Layer0Color"), Color(0, 1, 0));
    EXPECT_EQ(m.getTexture("_Layer1"), rock);
    // Tiling counts tiles across the terrain's width.
    EXPECT_FLOAT_EQ(m.getFloat("_Layer1Tiling"), 4.0f);
    const MeshDraw d = drawing.draw(Matrix4x4::identity());
    EXPECT_EQ(d.mesh, &drawing.mesh());
    EXPECT_FALSE(d.castShadows);
}

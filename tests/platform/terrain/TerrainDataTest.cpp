/*
 * Checks that terrain data turns stored samples into metres, guards its input, and keeps weights
 * and trees in step with their layers and prototypes. Samples are fractions of the map height, so
 * on the map of smallTerrain getHeight returns the stored value times 10. Blocks are indexed row
 * first, [z][x], while the calls take x before z. Refused or trimmed input is observed through
 * LogCapture, created ahead of the calls whose messages it counts, and the data is read again to
 * see what survived.
 */
#include "platform/terrain/TerrainData.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 5 x 5 map 40 m wide and 10 m high.
TerrainData smallTerrain()
{
    TerrainData data;
    // Five samples span four gaps, so 40 m of width puts neighbouring samples 10 m apart.
    data.setHeightmapResolution(5);
    data.setSize({40.0f, 10.0f, 40.0f});
    return data;
}

} // namespace

TEST(TerrainDataTest, BlocksAreReadAndWrittenRowsOfZThenX)
{
    TerrainData data = smallTerrain();
    Array2D<float> block(2, 3);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x)
            block[z][x] = 0.1f * static_cast<float>(z * 3 + x);
    // The block's corner goes to x 1, z 2, so block[0][2], worth 0.2, lands on sample (3, 2) and
    // reads as 2 m.
    data.setHeights(1, 2, block);
    EXPECT_FLOAT_EQ(data.getHeight(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(data.getHeight(3, 2), 0.2f * 10.0f) << "x moves along a row";
    EXPECT_FLOAT_EQ(data.getHeight(1, 3), 0.3f * 10.0f) << "z picks the row";
    const Array2D<float> back = data.getHeights(1, 2, 3, 2);
    ASSERT_EQ(back.rows(), 2);
    ASSERT_EQ(back.columns(), 3);
    EXPECT_EQ(back.values(), block.values());
    EXPECT_EQ(data.heightmapScale(), Vector3(10.0f, 10.0f, 10.0f));
}

TEST(TerrainDataTest, HeightsAreClampedAndWritesStayInsideTheMap)
{
    TerrainData data = smallTerrain();
    Array2D<float> block(2, 2);
    block[0][0] = -0.5f;
    block[0][1] = 1.5f;
    block[1][0] = std::numeric_limits<float>::quiet_NaN();
    block[1][1] = 0.5f;
    LogCapture log;
    // Half of this block lies past the +x edge.
    data.setHeights(4, 0, block);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_FLOAT_EQ(data.getHeight(4, 0), 0.0f);
    EXPECT_FLOAT_EQ(data.getHeight(4, 1), 0.0f) << "not a number reads as the bottom";
    data.setHeights(0, 0, block);
    EXPECT_FLOAT_EQ(data.getHeight(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(data.getHeight(1, 0), 10.0f);
    EXPECT_FLOAT_EQ(data.getHeight(1, 1), 5.0f);
    // Columns 3 to 5 are asked for but the last is 4. A write is trimmed to the map with a
    // warning, whereas a read yields an empty array and an error.
    EXPECT_EQ(data.getHeights(3, 3, 3, 3).rows(), 0) << "a read past the edge is refused";
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST(TerrainDataTest, DeferredWritesReadBackAtOnceAndWaitForTheirApply)
{
    TerrainData data = smallTerrain();
    const std::uint64_t version = data.heightsVersion();
    // The new height, 0.25 * 10 m = 2.5 m, is readable at once, while the pending flag stays up
    // until syncHeightmap.
    data.setHeightsDelayLOD(2, 2, Array2D<float>(1, 1, 0.25f));
    EXPECT_FLOAT_EQ(data.getHeight(2, 2), 2.5f);
    EXPECT_GT(data.heightsVersion(), version);
    EXPECT_TRUE(data.heightmapSyncPending());
    data.syncHeightmap();
    EXPECT_FALSE(data.heightmapSyncPending());
}

TEST(TerrainDataTest, InterpolatedHeightNormalAndSteepnessOfASlope)
{
    TerrainData data = smallTerrain();
    // Rising 10 m over the 40 m along x: a slope of atan(1/4).
    Array2D<float> ramp(5, 5);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x)
            ramp[z][x] = 0.25f * static_cast<float>(x);
    data.setHeights(0, 0, ramp);
    EXPECT_NEAR(data.getInterpolatedHeight(0.5f, 0.3f), 5.0f, 1e-4f);
    // Positions are fractions of the map: 0.125 of four gaps is half way between samples 0 and 1,
    // so the height is 0.125 * 10 m.
    EXPECT_NEAR(data.getInterpolatedHeight(0.125f, 0.9f), 1.25f, 1e-4f);
    EXPECT_NEAR(data.getInterpolatedHeight(2.0f, 0.5f), 10.0f, 1e-4f) << "held at the edge";
    const Vector3 n = data.getInterpolatedNormal(0.5f, 0.5f);
    // The height gains 0.25 m per metre of x, so the normal is (-0.25, 1, 0) divided by its
    // length, sqrt(1 + 0.0625).
    EXPECT_NEAR(n.x, -0.25f / std::sqrt(1.0625f), 1e-4f);
    EXPECT_NEAR(n.z, 0.0f, 1e-5f);
    EXPECT_NEAR(data.getSteepness(0.5f, 0.5f), std::atan(0.25f) * 180.0f / 3.14159265f, 1e-3f);
}

TEST(TerrainDataTest, WeightMapsFollowTheirLayers)
{
    TerrainData data;
    auto layer = [](const std::string& name) {
        auto l = std::make_shared<TerrainLayer>();
        l->name = name;
        l->diffuseTexture = name + "Texture";
        return l;
    };
    auto grass = layer("Grass");
    auto mud = layer("Mud");
    data.setTerrainLayers({grass, mud});
    data.setAlphamapResolution(8);
    EXPECT_EQ(data.alphamapLayers(), 2);
    EXPECT_EQ(data.getAlphamaps(3, 3, 1, 1)(0, 0, 0), 1.0f) << "the first layer everywhere at first";

    Array3D<float> patch(1, 2, 2);
    // Column 0 stays unassigned and must read back as 0 in layer 0, which held 1 before, so
    // weights are stored as given and not filled up to a sum of 1.
    patch(0, 1, 0) = 0.25f;
    patch(0, 1, 1) = 0.75f;
    const std::uint64_t version = data.weightsVersion();
    data.setAlphamaps(6, 2, patch);
    EXPECT_GT(data.weightsVersion(), version);
    Array3D<float> back = data.getAlphamaps(6, 2, 2, 1);
    EXPECT_EQ(back(0, 1, 1), 0.75f) << "[z][x][layer]";
    EXPECT_EQ(back(0, 0, 0), 0.0f);

    LogCapture log;
    data.setAlphamaps(0, 0, Array3D<float>(1, 1, 3));
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "a block of another layer count";

    // Replacing the layers keeps the weights of the layers that stay by index.
    auto snow = layer("Snow");
    // Snow takes index 1 and with it the 0.75 painted as mud, while mud moves to index 2 and
    // starts from 0. The read at x 7 is column 1 of the patch written at x 6.
    data.setTerrainLayers({grass, snow, mud});
    ASSERT_EQ(data.alphamapLayers(), 3);
    EXPECT_EQ(data.terrainLayers()[1], snow);
    back = data.getAlphamaps(7, 2, 1, 1);
    EXPECT_EQ(back(0, 0, 1), 0.75f);
    EXPECT_EQ(back(0, 0, 2), 0.0f);
}

TEST(TerrainDataTest, TreesMustNameAPrototype)
{
    TerrainData data;
    data.setTreePrototypes({TreePrototype{}, TreePrototype{}});
    TreeInstance oak;
    oak.position = {0.5f, 0.0f, 0.25f};
    oak.prototypeIndex = 1;
    data.setTreeInstances({oak, oak});
    EXPECT_EQ(data.treeInstanceCount(), 2);
    TreeInstance wrong = oak;
    // Two prototypes allow the indices 0 and 1, so 2 is the first one out of range. The refused
    // list leaves the two oaks in place.
    wrong.prototypeIndex = 2;
    LogCapture log;
    data.setTreeInstances({wrong});
    data.setTreeInstance(0, wrong);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_EQ(data.treeInstanceCount(), 2);
    EXPECT_EQ(data.getTreeInstance(0).prototypeIndex, 1);
}

TEST(TerrainDataTest, ResolutionAndSizeRefuseWhatCannotBeBuilt)
{
    TerrainData data = smallTerrain();
    LogCapture log;
    data.setHeightmapResolution(1);
    data.setHeightmapResolution(5000);
    data.setSize({0.0f, 10.0f, 10.0f});
    data.setSize({10.0f, std::numeric_limits<float>::infinity(), 10.0f});
    EXPECT_EQ(log.count(LogLevel::Error), 4);
    EXPECT_EQ(data.heightmapResolution(), 5);
    EXPECT_EQ(data.size(), Vector3(40.0f, 10.0f, 40.0f));
}

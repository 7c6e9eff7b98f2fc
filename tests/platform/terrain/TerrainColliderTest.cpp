#include "platform/terrain/TerrainCollider.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A runtime terrain 64 m wide and 20 m high at (-32, 5, -32), one physics step per frame.
class TerrainColliderTest : public ::testing::Test
{
protected:
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    std::shared_ptr<TerrainData> data = std::make_shared<TerrainData>();
    GameObject* ground = nullptr;

    void SetUp() override
    {
        data->setHeightmapResolution(65);
        data->setSize({64.0f, 20.0f, 64.0f});
        // A gentle ramp along x: 0 at the -x edge, 0.25 (5 m) at the +x edge.
        Array2D<float> heights(65, 65);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x)
                heights[z][x] = 0.25f * static_cast<float>(x) / 64.0f;
        data->setHeights(0, 0, heights);
        ground = Terrain::createTerrainGameObject(data);
        ground->transform()->setPosition({-32.0f, 5.0f, -32.0f});
    }

    Terrain* terrain() const { return ground->getComponent<Terrain>(); }

    float groundHeightAt(float x, float z) const
    {
        RaycastHit hit;
        EXPECT_TRUE(Physics::raycast({x, 100.0f, z}, Vector3::down(), hit));
        return hit.point.y;
    }
};

} // namespace

TEST_F(TerrainColliderTest, RaysLandOnTheSameSurfaceTheTerrainSamples)
{
    const float xs[] = {-31.0f, -10.3f, 0.0f, 7.7f, 30.5f};
    for (float x : xs) {
        const float expected = 5.0f + terrain()->sampleHeight({x, 0.0f, 3.3f});
        EXPECT_NEAR(expected, 5.0f + 5.0f * (x + 32.0f) / 64.0f, 1e-3f);
        EXPECT_NEAR(groundHeightAt(x, 3.3f), expected, 1e-3f) << x;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.0f, 100.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), ground->getComponent<TerrainCollider>());
    EXPECT_NEAR(hit.normal.x, -5.0f / 64.0f, 2e-3f);
    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::up(), hit)) << "from under the ground";
    EXPECT_TRUE(Physics::sphereCast({0.0f, 20.0f, 0.0f}, 1.0f, Vector3::down(), hit, 50.0f));
    EXPECT_NEAR(hit.distance, 20.0f - 7.5f - 1.0f / (64.0f / std::sqrt(64.0f * 64.0f + 25.0f)), 0.02f);
}

TEST_F(TerrainColliderTest, ABoxFallsAndRestsOnTheTerrain)
{
    // Flatten the middle so the box rests level.
    data->setHeights(24, 24, Array2D<float>(17, 17, 0.1f));
    GameObject* crate = GameObject::create("Crate");
    crate->transform()->setPosition({0.0f, 12.0f, 0.0f});
    crate->addComponent<BoxCollider>()->setSize({1.0f, 1.0f, 1.0f});
    crate->addComponent<RigidBody>()->setMass(50.0f);
    runner.runFrames(150);
    EXPECT_NEAR(crate->transform()->position().y, 5.0f + 2.0f + 0.5f, 0.02f);
}

TEST_F(TerrainColliderTest, AHeightWriteIsFeltByTheNextQueryAndWakesBodiesOnIt)
{
    // A level 9 x 9 sample patch 1 m high around (-20, 0), with a crate asleep on it.
    data->setHeights(8, 28, Array2D<float>(9, 9, 0.05f));
    GameObject* crate = GameObject::create("Crate");
    crate->transform()->setPosition({-20.0f, 8.0f, 0.0f});
    crate->addComponent<BoxCollider>()->setSize({1.0f, 1.0f, 1.0f});
    auto* rb = crate->addComponent<RigidBody>();
    runner.runFrames(300);
    ASSERT_TRUE(rb->isSleeping());
    const float restingY = crate->transform()->position().y;

    EXPECT_NEAR(restingY, 6.5f, 0.02f);

    data->setHeightsDelayLOD(8, 28, Array2D<float>(9, 9, 0.06f));
    EXPECT_NEAR(groundHeightAt(-17.0f, 3.0f), 6.2f, 1e-3f);
    EXPECT_NEAR(terrain()->sampleHeight({-20.0f, 0.0f, 0.0f}), 1.2f, 1e-3f);
    runner.runFrames(60);
    EXPECT_NEAR(crate->transform()->position().y, 6.7f, 0.02f) << "woken and pushed up by the new ground";
}

TEST_F(TerrainColliderTest, ARuntimeTerrainsColliderCanBeSwitchedOffAndOn)
{
    auto* collider = ground->getComponent<TerrainCollider>();
    EXPECT_EQ(Terrain::activeTerrain(), terrain());
    RaycastHit hit;
    collider->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0.0f, 100.0f, 0.0f}, Vector3::down(), hit));
    collider->setEnabled(true);
    ASSERT_TRUE(Physics::raycast({0.0f, 100.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), collider);

    // A new resolution rebuilds the heightfield from the new samples.
    data->setHeightmapResolution(33);
    EXPECT_NEAR(groundHeightAt(0.0f, 0.0f), 5.0f, 1e-3f);
}

TEST_F(TerrainColliderTest, NeighboursAndTheActiveTerrains)
{
    GameObject* east = Terrain::createTerrainGameObject(std::make_shared<TerrainData>(*data));
    east->transform()->setPosition({32.0f, 5.0f, -32.0f});
    Terrain* eastTerrain = east->getComponent<Terrain>();
    terrain()->setNeighbors(nullptr, nullptr, eastTerrain, nullptr);
    eastTerrain->setNeighbors(terrain(), nullptr, nullptr, nullptr);
    EXPECT_EQ(terrain()->rightNeighbor(), eastTerrain);
    EXPECT_EQ(eastTerrain->leftNeighbor(), terrain());
    EXPECT_EQ(Terrain::activeTerrains().size(), 2u);
    GameObject::destroyImmediate(east);
    EXPECT_EQ(terrain()->rightNeighbor(), nullptr);
    EXPECT_EQ(Terrain::activeTerrains().size(), 1u);
}

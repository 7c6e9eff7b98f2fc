/*
 * Checks that physics meets the same ground that a terrain's height samples describe. The fixture
 * builds a ramp in shared TerrainData and puts it in a runtime's world; tests then change heights
 * through that data and look at the result with rays, a sphere cast or falling crates moved on by
 * frames. One test compares the engine's rays with Bullet's own ray test, and others cover
 * neighbours, switching the collider off and on, and two runtimes side by side.
 */
#include "platform/terrain/TerrainCollider.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>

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
        // 65 samples over 64 m put one sample on each metre, so with the corner at -32, sample i
        // lies at world coordinate i - 32.
        data->setHeightmapResolution(65);
        data->setSize({64.0f, 20.0f, 64.0f});
        // A gentle ramp along x: 0 at the -x edge, 0.25 (5 m) at the +x edge.
        Array2D<float> heights(65, 65);
        // The first index is z and the second x. Heights are fractions of the 20 m vertical size,
        // so 0.25 means 5 m.
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x)
                heights[z][x] = 0.25f * static_cast<float>(x) / 64.0f;
        data->setHeights(0, 0, heights);
        ground = Terrain::createTerrainGameObject(data);
        ground->transform()->setPosition({-32.0f, 5.0f, -32.0f});
    }

    Terrain* terrain() const { return ground->getComponent<Terrain>(); }

    // Returns the world height, with the terrain's 5 m base included. It uses EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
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
        // sampleHeight() leaves out the terrain's own position, so the 5 m base is added here.
        const float expected = 5.0f + terrain()->sampleHeight({x, 0.0f, 3.3f});
        // At x = 0 this gives 5 + 5 * 32 / 64 = 7.5.
        EXPECT_NEAR(expected, 5.0f + 5.0f * (x + 32.0f) / 64.0f, 1e-3f);
        EXPECT_NEAR(groundHeightAt(x, 3.3f), expected, 1e-3f) << x;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.0f, 100.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), ground->getComponent<TerrainCollider>());
    // The ground rises 5 m over 64 m, so the normal leans towards -x. Normalising changes -0.0781
    // to about -0.0779, well within the tolerance.
    EXPECT_NEAR(hit.normal.x, -5.0f / 64.0f, 2e-3f);
    EXPECT_FALSE(Physics::raycast({0.0f, 0.0f, 0.0f}, Vector3::up(), hit)) << "from under the ground";
    EXPECT_TRUE(Physics::sphereCast({0.0f, 20.0f, 0.0f}, 1.0f, Vector3::down(), hit, 50.0f));
    // A sphere of radius 1 touches a slope while its centre is still 1 / cos(angle), about 1.003
    // m, above the surface straight below it. From 20 m down to ground at 7.5 m that leaves about
    // 11.497 m.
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
    // The flattened samples are 0.1 * 20 = 2 m above the 5 m base, and the centre of the box rests
    // half its height, 0.5 m, above them.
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
    // Six seconds of simulated time, enough for the crate to land, settle and fall asleep.
    runner.runFrames(300);
    ASSERT_TRUE(rb->isSleeping());
    const float restingY = crate->transform()->position().y;

    // Base 5 m, patch 0.05 * 20 = 1 m, half the crate 0.5 m.
    EXPECT_NEAR(restingY, 6.5f, 0.02f);

    data->setHeightsDelayLOD(8, 28, Array2D<float>(9, 9, 0.06f));
    // No frame has run since the write, so the query itself must see the new height, 5 + 0.06 * 20
    // = 6.2. The point is on the patch but clear of the crate, which the ray would hit first.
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
    // The new grid starts at height zero instead of resampling the ramp, so the ground drops from
    // 7.5 m to the terrain's own 5 m.
    EXPECT_NEAR(groundHeightAt(0.0f, 0.0f), 5.0f, 1e-3f);
}

TEST_F(TerrainColliderTest, NeighboursAndTheActiveTerrains)
{
    // Copies the data, so the two terrains do not share one TerrainData object.
    GameObject* east = Terrain::createTerrainGameObject(std::make_shared<TerrainData>(*data));
    // -32 + 64 = 32, so the second terrain starts exactly where the first one ends.
    east->transform()->setPosition({32.0f, 5.0f, -32.0f});
    Terrain* eastTerrain = east->getComponent<Terrain>();
    terrain()->setNeighbors(nullptr, nullptr, eastTerrain, nullptr);
    eastTerrain->setNeighbors(terrain(), nullptr, nullptr, nullptr);
    EXPECT_EQ(terrain()->rightNeighbor(), eastTerrain);
    EXPECT_EQ(eastTerrain->leftNeighbor(), terrain());
    EXPECT_EQ(Terrain::activeTerrains().size(), 2u);
    GameObject::destroyImmediate(east);
    // Destroying a terrain must also clear the links to it, or the neighbour would keep a dangling
    // pointer.
    EXPECT_EQ(terrain()->rightNeighbor(), nullptr);
    EXPECT_EQ(Terrain::activeTerrains().size(), 1u);
}

TEST_F(TerrainColliderTest, RaysMeetingOnlyTheTerrainHitExactlyWhatTheWorldsRayTestHits)
{
    // Bumps of a few metres, so rays cross cell edges and slopes of every sign.
    Array2D<float> heights(65, 65);
    // The fractions stay between 0.1 and 0.3, which is 2 to 6 m above the base.
    for (int z = 0; z < 65; ++z)
        for (int x = 0; x < 65; ++x)
            heights[z][x] =
                0.2f + 0.1f * std::sin(static_cast<float>(x) * 0.7f) * std::cos(static_cast<float>(z) * 0.5f);
    data->setHeights(0, 0, heights);
    // A crate on the terrain: rays whose box meets it go through the world's ray test.
    GameObject* crate = GameObject::create("Crate");
    crate->transform()->setPosition({3.0f, 9.0f, 3.0f});
    crate->addComponent<BoxCollider>()->setSize({2.0f, 2.0f, 2.0f});
    btCollisionWorld& world = Runtime::current().state<PhysicsWorld>().bullet();

    const Vector3 directions[] = {Vector3::down(), Vector3(0.3f, -1.0f, 0.1f), Vector3(-1.0f, -0.4f, 0.7f)};
    int hits = 0;
    // The steps are not whole metres, so the origins fall at varying places within the 1 m cells.
    for (float x = -20.0f; x <= 20.0f; x += 1.37f)
        for (float z = -20.0f; z <= 20.0f; z += 1.91f)
            for (const Vector3& direction : directions)
                for (const float reach : {0.7f, 1.5f, 6.0f}) {
                    // Starting half a metre above the ground, with reaches from 0.7 to 6 m, gives
                    // both hits and misses to compare.
                    const Vector3 origin{x, 5.0f + terrain()->sampleHeight({x, 0.0f, z}) + 0.5f, z};
                    RaycastHit hit;
                    const bool found = Physics::raycast(origin, direction, hit, reach);
                    // Two of the directions are not unit length. The reach is measured in metres,
                    // so the end point for Bullet is built from the normalised direction.
                    const Vector3 unit = direction.normalized();
                    const btVector3 from(origin.x, origin.y, origin.z);
                    const Vector3 end = origin + unit * reach;
                    const btVector3 to(end.x, end.y, end.z);
                    btCollisionWorld::ClosestRayResultCallback expected(from, to);
                    // Filtering back faces makes the reference ray ignore triangles met from
                    // behind, as a ray from under the ground does in the engine.
                    expected.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                                       btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
                    world.rayTest(from, to, expected);
                    ASSERT_EQ(found, expected.hasHit()) << x << " " << z << " " << reach;
                    if (!found)
                        continue;
                    ++hits;
                    const btVector3 normal = expected.m_hitNormalWorld.normalized();
                    // Bullet reports the hit as a fraction of the ray, so 0.25 at a reach of 6 m
                    // is 1.5 m. The comparison is exact on purpose: both paths must give the same
                    // float.
                    EXPECT_EQ(hit.distance, expected.m_closestHitFraction * reach) << x << " " << z << " " << reach;
                    // On an edge two triangles are met at once, and either may be the one named.
                    const float cellX = hit.point.x + 32.0f - std::floor(hit.point.x + 32.0f);
                    // Adding 32 and dropping the whole metres gives the place within a cell:
                    // -20.25 becomes 11.75, then 0.75.
                    const float cellZ = hit.point.z + 32.0f - std::floor(hit.point.z + 32.0f);
                    // Both diagonals are excluded, so the check does not depend on which way a
                    // cell is split into triangles.
                    const bool onEdge = std::fabs(cellX + cellZ - 1.0f) < 1e-4f || std::fabs(cellX - cellZ) < 1e-4f ||
                                        std::fmin(cellX, 1.0f - cellX) < 1e-4f ||
                                        std::fmin(cellZ, 1.0f - cellZ) < 1e-4f;
                    if (!onEdge) {
                        EXPECT_EQ(hit.normal.x, normal.x()) << x << " " << z << " " << reach;
                        EXPECT_EQ(hit.normal.y, normal.y());
                        EXPECT_EQ(hit.normal.z, normal.z());
                    }
                }
    // Guards against a pass in which hardly any ray hit and the comparisons above were skipped.
    EXPECT_GT(hits, 300);
}

// A second game in the process has its own ground: neither its active terrain nor its rays see the first game's.
TEST_F(TerrainColliderTest, ASecondGameHasNoneOfTheFirstGamesTerrain)
{
    {
        // Creating a second runtime makes it the current one, so the static calls below refer to
        // its empty world.
        Runtime other;
        EXPECT_EQ(Terrain::activeTerrain(), nullptr);
        EXPECT_FALSE(Physics::raycast({0.0f, 100.0f, 0.0f}, Vector3::down(), 200.0f));
        {
            // Makes the first runtime current again until the end of this block.
            const Runtime::Scope first(runtime);
            EXPECT_EQ(Terrain::activeTerrain(), terrain());
        }
    }
    // With the second runtime destroyed, the first is current once more and its ground is intact:
    // 5 + 2.5 = 7.5 m in the middle.
    EXPECT_EQ(Terrain::activeTerrain(), terrain());
    EXPECT_NEAR(groundHeightAt(0.0f, 0.0f), 7.5f, 0.01f);
}

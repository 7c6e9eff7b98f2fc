/*
 * Checks path finding over a mesh built from the scene: terrain to walk on, with fixed colliders
 * and given boxes cut out. A test places its obstacles, calls NavMesh::build() and then asks
 * calculatePath() for the corners between two points, so anything added later needs another build.
 * The two helpers judge the corners, by their total length and by whether a leg crosses a box.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// A level 100 m square of ground with its corner at the origin.
class NavMeshTest : public ::testing::Test
{
protected:
    // 101 samples along 100 m give one height per metre, and no heights are set, so the ground
    // stays level. The runtime is already built here, because members come before the constructor
    // body.
    NavMeshTest()
    {
        auto data = std::make_shared<TerrainData>();
        data->setHeightmapResolution(101);
        data->setSize({100.0f, 10.0f, 100.0f});
        Terrain::createTerrainGameObject(data);
    }

    static float length(const NavMeshPath& path)
    {
        // Paths with no corner or just one have no leg and measure 0.
        float metres = 0.0f;
        for (size_t i = 1; i < path.corners.size(); ++i)
            metres += Vector3::distance(path.corners[i - 1], path.corners[i]);
        return metres;
    }
    // Whether a straight leg of the path passes through the box in plan (sampled every 10 cm).
    static bool crosses(const NavMeshPath& path, const Bounds& box)
    {
        // The step is a share of the leg, so the spacing grows with it: 10 cm on a 50 m leg, 18 cm
        // on 90 m.
        for (size_t i = 1; i < path.corners.size(); ++i)
            for (float t = 0.0f; t <= 1.0f; t += 0.002f) {
                const Vector3 p = Vector3::lerp(path.corners[i - 1], path.corners[i], t);
                // Height is ignored, and running exactly along an edge does not count as crossing.
                if (p.x > box.min().x && p.x < box.max().x && p.z > box.min().z && p.z < box.max().z)
                    return true;
            }
        return false;
    }

    Runtime runtime;
    const Vector3 south{50.0f, 0.0f, 5.0f};
    const Vector3 north{50.0f, 0.0f, 95.0f};
};

} // namespace

TEST_F(NavMeshTest, OpenGroundGivesTheStraightLine)
{
    ASSERT_TRUE(NavMesh::build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(south, north, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(length(path), 90.0f, 0.5f);
}

TEST_F(NavMeshTest, APathGoesAroundALakeNotAcrossIt)
{
    // The lake lies across the straight line at x 50 and leaves 30 m of ground on either side.
    const Bounds lake = Bounds::fromMinMax({30.0f, -1.0f, 20.0f}, {70.0f, 2.0f, 80.0f});
    ASSERT_TRUE(NavMesh::build({}, {lake}));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(south, north, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(path.corners.size(), 2u);
    EXPECT_FALSE(crosses(path, lake));
    // Round one side: up to a corner at x 30 or 70 and back, about 2 x 25 m across and 60 m along.
    EXPECT_GT(length(path), 100.0f);
    EXPECT_NEAR(path.corners.back().z, north.z, 0.5f);
}

TEST_F(NavMeshTest, FixedWallsBlockButAWallOnABodyDoesNot)
{
    auto wall = [](bool onBody) {
        GameObject* w = GameObject::create("Wall");
        // 80 m wide around x 40, the wall reaches from x 0 to 80, so the only way past is the last
        // 20 m.
        w->transform()->setPosition({40.0f, 1.5f, 50.0f});
        w->addComponent<BoxCollider>()->setSize({80.0f, 3.0f, 1.0f});
        if (onBody)
            w->addComponent<RigidBody>();
        return w;
    };
    const Bounds span = Bounds::fromMinMax({0.0f, 0.0f, 49.5f}, {80.0f, 3.0f, 50.5f});

    GameObject* moving = wall(true);
    ASSERT_TRUE(NavMesh::build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(south, north, path));
    EXPECT_EQ(path.corners.size(), 2u);
    // Removed at once, so that the next build sees only the fixed wall.
    GameObject::destroyImmediate(moving);

    wall(false);
    ASSERT_TRUE(NavMesh::build());
    ASSERT_TRUE(NavMesh::calculatePath(south, north, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(crosses(path, span));
    bool roundTheEnd = false;
    for (const Vector3& c : path.corners)
        roundTheEnd = roundTheEnd || c.x > 80.0f;
    EXPECT_TRUE(roundTheEnd);
}

TEST_F(NavMeshTest, UnreachableEndsGiveAPartialPathAndOffMeshPointsNone)
{
    NavMeshPath path;
    // Other tests in the same process may have built a mesh; none of it may remain once this
    // test's runtime has started.
    EXPECT_FALSE(NavMesh::calculatePath(south, north, path)) << "no mesh built yet";
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    // The box sticks out 5 m past the ground on both sides, so no way round is left.
    const Bounds river = Bounds::fromMinMax({-5.0f, -1.0f, 45.0f}, {105.0f, 2.0f, 55.0f});
    ASSERT_TRUE(NavMesh::build({}, {river}));
    // A partial path still returns true; a caller who must arrive has to look at the status.
    ASSERT_TRUE(NavMesh::calculatePath(south, north, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The path stops on the near bank at z 45, with 1 cm allowed for rounding.
    EXPECT_LE(path.corners.back().z, 45.0f + 0.01f);

    EXPECT_FALSE(NavMesh::calculatePath(south, {500.0f, 0.0f, 500.0f}, path));
    // The corners of the previous answer are cleared, so a failed call leaves no old route to
    // follow.
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshEmpty, NothingToWalkOnIsRefused)
{
    // No fixture here, since that would lay out the ground.
    Runtime runtime;
    EXPECT_FALSE(NavMesh::build());
    EXPECT_FALSE(NavMesh::built());
}

/*
 * Checks that a sphere above a floor paints the triangle beneath it, and that the painting stays
 * on the floor's own copy of the mesh. The floor is a plane of two triangles whose mesh is also
 * held outside as shared, so a write to the original would show. A second sphere hangs over a box
 * to prove that a hit on something else leaves the floor alone.
 */
#include "scenes/VertexColorTest.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(VertexColorTestTest, TheTriangleUnderASphereReddensToFullOnlyOnItsOwnMesh)
{
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    const auto shared = PrimitiveMeshes::plane(10.0f, 10.0f, 1);
    GameObject* floor = GameObject::create("Floor");
    floor->addComponent<MeshFilter>()->mesh = shared;
    // The collider gets the same triangles as the drawn mesh, so a triangle hit on one names the
    // same corners on the other.
    floor->addComponent<MeshCollider>()->setMesh(shared->vertices, shared->triangles);
    auto* painter = floor->addComponent<VertexColorTest>();
    // Starts with no red and full blue, so red can be followed from 0 to 1 while blue must stay as
    // it is.
    painter->colorToSet = Color(0.0f, 0.0f, 1.0f, 1.0f);
    GameObject* ball = GameObject::create("Ball");
    ball->transform()->setPosition({2.0f, 3.0f, 2.0f});
    painter->spheres.emplace_back(ball->transform());
    // Another sphere over a box standing on the floor: its hits are the box's, not the floor's.
    GameObject* box = GameObject::create("Box");
    box->transform()->setPosition({-2.0f, 0.5f, -2.0f});
    box->addComponent<BoxCollider>()->setSize({1.0f, 1.0f, 1.0f});
    GameObject* overBox = GameObject::create("OverBox");
    overBox->transform()->setPosition({-2.0f, 3.0f, -2.0f});
    painter->spheres.emplace_back(overBox->transform());

    runner.runFrames(1);
    ASSERT_NE(painter->mesh, nullptr);
    EXPECT_NE(painter->mesh, shared) << "the painter paints a copy of its own";
    EXPECT_TRUE(shared->colors.empty());
    // More frames than the ten hits that saturate a corner, so red must also stop at exactly 1.
    runner.runFrames(12);
    const std::vector<Color>& colours = painter->mesh->colors;
    ASSERT_EQ(colours.size(), shared->vertices.size());
    int red = 0, untouched = 0;
    for (const Color& c : colours) {
        EXPECT_EQ(c.b, 1.0f);
        // A corner left partly red counts in neither total, so the sums below would miss it and
        // fail.
        red += c.r == 1.0f;
        untouched += c.r == 0.0f;
    }
    // One triangle of the two: three corners saturated after ten hits, the fourth corner untouched.
    EXPECT_EQ(red, 3);
    EXPECT_EQ(untouched, 1);
}

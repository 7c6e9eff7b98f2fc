/*
 * Builds a small scene of three cubes in two materials under one moved and turned root, merges it,
 * and compares what a camera would draw before and after. Draws are collected from the live scene
 * and turned into sorted world points, so the picture can be compared although the merge changes
 * which mesh and matrix each vertex comes from. MeshCombiner strips the parts of their renderers
 * and hangs the result under the root, while StaticBatch switches the source renderers off and
 * leaves its result where it was built. The picture from before must be captured first, since both
 * calls change the scene that is collected.
 */
#include "platform/render/MeshCombiner.h"
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/StaticBatch.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// A root with three parts: two in one material, one in another, and a collider on one of them.
class Combining : public ::testing::Test
{
protected:
    Combining()
    {
        Device::setScreenSize(200, 100);
        GameObject* eye = GameObject::create("Main Camera");
        eye->setTag(Camera::mainCameraTag);
        camera = eye->addComponent<Camera>();
        eye->transform()->setPosition({0, 0, -20});

        root = GameObject::create("Body");
        root->transform()->setPosition({10, 0, 0});
        root->transform()->setEulerAngles({0, 90, 0});
        left = part("Left", {-1, 0, 0}, red);
        right = part("Right", {1, 0, 0}, red);
        roof = part("Roof", {0, 1, 0}, blue);
        left->addComponent<BoxCollider>();
    }

    GameObject* part(const char* name, const Vector3& local, std::shared_ptr<Material> material)
    {
        // The parent is given at creation, so the local position set next is measured from the
        // root, which already stands at x 10 and is turned by 90 degrees. A merge that ignored
        // either the part's or the root's transform would move the drawn points.
        GameObject* o = GameObject::create(name, root->transform());
        o->transform()->setLocalPosition(local);
        o->addComponent<MeshFilter>()->mesh = cube;
        o->addComponent<MeshRenderer>(material);
        return o;
    }

    std::vector<MeshDraw> draws()
    {
        // The frame dies here, but its draws refer to meshes through pointers, so use the returned
        // list before anything changes or destroys those meshes.
        RenderFrame frame;
        collector.collect(*camera, frame);
        return frame.meshes;
    }

    // World positions of every vertex drawn, sorted, to compare before and after a merge.
    static std::vector<Vector3> drawnPoints(const std::vector<MeshDraw>& drawn)
    {
        std::vector<Vector3> points;
        for (const MeshDraw& d : drawn)
            for (const Vector3& v : d.mesh->vertices)
                points.push_back(d.model.multiplyPoint3x4(v));
        // A merge groups vertices by material, so draw order differs before and after. Sorting by
        // x, then y, then z puts both lists in one order that can be compared index by index.
        std::sort(points.begin(), points.end(), [](const Vector3& a, const Vector3& b) {
            return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
        });
        return points;
    }

    // Declared first so that it exists before the constructor body creates any GameObject and is
    // destroyed after the other members.
    Runtime runtime;
    Camera* camera = nullptr;
    SceneCollector collector;
    std::shared_ptr<Mesh> cube = PrimitiveMeshes::cube();
    std::shared_ptr<Material> red = std::make_shared<Material>("Red");
    std::shared_ptr<Material> blue = std::make_shared<Material>("Blue");
    GameObject* root = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* roof = nullptr;
};

void expectSamePoints(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    // A size mismatch leaves this helper at once, which keeps the loop from reading past the end
    // of b. The calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_LT((a[i] - b[i]).magnitude(), 1e-4f) << i;
}

TEST_F(Combining, MergesOneMeshPerMaterialThatFollowsTheRootAndKeepsColliders)
{
    // Reduced to plain points straight away, because the merge takes away the components these
    // draws came from.
    const std::vector<Vector3> before = drawnPoints(draws());
    ASSERT_EQ(draws().size(), 3u);

    // Left and Right share red and become one mesh with twice the cube's vertices; Roof alone
    // makes the blue one. Three parts therefore give a count of 3 but two renderers, red first.
    const CombinedMeshes result = MeshCombiner::combineChildren(*root);
    ASSERT_NE(result.object, nullptr);
    EXPECT_EQ(result.combinedCount, 3);
    ASSERT_EQ(result.renderers.size(), 2u);
    EXPECT_EQ(result.renderers[0]->gameObject(), result.object);
    EXPECT_EQ(result.renderers[0]->sharedMaterial(), red);
    EXPECT_EQ(result.renderers[1]->sharedMaterial(), blue);
    EXPECT_EQ(result.renderers[0]->mesh()->vertices.size(), 2 * cube->vertices.size());
    EXPECT_EQ(result.object->transform()->parent(), root->transform());

    // Same picture in two draws; the parts keep their objects and collider but draw nothing themselves.
    const std::vector<MeshDraw> after = draws();
    EXPECT_EQ(after.size(), 2u);
    expectSamePoints(before, drawnPoints(after));
    EXPECT_EQ(left->getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(left->getComponent<MeshFilter>(), nullptr);
    EXPECT_NE(left->getComponent<BoxCollider>(), nullptr);

    // Local to the root: moving the root moves the merged body.
    root->transform()->setPosition({10, 5, 0});
    // Every point gains the same 5 in y, which leaves the sort order as it was, so index i still
    // names the same vertex in both lists.
    const std::vector<Vector3> moved = drawnPoints(draws());
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_NEAR(moved[i].y, before[i].y + 5.0f, 1e-4f);
}

TEST_F(Combining, LeavesOutInactivePartsDisabledRenderersAndTintedOnes)
{
    // Each part but Left has one reason to be left out: Roof is inactive, Right's renderer is off,
    // and Tinted carries a property block that a shared merged draw could not keep for it alone.
    // The null entry must be passed over too, so the count is 1.
    roof->setActive(false);
    right->getComponent<MeshRenderer>()->setEnabled(false);
    MaterialPropertyBlock tint;
    tint.setColor("_Color", Color(0, 1, 0, 1));
    GameObject* tinted = part("Tinted", {0, -1, 0}, red);
    tinted->getComponent<MeshRenderer>()->setPropertyBlock(tint);

    const CombinedMeshes result = MeshCombiner::combine({left, right, roof, tinted, nullptr}, root->transform());
    EXPECT_EQ(result.combinedCount, 1);
    // Parts left out keep their renderers, so they can still be drawn on their own once switched
    // back on.
    EXPECT_NE(right->getComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(roof->getComponent<MeshRenderer>(), nullptr);
    EXPECT_NE(tinted->getComponent<MeshRenderer>(), nullptr);

    // With nothing to merge there is no result object, so callers must test it for null.
    EXPECT_EQ(MeshCombiner::combine({nullptr}, nullptr).object, nullptr);
}

TEST_F(Combining, StaticBatchDrawsOnceAndStaysPutWhileSourcesKeepTheirRenderers)
{
    const std::vector<Vector3> before = drawnPoints(draws());
    StaticBatch* batch = StaticBatch::combine(*root);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->sources().size(), 3u);
    EXPECT_EQ(batch->renderers().size(), 2u);
    // The count runs over both material groups: two cubes in red plus one in blue.
    EXPECT_EQ(batch->vertexCount(), static_cast<int>(3 * cube->vertices.size()));
    // Unlike after MeshCombiner, the renderer is still there but off. Were it left on, the sources
    // would be drawn on top of the batch and the count of two below would fail.
    EXPECT_FALSE(left->getComponent<MeshRenderer>()->enabled());
    EXPECT_NE(left->getComponent<BoxCollider>(), nullptr);

    const std::vector<MeshDraw> after = draws();
    EXPECT_EQ(after.size(), 2u);
    expectSamePoints(before, drawnPoints(after));

    // Static: moving the source root afterwards leaves the batch where it was, and a second batch finds nothing.
    root->transform()->setPosition({0, 50, 0});
    expectSamePoints(before, drawnPoints(draws()));
    EXPECT_EQ(StaticBatch::combine(*root), nullptr);
}

} // namespace

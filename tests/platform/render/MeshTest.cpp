/*
 * Checks the geometry that Mesh derives from its public arrays, such as bounds, normals and merged
 * parts, along with its validity test and its identity and version numbers. Inputs are either a
 * few hand-written vertices, whose results can be worked out on paper, or the primitive builders,
 * whose winding is checked against their own normals. Derived data is refreshed by an explicit
 * call after the vertices or triangles are set.
 */
#include "platform/render/Mesh.h"
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

TEST(Mesh, BoundsEncloseEveryVertex)
{
    Mesh m;
    // A mesh without vertices falls back to default bounds, not to an inverted box left from a min
    // and max search.
    m.recalculateBounds();
    EXPECT_EQ(m.bounds(), Bounds());
    m.setVertices({{1, 2, 3}, {-1, 0, 5}, {4, -2, 3}});
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().min(), Vector3(-1, -2, 3));
    EXPECT_EQ(m.bounds().max(), Vector3(4, 2, 5));
    // The centre is halfway between the corners: (-1 + 4) / 2 = 1.5, (-2 + 2) / 2 = 0 and (3 + 5)
    // / 2 = 4.
    EXPECT_EQ(m.bounds().center, Vector3(1.5f, 0, 4));
}

TEST(Mesh, RecalculatedNormalsPointOutOfEveryPrimitive)
{
    for (const auto& shape : {PrimitiveMeshes::cube({2, 1, 3}), PrimitiveMeshes::plane(4, 4, 3),
                              PrimitiveMeshes::sphere(1.0f, 16), PrimitiveMeshes::cylinder(0.5f, 2.0f, 12)}) {
        SCOPED_TRACE(shape->name);
        ASSERT_TRUE(shape->isValid());
        // Each triangle's winding must agree with the normals the builder gave it.
        for (std::size_t i = 0; i < shape->triangles.size(); i += 3) {
            const auto a = shape->triangles[i], b = shape->triangles[i + 1], c = shape->triangles[i + 2];
            const Vector3 face =
                Vector3::cross(shape->vertices[b] - shape->vertices[a], shape->vertices[c] - shape->vertices[a]);
            // A collapsed triangle has no facing, and its near-zero cross product would fail the
            // strict test below whatever its normals.
            if (face.sqrMagnitude() < 1e-12f)
                continue;
            EXPECT_GT(Vector3::dot(face, shape->normals[a] + shape->normals[b] + shape->normals[c]), 0.0f);
        }
    }
    auto plane = PrimitiveMeshes::plane(2, 2, 2);
    // The builder's normals are dropped so that the values tested can come only from the
    // recalculation.
    plane->normals.clear();
    plane->recalculateNormals();
    for (const Vector3& n : plane->normals)
        EXPECT_EQ(n, Vector3::up());
}

TEST(Mesh, UnusedVerticesGetUpNormals)
{
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 5, 5}});
    // The winding matters: edges (0, 0, 1) and (1, 0, 0) cross to (0, 1, 0), which is up. Vertex 3
    // belongs to no triangle, so its normal sum is zero and needs the up fallback instead of a
    // division by zero length.
    m.setTriangles({0, 1, 2});
    m.recalculateNormals();
    ASSERT_EQ(m.normals.size(), 4u);
    EXPECT_EQ(m.normals[0], Vector3::up());
    EXPECT_EQ(m.normals[3], Vector3::up());
}

TEST(Mesh, ValidityChecksIndicesAndAttributeLengths)
{
    Mesh m;
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.setTriangles({0, 1, 2});
    EXPECT_TRUE(m.isValid());
    // Three ways to be invalid follow: index 3 when the last vertex is 2, an index count that is
    // no multiple of three, and one uv for three vertices. Attributes left empty are accepted.
    m.setTriangles({0, 1, 3});
    EXPECT_FALSE(m.isValid());
    m.setTriangles({0, 1});
    EXPECT_FALSE(m.isValid());
    m.setTriangles({0, 1, 2});
    m.uv = {{0, 0}};
    EXPECT_FALSE(m.isValid());
}

TEST(Mesh, EditsMoveTheVersionAndCopiesGetTheirOwnId)
{
    Mesh m;
    const auto v = m.version();
    m.setVertices({{0, 0, 0}});
    EXPECT_GT(m.version(), v);
    const auto before = m.version();
    // The arrays are public and can be written without a setter, so this call is how such an edit
    // moves the version on.
    m.markChanged();
    EXPECT_GT(m.version(), before);
    const Mesh copy = m;
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.vertices.size(), 1u);
}

TEST(Mesh, CombinePlacesEachPartByItsMatrix)
{
    const auto cube = PrimitiveMeshes::cube();
    const auto plane = PrimitiveMeshes::plane(2, 2);
    // A quaternion holds half the turn, so 45 degrees here gives 90.
    const float h = 3.14159265f / 4.0f; // a quarter turn about x stands the plane up
    Mesh merged;
    merged.combine({{cube.get(), Matrix4x4::translate({10, 0, 0})},
                    {nullptr, Matrix4x4::identity()},
                    {plane.get(), Matrix4x4::rotate({std::sin(h), 0, 0, std::cos(h)})}});
    ASSERT_EQ(merged.vertices.size(), cube->vertices.size() + plane->vertices.size());
    ASSERT_EQ(merged.triangles.size(), cube->triangles.size() + plane->triangles.size());
    EXPECT_TRUE(merged.isValid());
    // Indices of a later part are shifted by the vertices before it. The null part adds none, so
    // the plane starts right after the cube.
    EXPECT_EQ(merged.triangles[cube->triangles.size()], cube->vertices.size() + plane->triangles[0]);
    // The unit cube reaches 0.5 past its new centre at 10, giving 10.5. The lower end comes from
    // the 2 m wide plane, which starts at -1.
    EXPECT_EQ(merged.bounds().max().x, 10.5f);
    EXPECT_EQ(merged.bounds().min().x, -1.0f);
    // The plane's first normal pointed up and must turn with the part, ending along z. Its sign is
    // left open.
    const Vector3 tipped = merged.normals[cube->vertices.size()];
    EXPECT_NEAR(std::fabs(tipped.z), 1.0f, 1e-5f);
    EXPECT_EQ(merged.uv.size(), merged.vertices.size());
    EXPECT_TRUE(merged.colors.empty()) << "colours only when every part has them";
}

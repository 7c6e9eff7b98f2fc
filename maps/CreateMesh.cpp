/*
 * Builds a flat grid of tiles as one mesh and hands it to the mesh filter on its own object,
 * adding the filter and a renderer where they are absent. For each tile CreatePlane has the
 * helpers append four corners, six triangle indices, four normals and four texture coordinates.
 * The lists must grow in step, as the running index counts four corners per tile.
 */
#include "maps/CreateMesh.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

using namespace engine;

// Corners go in the order near left, near right, far right, far left; AddTriangles and AddUvs rely
// on that order.
void CreateMesh::AddVertices(int x, int y, std::vector<Vector3>& vertices, float w, float d) const
{
    const auto t = static_cast<float>(tileSize);
    const float x0 = static_cast<float>(x) * t, z0 = static_cast<float>(y) * t;
    vertices.insert(vertices.end(), {{x0, 0, z0}, {x0 + w, 0, z0}, {x0 + w, 0, z0 + d}, {x0, 0, z0 + d}});
}

// Two triangles share the diagonal from the first corner to the third. With index 4 the indices
// are 6, 5, 4 and 4, 7, 6, and 8 is returned.
int CreateMesh::AddTriangles(int index, std::vector<std::uint32_t>& triangles) const
{
    const auto n = static_cast<std::uint32_t>(index);
    triangles.insert(triangles.end(), {n + 2, n + 1, n, n, n + 3, n + 2});
    return index + 4;
}

void CreateMesh::AddNormals(std::vector<Vector3>& normals) const
{
    normals.insert(normals.end(), 4, Vector3(0, 0, 1));
}

// Coordinates follow the position on the plane, so the texture runs on across tile borders: with
// tiles of 10, tile 3 starts at 0.3 and a full tile ends at 0.4.
void CreateMesh::AddUvs(int x, int y, float w, float d, std::vector<Vector2>& uvs) const
{
    const auto t = static_cast<float>(tileSize);
    const float u = static_cast<float>(x) * t * 0.01f, v = static_cast<float>(y) * t * 0.01f;
    const float du = w * 0.01f, dv = d * 0.01f;
    uvs.insert(uvs.end(), {{u, v}, {u + du, v}, {u + du, v + dv}, {u, v + dv}});
}

void CreateMesh::CreatePlane()
{
    if (tileSize <= 0) {
        Log::error("The plane's tile size must be above 0");
        return;
    }
    auto mesh = std::make_shared<Mesh>();
    MeshFilter* filter = gameObject()->getComponent<MeshFilter>();
    if (!filter)
        filter = gameObject()->addComponent<MeshFilter>();
    filter->mesh = mesh;
    if (!gameObject()->getComponent<MeshRenderer>())
        gameObject()->addComponent<MeshRenderer>();
    // Fractions of a unit are dropped before tiles are counted. A width of 25 with tiles of 10
    // gives 2 whole tiles plus one for the remainder, which is 5 wide.
    const int width = static_cast<int>(meshWidth), height = static_cast<int>(meshHeight);
    const int nx = width / tileSize + (width % tileSize != 0 ? 1 : 0);
    const int ny = height / tileSize + (height % tileSize != 0 ? 1 : 0);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
    int index = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const float w = i == nx - 1 && width % tileSize != 0 ? static_cast<float>(width % tileSize)
                                                                 : static_cast<float>(tileSize);
            const float d = j == ny - 1 && height % tileSize != 0 ? static_cast<float>(height % tileSize)
                                                                  : static_cast<float>(tileSize);
            AddVertices(i, j, vertices, w, d);
            index = AddTriangles(index, triangles);
            AddNormals(normals);
            AddUvs(i, j, w, d, uvs);
        }
    mesh->setVertices(std::move(vertices));
    mesh->normals = std::move(normals);
    mesh->setTriangles(std::move(triangles));
    mesh->uv = std::move(uvs);
    mesh->recalculateNormals();
}

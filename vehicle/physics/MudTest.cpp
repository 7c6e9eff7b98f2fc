/*
 * Each method starts from the Terrain on its own object and returns quietly when there is none or
 * it has no data. The three work independently: one edits the height map, while the others only
 * read it and build separate objects from it. For a window starting at zero or more, CreatePlane
 * measures its corner outside the samples that LowerTerrain cuts, so the two can run in either
 * order.
 */
#include "vehicle/physics/MudTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>

using namespace engine;

// Lowers from the current heights, so a second call digs the same window deeper by amount again.
void MudTest::LowerTerrain()
{
    Terrain* terrain = gameObject()->getComponent<Terrain>();
    if (!terrain || !terrain->terrainData())
        return;
    TerrainData& data = *terrain->terrainData();
    // The ends stay out: xStart 10 and xEnd 14 lower samples 11, 12 and 13. Clamping to the map
    // keeps a window that hangs over the edge usable.
    const int x0 = std::max(0, xStart + 1), z0 = std::max(0, yStart + 1);
    const int x1 = std::min(data.heightmapResolution(), xEnd), z1 = std::min(data.heightmapResolution(), yEnd);
    if (x1 <= x0 || z1 <= z0)
        return;
    Array2D<float> heights = data.getHeights(x0, z0, x1 - x0, z1 - z0);
    // The array is indexed row first, so z comes before x.
    for (int z = 0; z < z1 - z0; ++z)
        for (int x = 0; x < x1 - x0; ++x)
            heights(z, x) -= amount;
    data.setHeights(x0, z0, heights);
}

void MudTest::ShowVerts()
{
    Terrain* terrain = gameObject()->getComponent<Terrain>();
    if (!terrain || !terrain->terrainData())
        return;
    const TerrainData& data = *terrain->terrainData();
    const Vector3 spacing = data.heightmapScale();
    const Vector3 origin = terrain->getPosition();
    // One thin upright cross a sample, a metre tall, so each ray shows from every side.
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    constexpr float kHalfWidth = 0.02f;
    const int n = data.heightmapResolution();
    // Each sample costs 8 vertices and 12 indices; a map of 513 by 513 gives 2,105,352 vertices,
    // which 16-bit indices could not address.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const Vector3 foot = origin + Vector3(x * spacing.x, data.getHeight(x, z), z * spacing.z);
            for (const Vector3 side : {Vector3(kHalfWidth, 0, 0), Vector3(0, 0, kHalfWidth)}) {
                // Taken before the insert, so that the indices below count from this quad's own
                // first corner.
                const auto first = static_cast<std::uint32_t>(vertices.size());
                vertices.insert(vertices.end(), {foot - side, foot + side, foot + side + Vector3(0, 1, 0),
                                                 foot - side + Vector3(0, 1, 0)});
                triangles.insert(triangles.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            }
        }
    mesh->setVertices(std::move(vertices));
    mesh->setTriangles(std::move(triangles));
    GameObject* rays = GameObject::create("MudTest Rays");
    rays->addComponent<MeshFilter>()->mesh = mesh;
    auto red = std::make_shared<Material>("MudTest Rays", ShaderKind::Unlit);
    red->setColor(Color::red());
    rays->addComponent<MeshRenderer>(red);
    startRoutine(clearRays(rays));
}

// The reference is held by value in the coroutine, so it lasts over the wait, and it is tested
// afterwards because the rays may have been destroyed meanwhile.
Routine MudTest::clearRays(Ref<GameObject> rays)
{
    co_await waitSeconds(kRaySeconds);
    if (rays)
        GameObject::destroy(rays.get());
}

void MudTest::CreatePlane()
{
    // One plane at a time: while it lives, changed window or tile settings have no effect.
    if (plane)
        return;
    Terrain* terrain = gameObject()->getComponent<Terrain>();
    if (!terrain || !terrain->terrainData())
        return;
    const TerrainData& data = *terrain->terrainData();
    const float resolution = static_cast<float>(data.heightmapResolution());
    // The 2 widens the plane by one sample on both sides: a window from 10 to 20 gives 12 sample
    // widths, starting at sample 9.
    meshWidth = static_cast<float>(xEnd - xStart + 2) / resolution * data.size().x;
    meshHeight = static_cast<float>(yEnd - yStart + 2) / resolution * data.size().z;
    const Vector3 spacing = data.heightmapScale();
    const int cornerX = std::max(0, xStart - 1), cornerZ = std::max(0, yStart - 1);
    const Vector3 corner =
        terrain->getPosition() + Vector3(cornerX * spacing.x, data.getHeight(cornerX, cornerZ), cornerZ * spacing.z);

    // Whole tiles are stretched to fit: a width of 34 with tileSize 10 gives 3 columns of about
    // 11.33. The lower bounds keep a zero tileSize from dividing by zero and leave at least one
    // tile.
    const int columns = std::max(1, static_cast<int>(std::lround(meshWidth / std::max(tileSize, 0.01f))));
    const int rows = std::max(1, static_cast<int>(std::lround(meshHeight / std::max(tileSize, 0.01f))));
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            vertices.emplace_back(meshWidth * c / columns, 0.0f, meshHeight * r / rows);
            // Texture coordinates count tiles, not metres, so each tile spans one full texture
            // unit.
            uv.emplace_back(static_cast<float>(c), static_cast<float>(r));
        }
    std::vector<std::uint32_t> triangles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Rows hold columns + 1 vertices, so d lies one row beyond a, and b and e are their
            // neighbours in the next column.
            const auto a = static_cast<std::uint32_t>(r * (columns + 1) + c), b = a + 1,
                       d = a + static_cast<std::uint32_t>(columns + 1), e = d + 1;
            triangles.insert(triangles.end(), {a, d, b, b, d, e});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices(std::move(vertices));
    mesh->uv = std::move(uv);
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();

    GameObject* made = GameObject::create("MudPlane");
    made->addComponent<MeshFilter>()->mesh = mesh;
    made->addComponent<MeshRenderer>(planeMat ? planeMat : std::make_shared<Material>("MudPlane"));
    made->transform()->setPosition(corner + Vector3(0, -0.1f, 0));
    plane = made;
}

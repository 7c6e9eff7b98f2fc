/*
 * Gathers the static scene into one world-space triangle list for the navigation builder. Vertices
 * are stored as flat x, y, z runs and triangles as index triples into them, so each shape adds its
 * vertices first and builds triangles from the indexes it gets back. collect takes the terrains
 * first and then the colliders, choosing the most exact form it knows for each. The cell size
 * thins out terrain only.
 */
#include "platform/nav/NavGeometry.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

int NavGeometry::addVertex(const Vector3& v)
{
    // The first vertex sets the bounds outright; growing the default ones would pull in a point
    // that may not belong to the scene.
    if (vertices.empty())
        bounds = Bounds::fromMinMax(v, v);
    else
        bounds.encapsulate(v);
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return static_cast<int>(vertices.size() / 3) - 1;
}

void NavGeometry::addTriangle(int a, int b, int c)
{
    triangles.insert(triangles.end(), {a, b, c});
}

namespace {

// Samples every step-th height, so a fine height map does not give the builder more triangles than its cells use.
void addTerrain(NavGeometry& g, const Terrain& terrain, float cellSize)
{
    const TerrainData* data = terrain.terrainData().get();
    if (!data)
        return;
    const int resolution = data->heightmapResolution();
    const Vector3 spacing = data->heightmapScale();
    // With cells of 1 and heights 0.25 apart the step is 4. The floor of 1 keeps the loop below
    // advancing, and 1e-4 prevents division by zero.
    const int step = std::max(1, static_cast<int>(cellSize / std::max(spacing.x, 1e-4f)));
    const Vector3 origin = terrain.getPosition();
    std::vector<int> columns;
    for (int x = 0; x < resolution - 1; x += step)
        columns.push_back(x);
    // The last sample is added separately so the terrain reaches its edge: with resolution 10 and
    // step 4 the columns are 0, 4, 8, 9.
    columns.push_back(resolution - 1);
    std::vector<int> rows = columns;
    const int first = static_cast<int>(g.vertices.size() / 3);
    for (int z : rows)
        for (int x : columns)
            g.addVertex(origin + Vector3(x * spacing.x, data->getHeight(x, z), z * spacing.z));
    const int width = static_cast<int>(columns.size());
    for (int r = 0; r + 1 < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c + 1 < width; ++c) {
            // first skips vertices of earlier shapes. With first 0 and width 4, row 1 column 2
            // gives corners 6, 7, 10 and 11.
            const int i00 = first + r * width + c;
            const int i10 = i00 + 1;
            const int i01 = i00 + width;
            const int i11 = i01 + 1;
            // Wound so the ground faces up: the builder only walks on upward faces.
            g.addTriangle(i00, i01, i10);
            g.addTriangle(i10, i01, i11);
        }
}

// Eight corners, bit 0 of the index for +x, bit 1 for +y and bit 2 for +z; two triangles for each face, outward.
void addCuboid(NavGeometry& g, const Vector3 (&corners)[8])
{
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = g.addVertex(corners[i]);
    static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        g.addTriangle(v[f[0]], v[f[1]], v[f[2]]);
        g.addTriangle(v[f[0]], v[f[2]], v[f[3]]);
    }
}

void addBox(NavGeometry& g, const BoxCollider& box)
{
    const Transform* t = box.transform();
    const Vector3 h = box.size() * 0.5f;
    Vector3 corners[8];
    // Each corner is transformed by itself, so a rotated box keeps its true shape; corner 5 (bits
    // 0 and 2) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        corners[i] =
            t->transformPoint(box.center() + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    addCuboid(g, corners);
}

void addMesh(NavGeometry& g, const MeshCollider& mesh)
{
    const Transform* t = mesh.transform();
    // Maps the mesh's own vertex numbers to those in the shared list.
    std::vector<int> index;
    index.reserve(mesh.vertices().size());
    for (const Vector3& v : mesh.vertices())
        index.push_back(g.addVertex(t->transformPoint(v)));
    const std::vector<std::uint32_t>& tris = mesh.indices();
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        g.addTriangle(index[tris[i]], index[tris[i + 1]], index[tris[i + 2]]);
}

// Any other shape counts as its world box.
void addBounds(NavGeometry& g, const Bounds& b)
{
    const Vector3 lo = b.min();
    const Vector3 hi = b.max();
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    addCuboid(g, corners);
}

} // namespace

NavGeometry NavGeometry::collect(float cellSize)
{
    NavGeometry g;
    for (const Terrain* terrain : Terrain::activeTerrains())
        addTerrain(g, *terrain, cellSize);
    for (Collider* c : GameObject::findObjectsOfType<Collider>()) {
        // Triggers do not block, bodies with a rigidbody may move, and terrain was already added
        // above.
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->findAttachedRigidbody() ||
            dynamic_cast<TerrainCollider*>(c))
            continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            addBox(g, *box);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            addMesh(g, *mesh);
        } else {
            const Bounds b = c->bounds();
            // A box without any size would add only triangles of zero area.
            if (b.extents != Vector3::zero())
                addBounds(g, b);
        }
    }
    return g;
}

} // namespace engine

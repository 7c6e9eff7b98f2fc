/*
 * Turns nodes and curves into a row of points, from which one component builds a strip of mesh
 * draped over the ground and another presses the path into terrain heights. Both start from
 * Samples(), which evaluates each curve through PointOn(). New nodes have zero tangents, so
 * Smooth() belongs after the last node and curve and before the points are used. UpdateSpline()
 * refreshes only the road; terrain changes when Carve() is called.
 */
#include "platform/render/SplineRoad.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"
#include "platform/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The ground height under a point from the widest active terrain that covers it; the point's own height elsewhere.
float groundUnder(const Vector3& p)
{
    for (Terrain* terrain : Terrain::activeTerrains()) {
        const TerrainData* data = terrain->terrainData().get();
        if (!data)
            continue;
        // u and v run from 0 to 1 across the terrain, edges included: with the corner at x 100 and
        // a size of 200, x 150 gives u 0.25.
        const Vector3 corner = terrain->getPosition(), size = data->size();
        const float u = (p.x - corner.x) / size.x, v = (p.z - corner.z) / size.z;
        if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)
            return corner.y + data->getInterpolatedHeight(u, v);
    }
    return p.y;
}

} // namespace

Spline* Spline::create(const std::string& name)
{
    return GameObject::create(name)->addComponent<Spline>();
}

int Spline::CreateNode(const Vector3& position)
{
    nodes.push_back({position, Vector3::zero()});
    return static_cast<int>(nodes.size()) - 1;
}

bool Spline::AddCurve(int from, int to)
{
    const int n = static_cast<int>(nodes.size());
    if (from < 0 || to < 0 || from >= n || to >= n)
        return false;
    curves.push_back({from, to});
    return true;
}

void Spline::RemoveAllNodes()
{
    // Curves refer to nodes by index, so both lists are emptied together.
    nodes.clear();
    curves.clear();
}

void Spline::Smooth()
{
    // Each node's tangent is half the step from the node before it to the node after it along the curves; an end
    // node uses its one neighbour.
    const int n = static_cast<int>(nodes.size());
    // -1 means no neighbour. Where several curves leave or enter one node, the last one listed
    // decides. In a loop 0-1-2-0, node 0 gets 2 before it and 1 after it.
    std::vector<int> before(static_cast<size_t>(n), -1), after(static_cast<size_t>(n), -1);
    for (const Curve& c : curves) {
        after[static_cast<size_t>(c.from)] = c.to;
        before[static_cast<size_t>(c.to)] = c.from;
    }
    for (int i = 0; i < n; ++i) {
        const Vector3 here = nodes[static_cast<size_t>(i)].position;
        const Vector3 previous = before[static_cast<size_t>(i)] >= 0
                                     ? nodes[static_cast<size_t>(before[static_cast<size_t>(i)])].position
                                     : here;
        const Vector3 next = after[static_cast<size_t>(i)] >= 0
                                 ? nodes[static_cast<size_t>(after[static_cast<size_t>(i)])].position
                                 : here;
        nodes[static_cast<size_t>(i)].tangent = (next - previous) * 0.5f;
    }
}

Vector3 Spline::PointOn(const Curve& curve, float t) const
{
    const Node& a = nodes[static_cast<size_t>(curve.from)];
    const Node& b = nodes[static_cast<size_t>(curve.to)];
    // Cubic Hermite weights: t 0 gives the first node and t 1 the second. At t 0.5 the positions
    // weigh 0.5 each and the tangents 0.125 and -0.125.
    const float t2 = t * t, t3 = t2 * t;
    return a.position * (2.0f * t3 - 3.0f * t2 + 1.0f) + a.tangent * (t3 - 2.0f * t2 + t) +
           b.position * (-2.0f * t3 + 3.0f * t2) + b.tangent * (t3 - t2);
}

std::vector<Vector3> Spline::Samples() const
{
    std::vector<Vector3> points;
    const float spacing = std::max(sampleSpacing, 0.05f);
    for (const Curve& c : curves) {
        const float length =
            Vector3::distance(nodes[static_cast<size_t>(c.from)].position, nodes[static_cast<size_t>(c.to)].position);
        // Steps are counted from the straight distance between the nodes, so a strongly bent curve
        // has its points further apart than the spacing. Nodes 10.4 apart at spacing 1 give 11
        // steps; coincident nodes still give one.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        // Only the first curve adds its start point; later ones rely on the previous curve ending
        // there, so curves must be listed in order along one path.
        for (int s = points.empty() ? 0 : 1; s <= steps; ++s)
            points.push_back(PointOn(c, static_cast<float>(s) / static_cast<float>(steps)));
    }
    return points;
}

void Spline::UpdateSpline()
{
    if (SplineRoad* road = gameObject()->getComponent<SplineRoad>())
        road->Rebuild(*this);
}

SplineRoad* Spline::AddRoad(float width)
{
    SplineRoad* road = gameObject()->getComponent<SplineRoad>();
    if (!road)
        road = gameObject()->addComponent<SplineRoad>();
    road->width = width;
    return road;
}

SplineCarve* Spline::AddCarve(float width, float shoulder)
{
    SplineCarve* carve = gameObject()->getComponent<SplineCarve>();
    if (!carve)
        carve = gameObject()->addComponent<SplineCarve>();
    carve->width = width;
    carve->shoulder = shoulder;
    return carve;
}

void SplineRoad::Rebuild(const Spline& spline)
{
    const std::vector<Vector3> points = spline.Samples();
    // The mesh, filter and renderer are made once, and later rebuilds refill the same mesh. A
    // caller's own material must be set before the first rebuild, as the renderer is handed it
    // only here.
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "Road";
        mesh_->markDynamic();
        gameObject()->addComponent<MeshFilter>()->mesh = mesh_;
        if (!material) {
            material = std::make_shared<Material>("Road");
            material->setColor(Color(0.36f, 0.3f, 0.24f));
        }
        gameObject()->addComponent<MeshRenderer>(material);
    }
    mesh_->clear();
    if (points.size() < 2) {
        mesh_->markChanged();
        return;
    }
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;
    float along = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        // The direction runs from the previous point to the next, so a bend is shared between the
        // pieces on both sides; the first and last points use their one neighbour.
        const Vector3 ahead = points[std::min(i + 1, points.size() - 1)] - points[i == 0 ? 0 : i - 1];
        Vector3 across = Vector3::cross(Vector3::up(), Vector3(ahead.x, 0.0f, ahead.z)).normalized();
        if (across.sqrMagnitude() < 1e-10f)
            across = Vector3::right();
        if (i > 0)
            along += Vector3::distance(points[i], points[i - 1]);
        for (float side : {-0.5f, 0.5f}) {
            Vector3 p = points[i] + across * (side * width);
            p.y = groundUnder(p) + lift;
            vertices.push_back(p);
            // v grows by 1 for each road width travelled, which keeps the texture's proportions:
            // 25 along a road 10 wide gives 2.5.
            uv.emplace_back(side + 0.5f, along / width);
        }
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1, one per edge. At i 1, k is 2 and the triangles
            // are 0 1 2 and 1 3 2, joining the previous pair to this one.
            const auto k = static_cast<std::uint32_t>(2 * i);
            triangles.insert(triangles.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    mesh_->setVertices(std::move(vertices));
    mesh_->uv = std::move(uv);
    mesh_->setTriangles(std::move(triangles));
    mesh_->recalculateNormals();
    mesh_->recalculateBounds();
    mesh_->markChanged();
}

GameObject* SplineRoad::Bake(bool withCollider)
{
    if (!mesh_ || mesh_->vertices.empty())
        return nullptr;
    // The mesh is copied because Rebuild() refills mesh_ in place; the material stays shared with
    // the live road.
    auto copy = std::make_shared<Mesh>(*mesh_);
    GameObject* road = GameObject::create("Road");
    road->addComponent<MeshFilter>()->mesh = copy;
    road->addComponent<MeshRenderer>(material);
    if (withCollider)
        road->addComponent<MeshCollider>()->setMesh(copy->vertices, copy->triangles);
    return road;
}

int SplineCarve::Carve(const Spline& spline) const
{
    int changed = 0;
    for (Terrain* terrain : Terrain::activeTerrains())
        changed += Carve(spline, *terrain);
    return changed;
}

int SplineCarve::Carve(const Spline& spline, Terrain& terrain) const
{
    TerrainData* data = terrain.terrainData().get();
    const std::vector<Vector3> points = spline.Samples();
    if (!data || points.size() < 2)
        return 0;
    const int res = data->heightmapResolution();
    const Vector3 corner = terrain.getPosition(), size = data->size();
    const float reach = width * 0.5f + shoulder;
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const Vector3& p : points) {
        minX = std::min(minX, p.x - reach);
        maxX = std::max(maxX, p.x + reach);
        minZ = std::min(minZ, p.z - reach);
        maxZ = std::max(maxZ, p.z + reach);
    }
    auto cellOf = [&](float world, float origin, float extent) {
        // Truncates to a sample index and clamps it to the map, which is why the far edges below
        // add one. With 5 samples over 100, position 60 falls at 2.4, giving 2, and 3 after the
        // addition.
        return std::clamp(static_cast<int>((world - origin) / extent * static_cast<float>(res - 1)), 0, res - 1);
    };
    const int x0 = cellOf(minX, corner.x, size.x), x1 = cellOf(maxX, corner.x, size.x) + 1;
    const int z0 = cellOf(minZ, corner.z, size.z), z1 = cellOf(maxZ, corner.z, size.z) + 1;
    const int w = std::min(x1, res - 1) - x0 + 1, h = std::min(z1, res - 1) - z0 + 1;
    Array2D<float> heights = data->getHeights(x0, z0, w, h);
    int changed = 0;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const float wx = corner.x + static_cast<float>(x0 + x) / static_cast<float>(res - 1) * size.x;
            const float wz = corner.z + static_cast<float>(z0 + z) / static_cast<float>(res - 1) * size.z;
            // The nearest point of the spline across the ground, and its height.
            float nearest = std::numeric_limits<float>::max(), roadHeight = 0.0f;
            for (size_t i = 1; i < points.size(); ++i) {
                const Vector3 a = points[i - 1], b = points[i];
                const float abx = b.x - a.x, abz = b.z - a.z, lengthSq = abx * abx + abz * abz;
                const float t =
                    lengthSq > 0.0f ? std::clamp(((wx - a.x) * abx + (wz - a.z) * abz) / lengthSq, 0.0f, 1.0f) : 0.0f;
                const float dx = a.x + abx * t - wx, dz = a.z + abz * t - wz, d = dx * dx + dz * dz;
                if (d < nearest) {
                    nearest = d;
                    roadHeight = a.y + (b.y - a.y) * t;
                }
            }
            const float d = std::sqrt(nearest);
            // A terrain far from the path still gets a block, clamped to its edge; this test
            // leaves those samples as they were.
            if (d >= reach)
                continue;
            const float ground = heights(z, x) * size.y + corner.y;
            // blend is 1 on the road and falls towards 0 at the outer edge of the shoulder; the
            // next line eases both ends. With width 10 and shoulder 3, a sample 6.5 away gets
            // blend 0.5 and s 0.5, halfway from ground to road.
            const float blend = d <= width * 0.5f ? 1.0f : 1.0f - (d - width * 0.5f) / std::max(shoulder, 1e-3f);
            const float s = blend * blend * (3.0f - 2.0f * blend);
            // Heights are stored as a fraction of the terrain's height above its corner, so a road
            // outside that range is cut off at 0 or 1.
            heights(z, x) = math::clamp01((ground + (roadHeight - ground) * s - corner.y) / size.y);
            ++changed;
        }
    data->setHeights(x0, z0, heights);
    return changed;
}

} // namespace engine

/*
 * Builds indexed meshes for four basic shapes, with front faces wound clockwise as seen from
 * outside. The cube is assembled from separate quads, while the plane, sphere and cylinder side
 * walk a grid of vertices and then join neighbouring rows or columns into triangles. Vertices are
 * shared only where normal and uv agree, so hard edges and texture seams have duplicates. Finished
 * shapes pass through one last step that names them, computes bounds and marks them changed.
 */
#include "platform/render/PrimitiveMeshes.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine::PrimitiveMeshes {

namespace {

// Appends corners in the order bottom left, top left, top right, bottom right, with du pointing
// right and dv up. The base index is read before the insert, so quads can be added to a mesh that
// already has vertices.
void addQuad(Mesh& m, const Vector3& corner, const Vector3& du, const Vector3& dv, const Vector3& normal)
{
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {corner, corner + dv, corner + du + dv, corner + du});
    m.normals.insert(m.normals.end(), 4, normal);
    m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Must run after the last vertex is added, since the bounds are computed from what the mesh holds
// at that moment.
std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name)
{
    m->name = name;
    m->recalculateBounds();
    m->markChanged();
    return m;
}

} // namespace

std::shared_ptr<Mesh> cube(const Vector3& size)
{
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    const Vector3 x{size.x, 0, 0}, y{0, size.y, 0}, z{0, 0, size.z};
    // Each face seen from outside: corner at its bottom left, du to the right, dv up, wound clockwise.
    addQuad(*m, {-h.x, -h.y, -h.z}, x, y, Vector3::back());
    // Seen from the +z side, right is -x, hence the negated du; the other faces choose their
    // corner and axes by the same reasoning.
    addQuad(*m, {h.x, -h.y, h.z}, -x, y, Vector3::forward());
    addQuad(*m, {-h.x, -h.y, h.z}, -z, y, Vector3::left());
    addQuad(*m, {h.x, -h.y, -h.z}, z, y, Vector3::right());
    addQuad(*m, {-h.x, h.y, -h.z}, x, z, Vector3::up());
    addQuad(*m, {-h.x, -h.y, h.z}, x, -z, Vector3::down());
    return finish(m, "Cube");
}

std::shared_ptr<Mesh> plane(float width, float depth, int segments)
{
    auto m = std::make_shared<Mesh>();
    // At least one segment, which also keeps the divisions below from dividing by zero.
    segments = std::max(1, segments);
    // One more vertex than quads per side: 2 segments give 9 vertices and 8 triangles.
    const int n = segments + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / segments, v = static_cast<float>(j) / segments;
            m->vertices.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
            m->normals.push_back(Vector3::up());
            m->uv.push_back({u, v});
        }
    for (int j = 0; j < segments; ++j)
        for (int i = 0; i < segments; ++i) {
            // a is the quad's near left vertex and b the one a row further along z. With 2
            // segments, j = 1 and i = 0 give a = 3 and b = 6, so the triangles are 3, 6, 7 and 3,
            // 7, 4.
            const auto a = static_cast<std::uint32_t>(j * n + i);
            const auto b = a + static_cast<std::uint32_t>(n);
            m->triangles.insert(m->triangles.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return finish(m, "Plane");
}

std::shared_ptr<Mesh> sphere(float radius, int segments)
{
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    const int rings = segments / 2;
    for (int r = 0; r <= rings; ++r) {
        const float phi = math::pi * r / rings; // from the bottom pole up
        // The extra column repeats the first position with u = 1, so the texture does not run
        // backwards across the seam. The default 24 segments give 13 rows of 25 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * math::pi * s / segments;
            // n has unit length, so it serves as the normal and, scaled by the radius, as the
            // position.
            const Vector3 n{-std::sin(phi) * std::sin(theta), -std::cos(phi), -std::sin(phi) * std::cos(theta)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const auto b = a + stride;
            // Columns advance to the left as seen from outside, so the corner order is the reverse
            // of the plane's. At the poles one triangle of each pair collapses to no area.
            m->triangles.insert(m->triangles.end(), {a, b + 1, b, a, a + 1, b + 1});
        }
    return finish(m, "Sphere");
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments)
{
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    // Bottom and top vertices alternate, so column s starts at index 2s; the last column repeats
    // the first for the uv seam.
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2.0f * math::pi * s / segments;
        const Vector3 n{std::sin(theta), 0.0f, std::cos(theta)};
        const float u = static_cast<float>(s) / segments;
        m->vertices.insert(m->vertices.end(), {n * radius + Vector3{0, -h, 0}, n * radius + Vector3{0, h, 0}});
        m->normals.insert(m->normals.end(), {n, n});
        m->uv.insert(m->uv.end(), {{u, 0}, {u, 1}});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<std::uint32_t>(s * 2);
        m->triangles.insert(m->triangles.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
    }
    // The caps get their own rims, because their normals point along y while the side's point
    // outwards.
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -h : h;
        const Vector3 n = cap == 0 ? Vector3::down() : Vector3::up();
        const auto centre = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * math::pi * s / segments;
            m->vertices.push_back({std::sin(theta) * radius, y, std::cos(theta) * radius});
            m->normals.push_back(n);
            m->uv.push_back({0.5f + 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta)});
        }
        for (int s = 0; s < segments; ++s) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(s);
            // The bottom cap is seen from below, where the rim runs the other way round, so its
            // last two indices are swapped.
            if (cap == 0)
                m->triangles.insert(m->triangles.end(), {centre, a + 1, a});
            else
                m->triangles.insert(m->triangles.end(), {centre, a, a + 1});
        }
    }
    return finish(m, "Cylinder");
}

} // namespace engine::PrimitiveMeshes

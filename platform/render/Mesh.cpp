#include "platform/render/Mesh.h"

namespace engine {

void Mesh::setVertices(std::vector<Vector3> v)
{
    vertices = std::move(v);
    markChanged();
}

void Mesh::setTriangles(std::vector<std::uint32_t> t)
{
    triangles = std::move(t);
    markChanged();
}

void Mesh::clear()
{
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    bounds_ = {};
    markChanged();
}

void Mesh::recalculateNormals()
{
    normals.assign(vertices.size(), Vector3::zero());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const std::uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // Front faces wind clockwise in our left-handed frame, so (b - a) x (c - a) points outwards; its length
        // carries the area weight.
        const Vector3 n = Vector3::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        n = n.normalized();
        if (n == Vector3::zero())
            n = Vector3::up();
    }
    markChanged();
}

void Mesh::recalculateBounds()
{
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_.setMinMax(lo, hi);
}

bool Mesh::isValid() const
{
    const std::size_t n = vertices.size();
    if (triangles.size() % 3 != 0)
        return false;
    for (std::uint32_t i : triangles)
        if (i >= n)
            return false;
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    return fits(normals.size()) && fits(uv.size()) && fits(colors.size());
}

} // namespace engine

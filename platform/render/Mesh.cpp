/*
 * Keeps a triangle mesh's arrays together with a version history that tells a back end how much to
 * send again. A layout change raises the version and drops the recorded vertex edits, while a
 * vertex edit raises it and records a range; changedVerticesSince answers from both. Code that
 * writes the public arrays directly must call one of the two mark methods afterwards, and
 * recalculateBounds if positions moved, because neither mark touches the bounds.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace engine {

namespace {
// Older vertex edits merge beyond this many, so a mesh edited every frame keeps a short list.
constexpr std::size_t maxVertexEdits = 16;
} // namespace

void Mesh::markChanged()
{
    ++version_;
    layoutVersion_ = version_;
    // A reader behind this version must send everything anyway, so the older ranges are of no more
    // use.
    edits_.clear();
}

void Mesh::markVerticesChanged(std::size_t first, std::size_t count)
{
    ++version_;
    edits_.push_back({version_, first, first + count});
    if (edits_.size() > maxVertexEdits) {
        // The two oldest edits merge under the newer version. A reader between them may re-send
        // too much but misses nothing: 0 .. 4 at version 2 and 10 .. 12 at version 3 become 0 ..
        // 12 at version 3.
        VertexEdit& merged = edits_[1];
        merged.first = std::min(merged.first, edits_[0].first);
        merged.end = std::max(merged.end, edits_[0].end);
        edits_.erase(edits_.begin());
    }
}

bool Mesh::changedVerticesSince(std::uint64_t version, std::size_t& first, std::size_t& end) const
{
    if (version < layoutVersion_)
        return false;
    // Starts as an inverted range. With no newer edit, end stays 0 and first is pulled down to it,
    // giving [0, 0) and true: nothing to send.
    first = vertices.size();
    end = 0;
    for (const VertexEdit& e : edits_)
        if (e.version > version) {
            first = std::min(first, e.first);
            end = std::max(end, e.end);
        }
    end = std::min(end, vertices.size());
    if (first > end)
        first = end;
    return true;
}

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

void Mesh::combine(const std::vector<CombineInstance>& parts)
{
    // Built aside because a part may be this mesh itself. Moving only the arrays back keeps this
    // mesh's name, id and dynamic flag.
    Mesh out;
    bool allUv = true, allColors = true, allNormals = true;
    for (const CombineInstance& part : parts)
        if (part.mesh) {
            const std::size_t n = part.mesh->vertices.size();
            allUv = allUv && part.mesh->uv.size() == n;
            allColors = allColors && part.mesh->colors.size() == n;
            allNormals = allNormals && part.mesh->normals.size() == n;
        }
    for (const CombineInstance& part : parts) {
        if (!part.mesh)
            continue;
        const Mesh& m = *part.mesh;
        // Indices shift by the vertices already written: after a part of 100, index 3 becomes 103.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        // The inverse transpose keeps normals square to the surface under uneven scale: doubling x
        // turns (1, 1, 0) into (0.5, 1, 0) before normalizing.
        const Matrix4x4 normalMatrix = part.transform.inverse().transpose();
        for (const Vector3& v : m.vertices)
            out.vertices.push_back(part.transform.multiplyPoint3x4(v));
        if (allNormals)
            for (const Vector3& n : m.normals)
                out.normals.push_back(normalMatrix.multiplyVector(n).normalized());
        if (allUv)
            out.uv.insert(out.uv.end(), m.uv.begin(), m.uv.end());
        if (allColors)
            out.colors.insert(out.colors.end(), m.colors.begin(), m.colors.end());
        for (std::uint32_t i : m.triangles)
            out.triangles.push_back(base + i);
    }
    vertices = std::move(out.vertices);
    normals = std::move(out.normals);
    uv = std::move(out.uv);
    colors = std::move(out.colors);
    triangles = std::move(out.triangles);
    recalculateBounds();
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
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches round
    // it.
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

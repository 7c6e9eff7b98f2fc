/*
 * Builds low-poly meshes from 2D outlines, tubes and merged parts. An outline is cleaned and wound
 * counter-clockwise, optionally inset for a bevel, cut into triangles and extruded across x;
 * bevelledBox and archBand only prepare an outline and pass it to that path. Tubes are built
 * directly, ring by ring. Flat faces go through one helper that orients each triangle by a rough
 * outward direction, so callers needn't track winding. MeshParts collects meshes and matrices in
 * parallel and merges them on build.
 */
#include "content/ShapedMeshes.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace engine;

namespace content::shapes {

namespace {

// Positive when b turns counter-clockwise from a; the winding and corner tests below rest on this
// sign.
float cross2(const Vector2& a, const Vector2& b)
{
    return a.x * b.y - a.y * b.x;
}

// The shoelace sum: positive for counter-clockwise outlines, negative for clockwise. The unit
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float signedArea(const Outline& outline)
{
    float area = 0.0f;
    for (size_t i = 0; i < outline.size(); ++i)
        area += cross2(outline[i], outline[(i + 1) % outline.size()]);
    return area * 0.5f;
}

// Counter-clockwise in (z, y), without repeated points.
Outline counterClockwise(const Outline& outline)
{
    Outline out;
    // Compares with the last point kept, not the last one read, so a run of points closer than
    // 1e-4 collapses to its first. A repeated point would give an edge without direction, and
    // inset would have no normal for it.
    for (const Vector2& p : outline)
        if (out.empty() || (p - out.back()).magnitude() > 1e-4f)
            out.push_back(p);
    // An outline that repeats its first point to close itself loses that copy, as the users of the
    // outline wrap round by index.
    while (out.size() > 1 && (out.front() - out.back()).magnitude() <= 1e-4f)
        out.pop_back();
    if (signedArea(out) < 0.0f)
        std::reverse(out.begin(), out.end());
    return out;
}

// True just for points strictly within a counter-clockwise triangle; points on an edge or corner
// count as outside, so an outline that touches a candidate ear doesn't block it.
bool insideTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c)
{
    return cross2(b - a, p - a) > 1e-7f && cross2(c - b, p - b) > 1e-7f && cross2(a - c, p - c) > 1e-7f;
}

// Ear clipping of a counter-clockwise simple outline: index triples into it.
std::vector<std::uint32_t> triangulate(const Outline& outline)
{
    // Holds the indices of the corners not yet cut off; the outline itself stays untouched, so the
    // triples refer to the caller's points.
    std::vector<std::uint32_t> left(outline.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> triangles;
    // Each pass removes one corner, so the loop ends and n points give n - 2 triangles: five
    // points take two passes plus the closing triangle.
    while (left.size() > 3) {
        const size_t n = left.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i) {
            const Vector2& a = outline[left[(i + n - 1) % n]];
            const Vector2& b = outline[left[i]];
            const Vector2& c = outline[left[(i + 1) % n]];
            // A corner that turns inward or runs straight can't be an ear.
            if (cross2(b - a, c - b) <= 1e-7f)
                continue;
            bool clear = true;
            for (size_t j = 0; j < n && clear; ++j) {
                const std::uint32_t k = left[j];
                // The candidate's own three corners are skipped by index, since they can't block
                // it.
                if (k != left[(i + n - 1) % n] && k != left[i] && k != left[(i + 1) % n])
                    clear = !insideTriangle(outline[k], a, b, c);
            }
            if (clear)
                ear = i;
        }
        // Only straight runs are left: any corner closes them off.
        if (ear == n)
            ear = 0;
        // Previous, ear, next keeps the outline's counter-clockwise order.
        triangles.insert(triangles.end(), {left[(ear + n - 1) % n], left[ear], left[(ear + 1) % n]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (left.size() == 3)
        triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

// The outline moved inward by `distance` along each corner's bisector (a corner's move capped at three times it).
Outline inset(const Outline& outline, float distance)
{
    Outline out;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2& p = outline[(i + n - 1) % n];
        const Vector2& v = outline[i];
        const Vector2& q = outline[(i + 1) % n];
        const Vector2 e1 = (v - p).normalized(), e2 = (q - v).normalized();
        // For a counter-clockwise outline, the edge direction turned clockwise by a quarter points
        // outward.
        const Vector2 n1{e1.y, -e1.x}, n2{e2.y, -e2.x};
        Vector2 m = n1 + n2;
        // Where the outline doubles back on itself the two normals cancel and leave no bisector,
        // so the first normal stands in.
        m = m.magnitude() < 1e-5f ? n1 : m.normalized();
        // Dividing by the cosine of half the turn moves both edges by the full distance. At a
        // right angle it is 0.707, so an inset of 0.02 moves the corner 0.028. The floor of a
        // third keeps sharp corners from shooting far inward.
        const float along = std::max(Vector2::dot(m, n1), 1.0f / 3.0f);
        out.push_back(v - m * (distance / along));
    }
    return out;
}

// Appends one flat triangle facing `outward`.
void triangle(Mesh& m, Vector3 a, Vector3 b, Vector3 c, const Vector3& outward, Vector2 ua = {}, Vector2 ub = {},
              Vector2 uc = {})
{
    // The cross product's length is twice the area, so triangles with practically none are dropped
    // before they can produce a meaningless normal.
    Vector3 normal = Vector3::cross(b - a, c - a);
    if (normal.magnitude() < 1e-9f)
        return;
    // `outward` only decides the sign, so a rough direction is enough. Swapping two corners
    // reverses the winding, and their uvs must swap with them.
    if (Vector3::dot(normal, outward) < 0.0f) {
        std::swap(b, c);
        std::swap(ub, uc);
        normal = -normal;
    }
    // Each triangle gets three vertices of its own, never shared, which is what keeps the facets
    // flat shaded.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c});
    m.normals.insert(m.normals.end(), 3, normal.normalized());
    m.uv.insert(m.uv.end(), {ua, ub, uc});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// The corners must run in order around the quad; it is split along a to c, and each half settles
// its own winding.
void quad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward,
          const Vector2& ua, const Vector2& ub, const Vector2& uc, const Vector2& ud)
{
    triangle(m, a, b, c, outward, ua, ub, uc);
    triangle(m, a, c, d, outward, ua, uc, ud);
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name)
{
    m->name = name;
    m->recalculateBounds();
    m->markChanged();
    return m;
}

} // namespace

Outline sideOutline(const std::vector<Vector2>& upper, float bottom, const std::vector<Arch>& arches, int archSegments)
{
    // The upper chain ends at the rear's foot, so the arches continue it forward and the outline
    // closes back to the front's foot by itself.
    Outline out = upper;
    if (upper.empty())
        return out;
    // Along the bottom from the rear's foot to the front's, arch by arch.
    std::vector<Arch> sorted = arches;
    // The arches must come from rear to front, or the bottom line would run back over itself.
    std::sort(sorted.begin(), sorted.end(), [](const Arch& a, const Arch& b) { return a.z < b.z; });
    const float rearZ = upper.back().x, frontZ = upper.front().x;
    for (const Arch& arch : sorted) {
        const float below = bottom - arch.centreY;
        // A circle that doesn't cross the bottom line cuts no notch; this also keeps the root
        // below positive.
        if (std::fabs(below) >= arch.radius)
            continue;
        // Half the arch's width at the bottom line: a radius of 0.5 with the bottom 0.3 below the
        // centre gives 0.4.
        const float halfChord = std::sqrt(arch.radius * arch.radius - below * below);
        const float start = std::atan2(below, -halfChord), end = std::atan2(below, halfChord);
        // From behind the wheel, over its top, to ahead of it: the angle falls from start (past pi/2) to end.
        float sweep = start - end;
        // With the bottom below the centre both angles are negative. In the example above, start
        // is -2.50 and end -0.64, so the sweep of -1.85 becomes 4.43, the long way over the top.
        if (sweep < 0.0f)
            sweep += 2.0f * math::pi;
        for (int i = 0; i <= archSegments; ++i) {
            const float angle = start - sweep * static_cast<float>(i) / static_cast<float>(archSegments);
            const Vector2 p{arch.z + std::cos(angle) * arch.radius, arch.centreY + std::sin(angle) * arch.radius};
            // Arch points beyond the feet are dropped, so an arch near an end can't push the
            // outline past the body.
            if (p.x > rearZ && p.x < frontZ)
                out.push_back(p);
        }
    }
    return out;
}

std::shared_ptr<Mesh> extrudeTapered(const Outline& given, float halfWidthLow, float halfWidthHigh, float bevel)
{
    auto m = std::make_shared<Mesh>();
    const Outline outer = counterClockwise(given);
    // Fewer than three distinct points give an empty mesh, not a null pointer.
    if (outer.size() < 3)
        return finish(m, "Extrusion");
    float minZ = outer[0].x, maxZ = minZ, minY = outer[0].y, maxY = minY;
    for (const Vector2& p : outer) {
        minZ = std::min(minZ, p.x);
        maxZ = std::max(maxZ, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The floors keep the divisions below finite for an outline with no height or no length.
    const float spanY = std::max(maxY - minY, 1e-4f), spanZ = std::max(maxZ - minZ, 1e-4f);
    // Width follows height linearly: 0.9 at the bottom and 0.7 at the top give 0.8 halfway up.
    const auto halfWidth = [&](float y) {
        return halfWidthLow + (halfWidthHigh - halfWidthLow) * std::clamp((y - minY) / spanY, 0.0f, 1.0f);
    };
    const auto uvOf = [&](const Vector2& p) { return Vector2((p.x - minZ) / spanZ, (p.y - minY) / spanY); };
    // The inset keeps one point per corner, so face[i] and outer[i] stay partners for the bevel
    // quads below.
    const Outline face = bevel > 0.0f ? inset(outer, bevel) : outer;
    const std::vector<std::uint32_t> caps = triangulate(face);

    // The same index triples serve both flanks; the triangle helper turns the winding round for
    // the one that needs it.
    for (const float side : {-1.0f, 1.0f}) {
        const auto at = [&](const Vector2& p, float in) { return Vector3(side * (halfWidth(p.y) - in), p.y, p.x); };
        for (size_t t = 0; t + 2 < caps.size(); t += 3) {
            const Vector2 &a = face[caps[t]], &b = face[caps[t + 1]], &c = face[caps[t + 2]];
            triangle(*m, at(a, 0.0f), at(b, 0.0f), at(c, 0.0f), Vector3(side, 0.0f, 0.0f), uvOf(a), uvOf(b), uvOf(c));
        }
    }
    // Round the outline: the bevel from each face in to the full outline, then straight across.
    const size_t n = outer.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vector2 d = outer[j] - outer[i];
        const Vector2 out2 = Vector2(d.y, -d.x).normalized();
        const Vector3 outward(0.0f, out2.y, out2.x);
        const Vector2 ui = uvOf(outer[i]), uj = uvOf(outer[j]);
        // `in` pulls a point towards the middle: at a half width of 0.9 and a bevel of 0.02, the
        // flank lies at 0.9 and the rim at 0.88.
        const auto point = [&](const Vector2& p, float side, float in) {
            return Vector3(side * (halfWidth(p.y) - in), p.y, p.x);
        };
        quad(*m, point(outer[i], -1.0f, bevel), point(outer[j], -1.0f, bevel), point(outer[j], 1.0f, bevel),
             point(outer[i], 1.0f, bevel), outward, ui, uj, uj, ui);
        if (bevel > 0.0f)
            for (const float side : {-1.0f, 1.0f})
                quad(*m, point(face[i], side, 0.0f), point(face[j], side, 0.0f), point(outer[j], side, bevel),
                     point(outer[i], side, bevel), outward + Vector3(side, 0.0f, 0.0f), ui, uj, uj, ui);
    }
    return finish(m, "Extrusion");
}

std::shared_ptr<Mesh> bevelledBox(const Vector3& size, float bevel)
{
    const float z = size.z * 0.5f, y = size.y * 0.5f;
    // The bevel is held to a quarter of the height and length, so the straight edges between the
    // cut corners never vanish: a box 0.1 high gets at most 0.025.
    const float b = std::min({bevel, z * 0.5f, y * 0.5f});
    const Outline outline = {{z, y - b},   {z - b, y},   {-z + b, y}, {-z, y - b},
                             {-z, -y + b}, {-z + b, -y}, {z - b, -y}, {z, -y + b}};
    return extrude(outline, size.x * 0.5f, std::min(b, size.x * 0.25f));
}

std::shared_ptr<Mesh> tubes(const std::vector<Vector3>& points, float radius, int sides)
{
    auto m = std::make_shared<Mesh>();
    sides = std::max(3, sides);
    // Written as s + 1 so that an empty chain doesn't wrap below zero; fewer than two points give
    // an empty mesh.
    for (size_t s = 0; s + 1 < points.size(); ++s) {
        const Vector3 from = points[s], to = points[s + 1];
        const Vector3 axis = (to - from).normalized();
        if ((to - from).magnitude() < 1e-5f)
            continue;
        // The helper must not run along the axis, or the cross product would vanish; steep tubes
        // therefore use right instead of up.
        const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
        const Vector3 u = Vector3::cross(axis, helper).normalized();
        const Vector3 v = Vector3::cross(axis, u).normalized();
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        // One pair more than there are sides: the last repeats the first position with u = 1, so
        // the texture doesn't run backwards across the seam. Eight sides make 18 vertices.
        for (int i = 0; i <= sides; ++i) {
            const float angle = 2.0f * math::pi * static_cast<float>(i) / static_cast<float>(sides);
            const Vector3 radial = u * std::cos(angle) + v * std::sin(angle);
            const float around = static_cast<float>(i) / static_cast<float>(sides);
            m->vertices.insert(m->vertices.end(), {from + radial * radius, to + radial * radius});
            m->normals.insert(m->normals.end(), {radial, radial});
            m->uv.insert(m->uv.end(), {Vector2(around, 0.0f), Vector2(around, 1.0f)});
        }
        for (int i = 0; i < sides; ++i) {
            // Even offsets lie on the `from` ring and odd ones on the `to` ring, so a, a + 1, a +
            // 3 and a + 2 go round one side.
            const auto a = base + static_cast<std::uint32_t>(2 * i);
            const Vector3 outward = m->normals[a] + m->normals[a + 2];
            const Vector3 p0 = m->vertices[a], p1 = m->vertices[a + 1], p2 = m->vertices[a + 3];
            // Wound to face out, as the flat helpers do.
            if (Vector3::dot(Vector3::cross(p1 - p0, p2 - p0), outward) >= 0.0f)
                m->triangles.insert(m->triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
            else
                m->triangles.insert(m->triangles.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
        }
        // The ends, flat.
        for (const bool end : {false, true}) {
            // Cap triangles append their own vertices behind the rings, so `base` still finds the
            // ring and the caps keep flat normals.
            const Vector3 centre = end ? to : from;
            const Vector3 outward = end ? axis : -axis;
            for (int i = 0; i < sides; ++i) {
                const Vector3 a = m->vertices[base + static_cast<std::uint32_t>(2 * i) + (end ? 1 : 0)];
                const Vector3 b = m->vertices[base + static_cast<std::uint32_t>(2 * i + 2) + (end ? 1 : 0)];
                triangle(*m, centre, a, b, outward);
            }
        }
    }
    return finish(m, "Tubes");
}

std::shared_ptr<Mesh> tube(const Vector3& from, const Vector3& to, float radius, int sides)
{
    return tubes({from, to}, radius, sides);
}

std::shared_ptr<Mesh> archBand(float radius, float thickness, float width, float fromDegrees, float toDegrees,
                               int segments)
{
    Outline outline;
    segments = std::max(1, segments);
    // Out along the outer arc and back along the inner one closes the band; eight segments give 18
    // points.
    for (int i = 0; i <= segments; ++i) {
        const float a = math::deg2Rad * (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / segments);
        outline.push_back({std::cos(a) * (radius + thickness), std::sin(a) * (radius + thickness)});
    }
    for (int i = segments; i >= 0; --i) {
        const float a = math::deg2Rad * (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / segments);
        outline.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    // Bevelling takes at most 30% of the thickness from either edge, so 40% of it remains: 0.04
    // thick gives a bevel of 0.012 if the width allows.
    return extrude(outline, width * 0.5f, std::min(thickness * 0.3f, width * 0.2f));
}

MeshParts& MeshParts::add(std::shared_ptr<Mesh> mesh, const Matrix4x4& place)
{
    // The two vectors grow together, as build pairs them by index.
    meshes_.push_back(std::move(mesh));
    places_.push_back(place);
    return *this;
}

std::shared_ptr<Mesh> MeshParts::build(const std::string& name) const
{
    std::vector<CombineInstance> parts;
    // The instances hold raw pointers, which stay valid here because meshes_ shares ownership of
    // the meshes.
    for (size_t i = 0; i < meshes_.size(); ++i)
        parts.push_back({meshes_[i].get(), places_[i]});
    auto mesh = std::make_shared<Mesh>();
    mesh->combine(parts);
    mesh->name = name;
    mesh->recalculateBounds();
    mesh->markChanged();
    return mesh;
}

} // namespace content::shapes

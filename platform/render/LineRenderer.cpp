/*
 * Turns a list of points into a strip mesh and keeps the component listed for drawing while
 * enabled. buildMesh brings the points to world space, measures the length along them, and uses
 * each point's share of that length for width, colour and, when stretched, the texture coordinate.
 * Under View alignment the result depends on the eye, so it must be rebuilt when the camera moves.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace engine {

void LineRenderer::setPositionCount(int count)
{
    positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::setPosition(int index, const Vector3& p)
{
    if (index >= 0 && index < positionCount())
        positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::getPosition(int index) const
{
    return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : Vector3::zero();
}

void LineRenderer::buildMesh(Mesh& mesh, const Vector3& eye) const
{
    // Cleared before the early return, so fewer than two points leave an empty mesh.
    mesh.clear();
    mesh.markDynamic();
    std::vector<Vector3> points;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    for (const Vector3& p : positions)
        points.push_back(useWorldSpace ? p : toWorld.multiplyPoint3x4(p));
    if (points.size() < 2)
        return;
    // The repeated first point gives the closing segment its own length, so width and colour reach
    // their end values there.
    if (loop)
        points.push_back(points.front());

    const Vector3 localFacing = transform()->forward();
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + Vector3::distance(points[i], points[i - 1]);
    // The floor keeps t at 0 instead of dividing by zero when all points coincide.
    const float total = std::max(along.back(), 1e-6f);

    for (std::size_t i = 0; i < points.size(); ++i) {
        const float t = along[i] / total;
        const float width = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        // The tangent at a corner averages both segments so the strip does not pinch.
        const Vector3 prev = points[i > 0 ? i - 1 : i];
        const Vector3 next = points[i + 1 < points.size() ? i + 1 : i];
        Vector3 tangent = (next - prev).normalized();
        if (tangent == Vector3::zero())
            tangent = Vector3::forward();
        const Vector3 facing = alignment == LineAlignment::View ? (eye - points[i]).normalized() : -localFacing;
        Vector3 side = Vector3::cross(tangent, facing).normalized();
        // The cross product vanishes where the line runs straight at the eye; world up then stands
        // in for facing.
        if (side == Vector3::zero())
            side = Vector3::cross(tangent, Vector3::up()).normalized();
        const Vector3 half = side * (width * 0.5f);
        const Color c = Color::lerp(startColor, endColor, t);
        const float u = textureMode == LineTextureMode::Tile ? along[i] / std::max(width, 1e-6f) : t;
        mesh.vertices.insert(mesh.vertices.end(), {points[i] - half, points[i] + half});
        mesh.normals.insert(mesh.normals.end(), {facing, facing});
        mesh.colors.insert(mesh.colors.end(), {c, c});
        mesh.uv.insert(mesh.uv.end(), {{u, 0.0f}, {u, 1.0f}});
    }
    // Point i owns vertices 2i and 2i + 1, so the first segment's triangles are 0, 1, 3 and 0, 3,
    // 2.
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        const std::uint32_t a = i * 2;
        mesh.triangles.insert(mesh.triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    mesh.recalculateBounds();
    mesh.markChanged();
}

void LineRenderer::onEnable()
{
    listed_.join(&DrawLists::lineRenderers, this);
}

void LineRenderer::onDisable()
{
    listed_.leave();
}

} // namespace engine

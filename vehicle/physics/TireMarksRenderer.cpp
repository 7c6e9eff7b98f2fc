/*
 * Lays flat strips on the ground by writing quads into one preallocated mesh. Building the mesh
 * fixes all indices once, and adding a mark then fills the next ring slot and rewrites that slot's
 * four vertices. Callers keep a strip going by handing back the index they were last given, so
 * several strips can interleave in the same ring.
 */
#include "vehicle/physics/TireMarksRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace CustomVP {

namespace {
// Keeps the strip clear of the ground surface, which would otherwise flicker through it.
constexpr float lift = 0.02f;
constexpr float closest = 0.1f;
constexpr float farthest = 10.0f;
} // namespace

TireMarksRenderer::TireMarksRenderer(const TireMarksRenderer& other)
    : Component(other), maxMarks(other.maxMarks), material(other.material), textureLength(other.textureLength)
{
}

void TireMarksRenderer::onCreate()
{
    build();
}

void TireMarksRenderer::build()
{
    // At least one slot, so that the wrap in AddMark() never divides by zero.
    const auto count = static_cast<size_t>(std::max(1, maxMarks));
    points_.assign(count, MarkPoint{});
    next_ = 0;
    hasBounds_ = false;
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->name = gameObject()->name();
    mesh_->markDynamic();
    mesh_->vertices.assign(count * 4, engine::Vector3::zero());
    mesh_->normals.assign(count * 4, engine::Vector3::up());
    mesh_->uv.assign(count * 4, engine::Vector2::zero());
    mesh_->triangles.resize(count * 6);
    for (size_t i = 0; i < count; ++i) {
        // Back corners 0 (left) and 1 (right), front corners 2 and 3: clockwise seen from above the ground.
        const auto b = static_cast<std::uint32_t>(i * 4);
        // Slot 1 starts at vertex 4 and gets the triangles 6, 7, 5 and 6, 5, 4. writeSegment()
        // must keep this corner order.
        const std::uint32_t quad[6] = {b + 2, b + 3, b + 1, b + 2, b + 1, b};
        std::copy(std::begin(quad), std::end(quad), mesh_->triangles.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
    // The box starts empty and hasBounds_ is false, so the first segment starts it at its own
    // corner and the unused vertices at the origin don't stretch it.
    mesh_->setBounds({});
    mesh_->markChanged();
    auto* filter = gameObject()->getComponent<engine::MeshFilter>();
    if (!filter)
        filter = gameObject()->addComponent<engine::MeshFilter>();
    filter->mesh = mesh_;
    // A renderer already on the object keeps its own material; ours goes only to one added here.
    auto* renderer = gameObject()->getComponent<engine::MeshRenderer>();
    if (!renderer)
        renderer = gameObject()->addComponent<engine::MeshRenderer>(material);
    renderer->castShadows = false;
}

int TireMarksRenderer::segmentCount() const
{
    // A segment still counts after its earlier point was overwritten, because its quad holds its
    // own copy of those corners.
    return static_cast<int>(std::count_if(points_.begin(), points_.end(), [](const MarkPoint& p) { return p.joined; }));
}

void TireMarksRenderer::writeSegment(int slot, const MarkPoint* from, const MarkPoint& to)
{
    const size_t base = static_cast<size_t>(slot) * 4;
    std::vector<engine::Vector3>& v = mesh_->vertices;
    std::vector<engine::Vector2>& uv = mesh_->uv;
    if (!from) {
        // The slot may still hold a segment from the last lap, so its corners must be pulled
        // together to make it vanish.
        std::fill_n(v.begin() + static_cast<std::ptrdiff_t>(base), 4, to.position);
    } else {
        // The floor avoids a division by zero. With a textureLength of 2, a point 3 m along the
        // strip gets v = 1.5.
        const float scale = 1.0f / std::max(textureLength, 1e-3f);
        v[base] = from->position - from->right * from->halfWidth;
        v[base + 1] = from->position + from->right * from->halfWidth;
        v[base + 2] = to.position - to.right * to.halfWidth;
        v[base + 3] = to.position + to.right * to.halfWidth;
        uv[base] = {0.0f, from->distance * scale};
        uv[base + 1] = {1.0f, from->distance * scale};
        uv[base + 2] = {0.0f, to.distance * scale};
        uv[base + 3] = {1.0f, to.distance * scale};
    }
    // The box only grows: old marks given back to the ring leave it a little large, never too small.
    engine::Bounds bounds = hasBounds_ ? mesh_->bounds() : engine::Bounds(v[base], engine::Vector3::zero());
    hasBounds_ = true;
    for (size_t k = 0; k < 4; ++k)
        bounds.encapsulate(v[base + k]);
    mesh_->setBounds(bounds);
    mesh_->markVerticesChanged(base, 4);
}

int TireMarksRenderer::AddMark(const engine::Vector3& pos, const engine::Vector3& normal, float width, int lastIndex)
{
    if (!isActiveAndEnabled() || !mesh_)
        return -1;
    const engine::Vector3 n = normal.normalized();
    MarkPoint point;
    point.position = pos + n * lift;
    point.halfWidth = width * 0.5f;
    point.used = true;

    const MarkPoint* from = nullptr;
    if (lastIndex >= 0 && static_cast<size_t>(lastIndex) < points_.size() &&
        points_[static_cast<size_t>(lastIndex)].used) {
        MarkPoint& earlier = points_[static_cast<size_t>(lastIndex)];
        const engine::Vector3 d = point.position - earlier.position;
        const float distance = d.magnitude();
        // Giving the same index back lets short moves add up: at 0.04 m a call, the third call is
        // 0.12 m away and lays a mark. It also keeps the division by distance below away from
        // zero.
        if (distance < closest)
            return lastIndex;
        if (distance > farthest)
            return -1;
        point.right = engine::Vector3::cross(n, d / distance).normalized();
        point.hasRight = true;
        point.joined = true;
        point.distance = earlier.distance + distance;
        // The strip's first point learns its direction from the second.
        if (!earlier.hasRight) {
            // Without this the first segment would have no width at its back end.
            earlier.right = point.right;
            earlier.hasRight = true;
        }
        from = &earlier;
    }
    const int slot = next_;
    MarkPoint copyFrom;
    if (from) {
        // The earlier point may sit in the very slot about to be overwritten, as in a ring of one,
        // so it is copied out first.
        copyFrom = *from;
        from = &copyFrom;
    }
    points_[static_cast<size_t>(slot)] = point;
    writeSegment(slot, from, points_[static_cast<size_t>(slot)]);
    next_ = (next_ + 1) % static_cast<int>(points_.size());
    return slot;
}

} // namespace CustomVP

/*
 * Presses a furrow with raised edges into a mesh behind one wheel. The furrow is a ring of
 * cross-sections of six vertices, each joined to the next by five quads. Every frame may lay a new
 * section once the contact has moved more than a step, then stretches the newest piece up to the
 * wheel while the oldest end is drawn in. Laying a section leaves the vertex ids that the
 * stretching reads, and breaking the strip clears them. The vertex and index arrays here are the
 * working copies; the mesh gets them after each change.
 */
#include "vehicle/physics/VolumetricTireTrackRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/physics/WheelCollider.h"
#include "vehicle/physics/WheelComponent.h"

#include <algorithm>
#include <cfloat>

namespace CustomVP {

using engine::Vector3;

namespace {
// Texture u across the track, vertex by vertex.
constexpr float acrossU[6] = {0.0f, 0.1f, 0.2f, 0.8f, 0.9f, 1.0f};
} // namespace

// Only the settings are copied. The mesh and the ring state are left out, so a copy doesn't write
// into the original's furrow.
VolumetricTireTrackRenderer::VolumetricTireTrackRenderer(const VolumetricTireTrackRenderer& other)
    : Component(other), RenderTrack(other.RenderTrack), material(other.material), wheelCollider(other.wheelCollider),
      maxMarks(other.maxMarks), TireWidth(other.TireWidth), BumpHeight(other.BumpHeight), BumpWidth(other.BumpWidth),
      VerticalOffset(other.VerticalOffset), step(other.step), spawnPointOffset(other.spawnPointOffset),
      Randomness(other.Randomness)
{
}

// Slot 3 owns vertices 18 to 23, running from one outer edge across to the other.
VolumetricTireTrackRenderer::Section VolumetricTireTrackRenderer::slotIds(int slot) const
{
    Section ids{};
    for (std::uint32_t k = 0; k < 6; ++k)
        ids[k] = static_cast<std::uint32_t>(slot) * 6 + k;
    return ids;
}

// Takes the part along the normal out of a random offset, so it roughens the edge within the
// ground plane without lifting it. Dividing by the squared length makes this right for a normal of
// any length; one close to zero would blow up, so the offset is then used as it is.
Vector3 VolumetricTireTrackRenderer::projected(int k, const Vector3& n) const
{
    const Vector3& j = randomVectors[static_cast<size_t>(k)];
    const float nn = n.sqrMagnitude();
    if (nn < FLT_MIN)
        return j;
    return j - n * (Vector3::dot(j, n) / nn);
}

void VolumetricTireTrackRenderer::onStart()
{
    maxMarks = std::max(1, maxMarks);
    // One slot more than maxMarks, so slot numbers run from 0 to maxMarks inclusive.
    const auto slots = static_cast<size_t>(maxMarks + 1);
    vertices.assign(slots * 6, Vector3::zero());
    // Thirty indices a slot: five quads of two triangles. All zeros make triangles without area,
    // so an unused strip draws nothing.
    triangles.assign(slots * 30, 0);
    resultMesh = std::make_shared<engine::Mesh>();
    resultMesh->name = "SnowTrack";
    resultMesh->vertices = vertices;
    resultMesh->normals.assign(slots * 6, Vector3::up());
    resultMesh->uv.assign(slots * 6, engine::Vector2::zero());
    // Texture v follows the slot number, not the distance driven, so it needs no rewriting as
    // sections are laid.
    for (size_t s = 0; s + 1 < slots; ++s)
        for (size_t k = 0; k < 6; ++k)
            resultMesh->uv[s * 6 + k] = {acrossU[k], step * static_cast<float>(s)};
    resultMesh->triangles = triangles;
    resultMesh->markDynamic();
    resultMesh->markChanged();
    auto* filter = gameObject()->getComponent<engine::MeshFilter>();
    if (!filter)
        filter = gameObject()->addComponent<engine::MeshFilter>();
    filter->mesh = resultMesh;
    auto* renderer = gameObject()->getComponent<engine::MeshRenderer>();
    if (!renderer)
        renderer = gameObject()->addComponent<engine::MeshRenderer>(material);
    renderer->castShadows = false;
    lastPos = transform()->position();
    ChangeRandomVectors();
}

void VolumetricTireTrackRenderer::ChangeRandomVectors()
{
    for (Vector3& v : randomVectors)
        v = random_.insideUnitSphere() * Randomness;
}

// Without ids UpdatePosition() leaves the finished furrow alone, and the flag keeps the next
// section from being joined to it.
void VolumetricTireTrackRenderer::BreakStamp()
{
    CurrentVerticesIDs.reset();
    PrevVerticesIDs.reset();
    breakStamp = true;
}

void VolumetricTireTrackRenderer::onUpdate()
{
    WheelComponent* wheel = wheelCollider.get();
    if (!wheel || !resultMesh)
        return;
    // Rolling back at up to 1 rpm still counts as forward, so jitter around standstill doesn't cut
    // the furrow.
    const float dir = wheel->rpm >= -1.0f ? 1.0f : -1.0f;
    if (dir != lastDirection)
        BreakStamp();
    lastDirection = dir;
    const WheelCollider* model = wheel->wheelCollider.get();
    // Laying comes before stretching, so a new section is already drawn up to the wheel in the
    // same frame.
    if (model && (model->realHitPoint - lastPos).magnitude() > step && RenderTrack)
        Spawn3DStamp();
    if (model && wheel->IsGrounded && RenderTrack)
        UpdatePosition();
    else
        BreakStamp();
}

void VolumetricTireTrackRenderer::Spawn3DStamp()
{
    WheelComponent* wheel = wheelCollider.get();
    if (!wheel || !wheel->wheelCollider || !wheel->IsGrounded || vertices.empty())
        return;
    const WheelCollider& model = *wheel->wheelCollider;
    const Vector3 h = model.realHitPoint, n = model.hitNormal, F = wheel->transform()->forward();
    const float sigma = wheel->rpm >= 0.0f ? 1.0f : -1.0f;
    const Vector3 O = F * (spawnPointOffset * sigma), P = h + O, R = Vector3::cross(n, F);
    const Vector3 d = h - lastPos;
    // A jump, no move at all or a slide more sideways than forward leaves no furrow.
    if (d.magnitude() > 3.0f * step || d.sqrMagnitude() < 1e-10f || Vector3::angle(d, R) < 45.0f ||
        Vector3::angle(d, -R) < 45.0f) {
        BreakStamp();
        // Moves the reference point on, so the next check doesn't measure the same jump again.
        lastPos = P;
        return;
    }
    // Four slots in a row share their random offsets, so the edges wander instead of jumping at
    // each section.
    if (currentMark % 4 == 0)
        ChangeRandomVectors();
    const Section N = slotIds(currentMark);

    // The slot after the newest is the next to be overwritten. UpdatePosition() slides it onto the
    // slot after that, so the tail shrinks instead of popping away. With maxMarks at 100, newest
    // 98 gives oldest 99 and target 100, 99 gives 100 and 0, and 100 gives 0 and 1.
    const int oldest = currentMark == maxMarks ? 0 : currentMark + 1;
    LastVerticlesIDs = slotIds(oldest);
    for (size_t k = 0; k < 6; ++k)
        LastVerticlesPositions[k] = vertices[(*LastVerticlesIDs)[k]];
    const int target = currentMark + 1 == maxMarks ? 0 : (currentMark == maxMarks ? 1 : currentMark + 2);
    LastVerticlesTargetsIDs = slotIds(target);

    // A piece that starts far from where the last one ended starts pressed in.
    float a = 0.0f, b = 0.0f;
    if ((transform()->position() - lastPos).magnitude() > 3.0f * step) {
        a = -BumpHeight;
        b = -VerticalOffset;
    }
    const float half = TireWidth * 0.5f;
    const Vector3 up = Vector3::up();
    // From outer edge to groove on each side: with TireWidth 0.3 and BumpWidth 0.1 the vertices
    // lie 0.25, 0.2 and 0.15 from the middle.
    vertices[N[0]] = P - R * (half + BumpWidth) + projected(0, n);
    vertices[N[1]] = P - R * (half + BumpWidth * 0.5f) + n * a + projected(1, n);
    vertices[N[2]] = P - R * half + up * b;
    vertices[N[3]] = P + R * half + up * b;
    vertices[N[4]] = P + R * (half + BumpWidth * 0.5f) + n * a + projected(2, n);
    vertices[N[5]] = P + R * (half + BumpWidth) + projected(3, n);

    // UpdatePosition() has been widening this section with the distance travelled. Before the ids
    // move on it is set to its full shape, as with a weight of 1, or it would stay at the width of
    // the last frame.
    if (PrevVerticesIDs && !breakStamp) {
        const Section& prev = *PrevVerticesIDs;
        const Vector3 Q = lastPos + O;
        vertices[prev[0]] = Q - R * (half + BumpWidth) + projected(0, n);
        vertices[prev[1]] = Q - R * (half + BumpWidth * 0.5f) + n * BumpHeight + projected(1, n) + randomVectors[1];
        vertices[prev[2]] = Q - R * half + up * VerticalOffset;
        vertices[prev[3]] = Q + R * half + up * VerticalOffset;
        vertices[prev[4]] = Q + R * (half + BumpWidth * 0.5f) + n * BumpHeight + projected(2, n) + randomVectors[2];
        vertices[prev[5]] = Q + R * (half + BumpWidth) + projected(3, n);
    }
    // After a break the previous ids stay empty, so stretching starts only with the second section
    // of a new strip.
    if (!breakStamp)
        PrevVerticesIDs = CurrentVerticesIDs;
    CurrentVerticesIDs = N;

    // The very first section has no predecessor. On later laps the one before slot 0 is slot
    // maxMarks.
    const bool wrapped = currentMark == 0 && firstLapPassed;
    if (currentMark != 0 || wrapped) {
        const int p = wrapped ? maxMarks : currentMark - 1;
        if (!breakStamp) {
            const Section A = slotIds(p);
            for (size_t k = 0; k < 5; ++k) {
                // Strip p joins section p to the one after it, so laying a section fills the strip
                // of its predecessor. After a break that strip stays empty.
                const size_t at = static_cast<size_t>(p) * 30 + k * 6;
                // Backwards travel lays the sections in the opposite direction, so the winding is
                // swapped to keep the faces upwards.
                if (wheel->rpm >= 0.0f) {
                    const std::uint32_t q[6] = {A[k], N[k], N[k + 1], A[k], N[k + 1], A[k + 1]};
                    std::copy(std::begin(q), std::end(q), triangles.begin() + static_cast<std::ptrdiff_t>(at));
                } else {
                    const std::uint32_t q[6] = {A[k], N[k + 1], N[k], A[k], A[k + 1], N[k + 1]};
                    std::copy(std::begin(q), std::end(q), triangles.begin() + static_cast<std::ptrdiff_t>(at));
                }
            }
        }
        // The newest section is not joined to the oldest one that follows it in the ring.
        std::fill_n(triangles.begin() + static_cast<std::ptrdiff_t>(currentMark) * 30, 30, 0u);
    }

    breakStamp = false;
    resultMesh->vertices = vertices;
    resultMesh->triangles = triangles;
    resultMesh->recalculateBounds();
    resultMesh->markChanged();
    // Stored without the spawn offset, which is added again wherever lastPos is used to place
    // vertices.
    lastPos = h;
    if (++currentMark > maxMarks) {
        currentMark = 0;
        firstLapPassed = true;
    }
}

void VolumetricTireTrackRenderer::UpdatePosition()
{
    // Both ends of the newest piece are needed, and after a break they exist only once two
    // sections are laid.
    if (!CurrentVerticesIDs || !PrevVerticesIDs)
        return;
    WheelComponent* wheel = wheelCollider.get();
    if (!wheel || !wheel->wheelCollider)
        return;
    const WheelCollider& model = *wheel->wheelCollider;
    const Vector3 h = model.realHitPoint, n = model.hitNormal, F = wheel->transform()->forward();
    const float sigma = wheel->rpm >= -1.0f ? 1.0f : -1.0f;
    const Vector3 O = F * (spawnPointOffset * sigma), P = h + O, R = Vector3::cross(n, F);
    // Share of the step covered since the last section: 0.05 m of a 0.2 m step gives 0.25. It is
    // capped at 1, and a zero step gives 0 instead of a division by zero.
    const float w = step == 0.0f ? 0.0f : std::min((h - lastPos).magnitude() / step, 1.0f);
    const float half = TireWidth * 0.5f;
    const Vector3 up = Vector3::up();

    const Section& prev = *PrevVerticesIDs;
    const Vector3 Q = lastPos + O;
    // Width and ridge height grow with w, so the piece opens from nothing to its full profile as
    // the wheel rolls on; the groove has its full offset from the start.
    vertices[prev[0]] = Q - R * ((half + BumpWidth) * w) + projected(0, n);
    vertices[prev[1]] =
        Q - R * ((half + BumpWidth * 0.5f) * w) + projected(1, n) + n * (BumpHeight * w) + randomVectors[1];
    vertices[prev[2]] = Q - R * (half * w) + up * VerticalOffset;
    vertices[prev[3]] = Q + R * (half * w) + up * VerticalOffset;
    vertices[prev[4]] =
        Q + R * ((half + BumpWidth * 0.5f) * w) + projected(2, n) + n * (BumpHeight * w) + randomVectors[2];
    vertices[prev[5]] = Q + R * ((half + BumpWidth) * w) + projected(3, n);

    const Section& tip = *CurrentVerticesIDs;
    // The front end is gathered into a point at the wheel, so the furrow tapers there instead of
    // ending in a blunt edge.
    for (size_t k : {0u, 1u, 4u, 5u})
        vertices[tip[k]] = P;
    vertices[tip[2]] = P + up * VerticalOffset;
    vertices[tip[3]] = P + up * VerticalOffset;

    if (LastVerticlesIDs && LastVerticlesTargetsIDs)
        for (size_t k = 0; k < 6; ++k) {
            // Starts from the positions saved when the section was laid, not from last frame's, so
            // the slide doesn't compound. At w = 1 the oldest section lies on its neighbour and
            // their strip has no length left when the slot is reused.
            const Vector3 from = LastVerticlesPositions[k];
            vertices[(*LastVerticlesIDs)[k]] = from + (vertices[(*LastVerticlesTargetsIDs)[k]] - from) * w;
        }
    resultMesh->vertices = vertices;
    resultMesh->markVerticesChanged(0, vertices.size());
}

} // namespace CustomVP

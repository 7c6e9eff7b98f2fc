#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Vector3.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Material;
class Mesh;
} // namespace engine

namespace CustomVP {

class WheelComponent;

// A furrow pressed into deep snow behind one wheel: a ring of maxMarks + 1 cross-sections, one laid every `step`
// metres, each six vertices across the track (outer edge, ridge, floor edge on either side) with a sunken floor and
// raised, slightly uneven ridges. The section behind the wheel grows as the wheel moves on, the tip stays at the
// wheel, and once the ring has gone round the oldest section shrinks into the next. Vertices are world positions,
// so the object stays at the origin. The track breaks (the next section starts a new piece) when the wheel leaves
// the ground, stops leaving a track, reverses, jumps or slides sideways.
class VolumetricTireTrackRenderer : public engine::Component
{
public:
    bool RenderTrack = false;
    std::shared_ptr<engine::Material> material;
    engine::Ref<WheelComponent> wheelCollider;
    int maxMarks = 100;
    float TireWidth = 0.4f;
    float BumpHeight = 0.2f;
    float BumpWidth = 0.4f;
    float VerticalOffset = 0.05f;
    float step = 0.5f;
    float spawnPointOffset = 0.2f;
    float Randomness = 0.1f;

    std::shared_ptr<engine::Mesh> resultMesh;
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    int currentMark = 0;
    engine::Vector3 lastPos;
    std::array<engine::Vector3, 4> randomVectors{};
    bool breakStamp = false;
    bool firstLapPassed = false;
    using Section = std::array<std::uint32_t, 6>;
    std::optional<Section> CurrentVerticesIDs;
    std::optional<Section> PrevVerticesIDs;
    std::optional<Section> LastVerticlesIDs;
    std::optional<Section> LastVerticlesTargetsIDs;
    std::array<engine::Vector3, 6> LastVerticlesPositions{};
    float lastDirection = 0.0f;

    VolumetricTireTrackRenderer() = default;
    // A copy (a template instantiated) starts a track of its own.
    VolumetricTireTrackRenderer(const VolumetricTireTrackRenderer& other);

    void Spawn3DStamp();
    void UpdatePosition();
    void ChangeRandomVectors();
    // Ends the current piece; the next section starts a new one.
    void BreakStamp();

    void onStart() override;
    void onUpdate() override;

private:
    engine::Random random_{engine::Random::fromEntropy()};

    Section slotIds(int slot) const;
    engine::Vector3 projected(int k, const engine::Vector3& n) const;
};

} // namespace CustomVP

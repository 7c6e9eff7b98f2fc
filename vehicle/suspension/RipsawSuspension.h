#pragma once

#include "platform/core/Vector3.h"
#include "vehicle/physics/TankWheel.h"
#include "vehicle/suspension/MonsterSuspension.h"
#include "vehicle/suspension/Suspension.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

class TankWheelCollider;

// The rig of a tracked vehicle, one per vehicle: swing arms aimed at the road wheels, track pieces that follow them,
// shocks aimed at each other, visible wheels that spin and the two treads scrolled with the tracks' speed. The road
// wheels' springs are the tank wheel models' own, so the three tuning values it shows drive nothing. A copy without
// road-wheel physics poses itself by rays and takes the tracks' speed from its own motion.
class RipsawSuspension : public Suspension
{
public:
    static constexpr float RayDrop = 0.5f;
    static constexpr float RayReach = 0.73f;
    static constexpr float RayWheelRadius = 0.23f;
    static constexpr float RaySpeedFactor = -0.008f;
    static constexpr float RayTurnFactor = 0.0001f;
    static constexpr float TreadFactor = -0.002f;
    static constexpr float WheelSpinFactor = -1.2f;
    static constexpr float RayWheelSpinFactor = 500.0f;
    static constexpr float WrapLimit = 3.0f;

    Side SuspensionSide = Side::Front;
    std::vector<TankWheel> wheels;
    // Left road wheels first, then the right ones; entry i belongs to wheels[i].
    std::vector<engine::Ref<TankWheelCollider>> tankWheelColliders;
    // The first half turns with the left track, the rest with the right.
    std::vector<engine::Ref<engine::Transform>> visualWheels;
    std::vector<engine::Ref<engine::Transform>> shockUps;
    std::vector<engine::Ref<engine::Transform>> shockDowns;
    engine::Ref<engine::MeshRenderer> leftTrackMesh;
    engine::Ref<engine::MeshRenderer> rightTrackMesh;
    int tracksMaterialID = 0;
    std::shared_ptr<engine::Material> leftTrackMaterial;
    std::shared_ptr<engine::Material> rightTrackMaterial;
    float leftTrackOffset = 0.0f;
    float rightTrackOffset = 0.0f;
    float lastLeftTrackRpm = 0.0f;
    float lastRightTrackRpm = 0.0f;
    MonsterControls Controls;
    engine::Vector3 lastPos;
    engine::Vector3 lastForward;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    // The rig poses itself; the controller's call does nothing.
    void UpdateSuspension(float, float, float) override {}
    // The ray posing of a copy without road-wheel physics.
    void DoMpSuspension(float dt);
    // Scrolls both treads and spins the visible wheels from the grounded road wheels' turn this frame.
    void ScrollTracks();

    // A tread offset brought back once into (-3, 3).
    static float Wrap(float offset);

    void onStart() override;
    void onUpdate() override;
    void onLateFixedUpdate() override;

private:
    void aimArm(engine::Transform& arm, const engine::Vector3& target) const;
    void placeSegment(engine::Transform& segment, const engine::Vector3& centre, float radius) const;
    void doShocks();
    void showTreads();
    void spinWheels(float left, float right);
    bool raySeeded_ = false;
};

// Fills the rear rig slot of a tracked vehicle: no values, no bones.
class RipsawRearSuspension : public Suspension
{
};

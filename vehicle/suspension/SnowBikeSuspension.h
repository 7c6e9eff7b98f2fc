#pragma once

#include "platform/core/Vector3.h"
#include "vehicle/suspension/Suspension.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
class Transform;
} // namespace engine

struct SnowBikeFrontSuspensionControls : SuspensionControls
{
};
struct SnowBikeRearSuspensionControls : SuspensionControls
{
};

// The snow bike's front: a steered fork, a hub that follows the front wheel and a ski that tilts with the ground.
class SnowBikeFrontSuspension : public Suspension
{
public:
    static constexpr float SkiRate = 8.0f;
    static constexpr float ForkRate = 5.0f;
    static constexpr float ForkAngle = 30.0f;

    engine::Ref<engine::Transform> hub;
    engine::Ref<engine::Transform> ski;
    engine::Ref<engine::Transform> fork;
    SnowBikeFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWheelColliderParameters();

    void onLateFixedUpdate() override;

private:
    void pose(const engine::Vector3& centre, bool grounded, const engine::Vector3& normal, float steer, float dt);
};

// The snow bike's rear: a track whose bottom run follows the rear wheel and the ground, a spinning drive wheel, a
// scrolling tread and shock pairs.
class SnowBikeRearSuspension : public Suspension
{
public:
    static constexpr float TrackRate = 8.0f;

    engine::Ref<engine::Transform> wheel;
    float offset = 0.0f;
    engine::Ref<engine::Transform> trackBottom;
    std::vector<engine::Ref<engine::Transform>> ShockUps;
    std::vector<engine::Ref<engine::Transform>> ShockDowns;
    engine::Ref<engine::MeshRenderer> renderer;
    int tracksMatID = 0;
    std::shared_ptr<engine::Material> trackMat;
    float currentOffset = 0.0f;
    float offsetSpeed = 0.0f;
    SnowBikeRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWheelColliderParameters();
    void DoShocks();

    void onStart() override;
    void onLateFixedUpdate() override;

private:
    void pose(const engine::Vector3& centre, bool grounded, const engine::Vector3& normal, float spin, float dt);
};

namespace SnowBikeRig {

// Keeps a ground normal within 45 degrees of the rig's up, forward or back, after taking out its part along the
// axis.
engine::Vector3 limitNormal(engine::Vector3 n, const engine::Vector3& axis, const engine::Transform& rig);

// The wheel centre under raycaster 0 and whether the ground was within reach, with the ground's normal.
struct RayContact
{
    engine::Vector3 centre;
    bool grounded = false;
    engine::Vector3 normal;
};
RayContact rayContact(const Suspension& rig, float travel, float wheelRadius);

} // namespace SnowBikeRig

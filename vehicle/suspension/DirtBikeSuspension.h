#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// Both bike rigs take the front's tuning set; its shock values drive nothing on the fork.
struct DirtBikeFrontSuspensionControls : SuspensionControls
{
};
struct DirtBikeRearSuspensionControls : SuspensionControls
{
};

// A telescopic fork: the hub slides along the fork with the front wheel and the fork turns with the rider's
// steering input.
class DirtBikeFrontSuspension : public Suspension
{
public:
    // Degrees of fork turn per unit of steering input, and how fast the fork follows.
    static constexpr float ForkAngle = 30.0f;
    static constexpr float ForkRate = 5.0f;

    engine::Ref<engine::Transform> Dummy;
    // Slides along its parent's z.
    engine::Ref<engine::Transform> Hub;
    engine::Ref<engine::Transform> fork;
    DirtBikeFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWheelColliderParameters();
    // Turns the fork a step of the frame time toward the steering value's angle.
    void TurnFork(float steer, float dt);

    void onLateFixedUpdate() override;

private:
    void pose(const RigPose& pose, float steer, float dt);
};

// A swing arm aimed at the rear wheel with one shock whose model and size can be chosen.
class DirtBikeRearSuspension : public Suspension
{
public:
    // Follows the wheel along its parent's y.
    engine::Ref<engine::Transform> Dummy;
    engine::Ref<engine::Transform> Arm;
    // The frame whose up is the arm's up.
    engine::Ref<engine::Transform> Body;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    DirtBikeFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();

    void onLateFixedUpdate() override;

private:
    void pose(const RigPose& pose);
};

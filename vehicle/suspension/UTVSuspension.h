#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

struct UTVFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
};
struct UTVRearSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisOffset{"Axis offset", ValueType::Float, 0.0f, 0};
};

struct UTVFrontWheel
{
    engine::Ref<engine::Transform> BrakeDisk;
    engine::Ref<engine::Transform> Knuckle;
    engine::Ref<engine::Transform> UpperArmStart;
    engine::Ref<engine::Transform> UpperArmEnd;
    engine::Ref<engine::Transform> LowerArmStart;
    engine::Ref<engine::Transform> LowerArmEnd;
    engine::Ref<engine::Transform> UpperArmTarget;
    engine::Ref<engine::Transform> TieRod;
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    engine::Ref<engine::Transform> KnucklePosition;
    engine::Ref<engine::Transform> WheelColliderHolder;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
};

struct UTVRearWheel
{
    engine::Ref<engine::Transform> BrakeDisk;
    engine::Ref<engine::Transform> ArmStart;
    engine::Ref<engine::Transform> ArmEnd;
    engine::Ref<engine::Transform> ArmMount;
    engine::Ref<engine::Transform> Hub;
    engine::Ref<engine::Transform> Dummy;
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    engine::Ref<engine::Transform> WheelColliderHolder;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
};

// A side-by-side's double-wishbone front: the lower arm keeps its length while its end follows the wheel, with
// knuckles, tie rods pulled by a sliding rack, brake disks and shocks.
class UTVFrontSuspension : public Suspension
{
public:
    UTVFrontWheel FLWheel;
    UTVFrontWheel FRWheel;
    engine::Ref<engine::Transform> SteeringRack;
    UTVFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();
    // Turns the lower arm so its end reaches toward the wheel centre; out of reach it keeps its rotation. Then the
    // guard against the arm folding over.
    void PlaceLowerArm(UTVFrontWheel& w, const engine::Vector3& wheelCentre, bool left);

    void onStart() override;
    void onLateFixedUpdate() override;

private:
    void knuckleChain(UTVFrontWheel& w, float steer);
};

// A side-by-side's trailing arms: hub, arm mount, brake disk and shocks per side.
class UTVRearSuspension : public Suspension
{
public:
    UTVRearWheel RLWheel;
    UTVRearWheel RRWheel;
    UTVRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();

    void onLateFixedUpdate() override;

private:
    void pose(const RigPose& at);
};

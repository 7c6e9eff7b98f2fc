#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a twin I-beam front.
struct FrontIBeamWheel
{
    SolidAxle::BoneRef TieRodStartBone;
    SolidAxle::BoneRef TieRodEndBone;
    SolidAxle::BoneRef TrailingArm;
    SolidAxle::BoneRef TrailingArmTarget;
    SolidAxle::BoneRef TrailingArmMountBone;
    SolidAxle::BoneRef PerchBone;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef Arm;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef SteeringBrace;
    SolidAxle::BoneRef CamberMeasurer;
    SolidAxle::BoneRef FrameBone;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
    float RealCamber = 0.0f;
    engine::Vector3 DummyDefPos;
};

struct IBeamFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchHeight{"Perch height", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchWidth{"Perch width", ValueType::Float, 0.0f, 0};
    SuspensionValue TrailingArmMountsWidth{"Trailing arm mount width", ValueType::Float, 0.0f, 0};
};

// A twin I-beam front: each wheel rides on its own beam pivoted on the far side of the frame and held by a trailing
// arm, so one wheel's bump tilts its own beam only. With KeepWheelsVertical the knuckle turns back by the camber it
// measures, so the wheel stands upright however far its beam tilts.
class IBeamFrontSuspension : public Suspension
{
public:
    FrontIBeamWheel FLWheel;
    FrontIBeamWheel FRWheel;
    SolidAxle::BoneRef SteeringRailLBone;
    SolidAxle::BoneRef SteeringRailRBone;
    SolidAxle::BoneRef SteeringRackMovingPart;
    IBeamFrontSuspensionControls Controls;
    bool KeepWheelsVertical = true;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onStart() override;
    void onLateFixedUpdate() override;

    void DoPerches();
    void DoWidth();
    void DoTrailingArmMounts();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();

    // How far back the trailing arm's swing sets its wheel: (0.7 - 0.7 cos q) / 3 for the arm's angle q in degrees
    // to the rig's forward.
    static float SetBack(float armAngle);
    // The signed camber of one side in degrees: the measurer's right axis against the rig's, seen along its forward.
    float MeasureCamber(const FrontIBeamWheel& wheel, bool left) const;

    void Pose(const RigPose& pose);

private:
    void poseSide(FrontIBeamWheel& wheel, bool left, const engine::Vector3& centre, float steer);
};

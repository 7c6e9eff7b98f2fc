#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one corner of a double-wishbone front axle.
struct IndependentFrontWheel
{
    SolidAxle::BoneRef UpperWishbone;
    SolidAxle::BoneRef UpperWishboneTarget;
    SolidAxle::BoneRef LowerWishbone;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef KnucklePos;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef OuterDriveshaftStartBone;
    SolidAxle::BoneRef OuterDriveshaftEndBone;
    SolidAxle::BoneRef InnerDriveshaftStartBone;
    SolidAxle::BoneRef InnerDriveshaftEndBone;
    SolidAxle::BoneRef PerchBone;
    SolidAxle::BoneRef TieRodStart;
    SolidAxle::BoneRef TieRodEnd;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef Frame;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelCollidersHolder;
    SolidAxle::Models Shocks;
    // How far below the wheel centre the lower ball joint sits, and the lift taken off per degree of steep arm.
    float KnuckleHeight = 0.0f;
    float HeightCorrectionRatio = 0.0f;
    engine::Vector3 DefBrakeDiskPosition;
    float Deviation = 0.0f;
};

struct IndependentFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AWD{"AWD", ValueType::Int, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchWidth{"Perch width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchHeight{"Perch height", ValueType::Float, 0.0f, 0};
};

// Double wishbones at each front corner, with driveshafts out to the hubs and a front drivetrain the player can
// switch on ("AWD"), which also decides whether the car drives its front wheels.
class IndependentFrontSuspension : public Suspension
{
public:
    // The upper link's squared length: 0.32 m.
    static constexpr float UpperLinkSquared = 0.1024f;

    IndependentFrontWheel FLWheel;
    IndependentFrontWheel FRWheel;
    SolidAxle::BoneRef SteeringRack;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftEnd;
    SolidAxle::BoneRef DriveshaftTarget;
    engine::Ref<engine::GameObject> FrontDrivetrain;
    IndependentFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onStart() override;
    void onEnable() override;
    void onLateFixedUpdate() override;

    void DoPerches();
    void DoWidth();
    void DoWheelColliderParameters();
    void ToggleAWD();
    void DoShocks();
    void ChangeShocks();
    void DoWheelsOffset();
    static float Squared(float number) { return number * number; }

    void Pose(const RigPose& pose);

private:
    void poseSide(IndependentFrontWheel& wheel, bool left, const RigPose::Wheel& at, float steer, float f, bool disk);
};

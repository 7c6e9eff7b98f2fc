#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a link-located rear axle.
struct AssetRearWheel
{
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef ControlArmStart;
    SolidAxle::BoneRef ControlArmEnd;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef SteeringAxis;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
};

struct AssetRearSuspensionControls : SuspensionControls
{
    SuspensionValue ShowArms{"Show arms", ValueType::Int, 0.0f, 1};
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksHeight{"Shocks height", ValueType::Float, 0.0f, 0};
    SuspensionValue MiddleFrameWidth{"Middle frame width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxleType{"Axle type", ValueType::Int, 0.0f, 0};
    SuspensionValue BrakeType{"Brake type", ValueType::Int, 0.0f, 0};
};

// A beam rear axle located by control arms and a track bar, with the same swappable axle and brake models as the
// front, whose hub carriers can steer by a share of the front steering.
class AssetRearSuspension : public Suspension
{
public:
    float perFrameRotation = 0.0f;
    AssetRearWheel RLWheel;
    AssetRearWheel RRWheel;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftEnd;
    SolidAxle::BoneRef PinionShaft;
    SolidAxle::BoneRef DriveshaftStartRegularAxlePos;
    SolidAxle::BoneRef DrivehsaftStartRockwellAxlePos;
    SolidAxle::BoneRef RegularAxle;
    SolidAxle::BoneRef RockwellAxle;
    SolidAxle::BoneRef RegularBrake;
    SolidAxle::BoneRef PinionBrake;
    SolidAxle::BoneRef MiddleDriveshaft;
    SolidAxle::BoneRef MiddleFrameL;
    SolidAxle::BoneRef MiddleFrameR;
    SolidAxle::BoneRef RearAxleDummy;
    SolidAxle::BoneRef ControlArms;
    SolidAxle::BoneRef TrackBarStart;
    SolidAxle::BoneRef TrackBarEnd;
    AssetRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onCreate() override;
    void onStart() override {}
    void onFixedUpdate() override;

    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocksOffset();
    void DoControlArmsHiding();
    void ChangeShocks();
    void DoShocks();
    void SwitchModels();

    void Pose(const RigPose& pose);
};

#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a link-located front axle.
struct AssetFrontWheel
{
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef ConnectingTieRodBone;
    SolidAxle::BoneRef ControlArmStart;
    SolidAxle::BoneRef ControlArmEnd;
    SolidAxle::BoneRef Joint;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
};

struct AssetFrontControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksHeight{"Shocks height", ValueType::Float, 0.0f, 0};
    SuspensionValue MiddleFrameWidth{"Middle frame width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxleType{"Axle type", ValueType::Int, 0.0f, 0};
    SuspensionValue BrakeType{"Brake type", ValueType::Int, 0.0f, 0};
    SuspensionValue ShowArms{"Show arms", ValueType::Int, 0.0f, 0};
};

// A steered beam front axle located by control arms and a track bar, whose housing comes as a regular or a Rockwell
// axle and whose brakes as regular or pinion brakes; the axle model decides where the driveshaft ends.
class AssetFrontSuspension : public Suspension
{
public:
    float perFrameRotation = 0.0f;
    AssetFrontWheel FLWheel;
    AssetFrontWheel FRWheel;
    SolidAxle::BoneRef SteeringRod;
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
    SolidAxle::BoneRef TieRodStart;
    SolidAxle::BoneRef TieRodEnd;
    SolidAxle::BoneRef MiddleFrameL;
    SolidAxle::BoneRef MiddleFrameR;
    SolidAxle::BoneRef FrontAxleDummy;
    SolidAxle::BoneRef ControlArms;
    SolidAxle::BoneRef TrackBarStart;
    SolidAxle::BoneRef TrackBarEnd;
    AssetFrontControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onFixedUpdate() override;

    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocksOffset();
    void DoControlArmsHiding();
    void ChangeShocks();
    void DoShocks();
    void SwitchModels();

    void Pose(const RigPose& pose);

private:
    void steerSide(AssetFrontWheel& wheel, const AssetFrontWheel& other, float steer, float spin);
};

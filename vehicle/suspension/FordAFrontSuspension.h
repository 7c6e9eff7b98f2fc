#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a hot rod's front.
struct FordAFrontWheel
{
    SolidAxle::BoneRef LowerArmStart;
    SolidAxle::BoneRef LowerArmEnd;
    SolidAxle::BoneRef UpperArmStart;
    SolidAxle::BoneRef UpperArmEnd;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef KnucklePos;
    SolidAxle::BoneRef TieRodStartBone;
    SolidAxle::BoneRef TieRodEndBone;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
};

struct FordAFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
};

// A hot rod's front: per side a lower arm that swings out to its wheel, an upper arm, a steered knuckle and a shock.
// It is posed only from wheel physics: copies without it keep their last pose.
class FordAFrontSuspension : public Suspension
{
public:
    FordAFrontWheel FLWheel;
    FordAFrontWheel FRWheel;
    SolidAxle::BoneRef SteeringRack;
    FordAFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();

    void Pose(const RigPose& pose);

private:
    void poseSide(FordAFrontWheel& wheel, bool left, const RigPose::Wheel& at, float steer);
};

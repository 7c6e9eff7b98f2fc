/*
 * Describes a front rig as two corners, each a set of bone references with a little pose state,
 * sharing one set of tuning values. The tuning calls place the frame and perch bones, while both
 * update paths end in Pose, which works on one corner at a time and then refreshes the wheel
 * offsets and shocks.
 */
#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one corner of a long-travel double-wishbone front.
struct TrophyFrontWheel
{
    SolidAxle::BoneRef LowerWishbone;
    SolidAxle::BoneRef UpperWishbone;
    SolidAxle::BoneRef UpperWishboneTarget;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef KnucklePos;
    SolidAxle::BoneRef TieRodStartBone;
    SolidAxle::BoneRef TieRodEndBone;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef FrameBone;
    SolidAxle::BoneRef PerchBone;
    // The lower wishbone is aimed at this bone, whose local z follows the wheel centre.
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
    // In FrameBone space, taken in onStart.
    engine::Vector3 DefBrakeDiskPosition;
    // Rewritten when the corner is posed; times the rig's scale it becomes the wheel holder's
    // sideways offset.
    float Deviation = 0.0f;
    float HeightCorrectionRatio = 0.0f;
};

struct TrophyFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchWidth{"Perch width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchHeight{"Perch height", ValueType::Float, 0.0f, 0};
};

// A long-travel double-wishbone front for desert racers: each corner's upper link is 1.95 times its knuckle's height.
class TrophyFrontSuspension : public Suspension
{
public:
    TrophyFrontWheel FLWheel;
    TrophyFrontWheel FRWheel;
    SolidAxle::BoneRef SteeringRack;
    TrophyFrontSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onStart() override;
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoPerches();
    void DoWheelsOffset();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();
    static float Squared(float number) { return number * number; }

    void Pose(const RigPose& pose);

private:
    // With disk false the brake disk isn't spun, because Pose has already done it for a remote
    // pose.
    void poseSide(TrophyFrontWheel& wheel, bool left, const RigPose::Wheel& at, float steer, bool disk);
};

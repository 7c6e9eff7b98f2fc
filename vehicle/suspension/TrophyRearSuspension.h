#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a trailing-arm rear axle.
struct RearTrophyWheel
{
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef TrackBarStartBone;
    SolidAxle::BoneRef TrackBarEndBone;
    SolidAxle::BoneRef TrailingArm;
    SolidAxle::BoneRef TrailingArmTarget;
    SolidAxle::BoneRef TrailingArmMount;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef Helper;
    SolidAxle::BoneRef SteeringAxle;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
    engine::Vector3 DummyDefPos;
    float Deviation = 0.0f;
};

struct RearTrophySuspensionControls : SuspensionControls
{
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksTravel{"Shocks height", ValueType::Float, 0.0f, 0};
    SuspensionValue TrailingArmsOffset{"Trailing arms offset", ValueType::Float, 0.0f, 0};
    SuspensionValue TrailingArmsHeight{"Trailing arms height", ValueType::Float, 0.0f, 0};
};

// A desert racer's rear axle on long trailing arms with track bars: the axle body spans the two hubs, the hubs move
// back as the arms swing, and the wheel ends can steer by a share of the front steering.
class TrophyRearSuspension : public Suspension
{
public:
    // The trailing arms' reach from pivot to axle, which sets how far the hubs move back as the arms swing.
    static constexpr float ArmReach = 1.25f;

    engine::Vector3 RearAxleDummyDefPos;
    RearTrophyWheel RLWheel;
    RearTrophyWheel RRWheel;
    SolidAxle::BoneRef RearAxleDummy;
    SolidAxle::BoneRef RearAxleLeft;
    SolidAxle::BoneRef RearAxleRight;
    SolidAxle::BoneRef Driveshaft;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftTarget;
    RearTrophySuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onCreate() override;
    void onStart() override {}
    void onLateFixedUpdate() override;

    void DoShocksOffset();
    void DoTrailingArmsOffset();
    void DoWheelColliderParameters();
    void DoWidth();
    void DoShocks();
    void ChangeShocks();

    // Takes the rest places of the axle body and the right hub, as the rig does when it is created.
    void TakeRestPose();
    void Pose(const RigPose& pose);

private:
    float drop(const RearTrophyWheel& wheel) const;
};

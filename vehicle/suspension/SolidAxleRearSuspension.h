/*
 * Declares the single rear beam axle and the per-side bone set that the tandem rig shares. The
 * overrides connect the rig to Suspension, the Do methods apply one group of values each, and Pose
 * moves the bones for a given set of wheel positions.
 */
#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a leaf-spring rear axle; the tandem rig uses it for all four of its wheels.
struct SolidAxleRearWheel
{
    SolidAxle::BoneRef LeafSpringPos;
    SolidAxle::BoneRef LeafSpringBone;
    // The single axle sets the front and rear mounts; the tandem rig uses LeafMount below instead.
    SolidAxle::BoneRef FrontLeafMount;
    SolidAxle::BoneRef RearLeafMount;
    SolidAxle::BoneRef LeafMount;
    // The hub bone that follows the wheel centre; on the single axle, Pose requires it on both
    // sides.
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Frame;
    // Set only by the single axle, which slides the frame ends along local y.
    SolidAxle::BoneRef FrontFrame;
    SolidAxle::BoneRef RearFrame;
    SolidAxle::BoneRef SpringBracket;
    // Carries the rear steering as an absolute rotation about local z.
    SolidAxle::BoneRef SteeringAxle;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    // Interchangeable models, shown one at a time by ShocksGroup. The right wheel's list also
    // decides whether the shocks are posed at all.
    SolidAxle::Models Shocks;
};

// Values specific to this axle, on top of the shared ones. The front and rear frame offsets act in
// opposite directions, so raising both lengthens the frame.
struct SolidAxleRearSuspensionControls : SuspensionControls
{
    // Multiplies the steer angle, with the result negated for the bones; 0 gives a rear axle that
    // does not steer.
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
    SuspensionValue FramesWidth{"Frames width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue LeafSpringMountHeight{"Leaf spring mount height", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksHeight{"Shocks height", ValueType::Float, 0.0f, 0};
    SuspensionValue FrontFrameOffset{"Front frame offset", ValueType::Float, 0.0f, 0};
    SuspensionValue RearFrameOffset{"Rear frame offset", ValueType::Float, 0.0f, 0};
    SuspensionValue SpringBracketsUpperMount{"Spring brackets upper mount", ValueType::Int, 0.0f, 0};
};

// A beam rear axle on leaf springs whose hub carriers can steer by a share of the front steering; the track bar and
// the driveshaft are optional.
class SolidAxleRearSuspension : public Suspension
{
public:
    // The right wheel's spin from the latest wheel-physics pose; remote poses leave it as it was.
    float perFrameRotation = 0.0f;
    SolidAxleRearWheel RLWheel;
    SolidAxleRearWheel RRWheel;
    SolidAxle::BoneRef RearAxleDummy;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftEnd;
    SolidAxle::BoneRef DriveshaftTarget;
    SolidAxle::BoneRef TrackBarStart;
    SolidAxle::BoneRef TrackBarEnd;
    SolidAxleRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onCreate() override;
    // Overridden as empty, so the base class's start step does not run for this rig.
    void onStart() override {}
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoSpringBrackets();
    void DoShocksOffset();
    void DoWheelColliderParameters();
    void DoFramesWidth();
    void DoLeafSprings();
    void DoLeafSpringMountHeight();
    void DoShocks();
    void ChangeShocks();

    // Ignores a pose of fewer than two wheels. Spin is added to the bones, so it should be called
    // once for each new pose.
    void Pose(const RigPose& pose);
};

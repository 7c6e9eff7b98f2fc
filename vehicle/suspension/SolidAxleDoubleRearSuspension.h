/*
 * Declares the tandem rear rig, its tuning values and the bones it moves. It reuses
 * SolidAxleRearWheel for its four wheels, and the overrides are the entry points that lead to the
 * Do methods and to Pose.
 */
#pragma once

#include "vehicle/suspension/SolidAxleRearSuspension.h"

// Adds this rig's values to the shared ones in SuspensionControls. Widths are applied with
// opposite signs on the two sides, while the shock offset and height are the same on both.
struct SolidAxleDoubleRearSuspensionControls : SuspensionControls
{
    // A factor on the steer angle, not an angle: 0 keeps the rear wheels straight.
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
    SuspensionValue FramesWidth{"Frames width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue LeafSpringMountHeight{"Leaf spring mount height", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksHeight{"Shocks height", ValueType::Float, 0.0f, 0};
    // Above 0 flips the brackets by 180 degrees; 0 or less leaves them upright.
    SuspensionValue SpringBracketsUpperMount{"Spring brackets upper mount", ValueType::Int, 0.0f, 0};
};

// Two leaf-spring beam axles one behind the other under a six-wheeler, with a driveshaft in three pieces running to
// the first axle and on to the second. Slots 0 and 1 are the first axle, 2 and 3 the second.
class SolidAxleDoubleRearSuspension : public Suspension
{
public:
    SolidAxleRearWheel RLWheel;
    SolidAxleRearWheel RRWheel;
    SolidAxleRearWheel RRLWheel;
    SolidAxleRearWheel RRRWheel;
    SolidAxle::BoneRef RearAxleDummy;
    SolidAxle::BoneRef RearRearAxleDummy;
    SolidAxle::BoneRef DriveshaftStart;
    SolidAxle::BoneRef DriveshaftEnd;
    SolidAxle::BoneRef Driveshaft3rdStart;
    SolidAxle::BoneRef Driveshaft3rdEnd;
    SolidAxle::BoneRef DriveshaftConnectingStart;
    SolidAxle::BoneRef DriveshaftConnectingEnd;
    SolidAxle::BoneRef DriveshaftTarget;
    SolidAxleDoubleRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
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

    // Does nothing for a pose of fewer than four wheels.
    void Pose(const RigPose& pose);

private:
    // Pose uses this order to index both the pose's wheels and its table of hub modes, so
    // reordering it would mix up sides and axles.
    std::array<SolidAxleRearWheel*, 4> wheels() { return {&RLWheel, &RRWheel, &RRLWheel, &RRRWheel}; }
};

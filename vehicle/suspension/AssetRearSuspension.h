#pragma once

#include "vehicle/suspension/LinkedAxleSuspension.h"

// The bones of one side of a link-located rear axle.
struct AssetRearWheel : LinkedAxleWheel
{
    SolidAxle::BoneRef SteeringAxis;
};

struct AssetRearSuspensionControls : LinkedAxleControls
{
    AssetRearSuspensionControls() : LinkedAxleControls(1) {}

    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
};

// The link-located rear axle, whose hub carriers can steer by a share of the front steering.
class AssetRearSuspension : public LinkedAxleSuspension
{
public:
    AssetRearWheel RLWheel;
    AssetRearWheel RRWheel;
    SolidAxle::BoneRef RearAxleDummy;
    AssetRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void onCreate() override;
    void onStart() override {}

    void Pose(const RigPose& pose) override;

protected:
    Parts parts() override { return {RLWheel, RRWheel, RearAxleDummy, Controls, -1.0f}; }
};

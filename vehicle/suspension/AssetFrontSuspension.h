#pragma once

#include "vehicle/suspension/LinkedAxleSuspension.h"

// The bones of one side of a link-located front axle.
struct AssetFrontWheel : LinkedAxleWheel
{
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef ConnectingTieRodBone;
    SolidAxle::BoneRef Joint;
};

struct AssetFrontControls : LinkedAxleControls
{
    AssetFrontControls() : LinkedAxleControls(0) {}
};

// The steered link-located front axle: knuckles, a tie rod and a steering rod on the shared beam.
class AssetFrontSuspension : public LinkedAxleSuspension
{
public:
    AssetFrontWheel FLWheel;
    AssetFrontWheel FRWheel;
    SolidAxle::BoneRef SteeringRod;
    SolidAxle::BoneRef TieRodStart;
    SolidAxle::BoneRef TieRodEnd;
    SolidAxle::BoneRef FrontAxleDummy;
    AssetFrontControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;

    void Pose(const RigPose& pose) override;

protected:
    Parts parts() override { return {FLWheel, FRWheel, FrontAxleDummy, Controls, 1.0f}; }

private:
    void steerSide(AssetFrontWheel& wheel, const AssetFrontWheel& other, float steer, float spin);
};

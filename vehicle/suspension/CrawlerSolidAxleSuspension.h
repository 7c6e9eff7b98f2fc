/*
 * Declares a crawler axle's bones, its settings and the rig that poses them. The same class serves
 * the front and the rear: SuspensionSide picks the end, and the rig flips steer and spin itself
 * for a rear one. Settings reach the bones through ApplySettings, while each new pose goes through
 * Pose.
 */
#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones of one side of a crawler axle.
struct CrawlerSolidAxleWheel
{
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Knuckle;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef TieRod;
    SolidAxle::BoneRef ArmStart;
    SolidAxle::BoneRef ArmEnd;
    SolidAxle::BoneRef Joint;
    // Placed at the wheel's centre on each pose; the beam is then placed from the left and right
    // dummies.
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
};

// AxleType and BrakeType are read as whole numbers when the models are switched. RearSteering has
// an effect on a rear axle only.
struct CrawlerSolidAxleControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxleType{"Axle type", ValueType::Int, 0.0f, 0};
    SuspensionValue BrakeType{"Brake type", ValueType::Int, 0.0f, 0};
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
};

// A steered beam axle for rock crawlers, at either end: a rear one steers the other way by its share of the front
// steering. Two driveshaft chains, one per axle model, are always posed.
class CrawlerSolidAxleSuspension : public Suspension
{
public:
    // Must be set before ApplySettings, which copies it into side.
    Side SuspensionSide = Side::Front;
    CrawlerSolidAxleWheel LWheel;
    CrawlerSolidAxleWheel RWheel;
    SolidAxle::BoneRef RegularDriveshaft1Start;
    SolidAxle::BoneRef RegularDriveshaft1End;
    SolidAxle::BoneRef RegularDriveshaft2Start;
    SolidAxle::BoneRef RegularDriveshaft2End;
    SolidAxle::BoneRef RockwellDriveshaft1End;
    SolidAxle::BoneRef RockwellDriveshaft2Start;
    SolidAxle::BoneRef RockwellDriveshaft2End;
    SolidAxle::BoneRef RockwellShaft;
    SolidAxle::BoneRef RegularAxle;
    SolidAxle::BoneRef RockwellAxle;
    SolidAxle::BoneRef RegularBrake;
    SolidAxle::BoneRef PinionBrake;
    SolidAxle::BoneRef SteeringRodStart;
    SolidAxle::BoneRef SteeringRodEnd;
    SolidAxle::BoneRef AxleDummy;
    // Slides along its own x and stays put without a car controller.
    SolidAxle::BoneRef SteeringRack;
    CrawlerSolidAxleControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onStart() override;
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoWheelColliderParameters();
    void ChangeShocks();
    void DoShocks();
    void SwitchModels();

    // Expects steer and spin already flipped for a rear axle; it does not look at SuspensionSide.
    void Pose(const RigPose& pose);

private:
    void poseSide(CrawlerSolidAxleWheel& wheel, const CrawlerSolidAxleWheel& other, const RigPose::Wheel& at,
                  float spin, float steer, bool disk);
    void poseCentre(float spin, float steer);
};

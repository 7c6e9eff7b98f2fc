#pragma once

#include "vehicle/suspension/SolidAxleSuspension.h"
#include "vehicle/suspension/Suspension.h"

// The bones both ends of a link-located axle have on each side.
struct LinkedAxleWheel
{
    SolidAxle::BoneRef BrakeDisk;
    SolidAxle::BoneRef Axle;
    SolidAxle::BoneRef ControlArmStart;
    SolidAxle::BoneRef ControlArmEnd;
    SolidAxle::BoneRef Dummy;
    SolidAxle::BoneRef ShockUps;
    SolidAxle::BoneRef ShockDowns;
    SolidAxle::BoneRef WheelColliderHolder;
    SolidAxle::Models Shocks;
};

// The values both ends share; "Show arms" starts at the end's own default.
struct LinkedAxleControls : SuspensionControls
{
    explicit LinkedAxleControls(int showArms) : ShowArms{"Show arms", ValueType::Int, 0.0f, showArms} {}

    SuspensionValue ShowArms;
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksOffset{"Shocks offset", ValueType::Float, 0.0f, 0};
    SuspensionValue ShocksHeight{"Shocks height", ValueType::Float, 0.0f, 0};
    SuspensionValue MiddleFrameWidth{"Middle frame width", ValueType::Float, 0.0f, 0};
    SuspensionValue AxleType{"Axle type", ValueType::Int, 0.0f, 0};
    SuspensionValue BrakeType{"Brake type", ValueType::Int, 0.0f, 0};
};

// What the link-located front and rear axles share: a beam between two hubs located by control arms and a track
// bar, whose housing comes as a regular or a Rockwell axle and whose brakes as regular or pinion brakes; the axle
// model decides where the driveshaft ends. Each end adds its own steering and poses itself in its own routine with
// the steps below.
class LinkedAxleSuspension : public Suspension
{
public:
    float perFrameRotation = 0.0f;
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
    SolidAxle::BoneRef ControlArms;
    SolidAxle::BoneRef TrackBarStart;
    SolidAxle::BoneRef TrackBarEnd;

    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onLateFixedUpdate() override;

    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocksOffset();
    void DoControlArmsHiding();
    void ChangeShocks();
    void DoShocks();
    void SwitchModels();

    virtual void Pose(const RigPose& pose) = 0;

protected:
    // The end's two sides, its beam and its values; `outward` is +1 where the left axle bone sits at +x (the
    // front), -1 where it sits at -x (the rear).
    struct Parts
    {
        LinkedAxleWheel& left;
        LinkedAxleWheel& right;
        SolidAxle::BoneRef& beam;
        LinkedAxleControls& controls;
        float outward;
    };
    virtual Parts parts() = 0;

    // Every apply's shared steps, in their order.
    void applyShared();
    // Whether the pose can be drawn: two wheels and both hubs.
    bool canPose(const RigPose& pose);
    // The left hub rides the wheel's height, set on the tilted beam from the physics pose; then its control arm.
    void hangLeft(const RigPose& pose, const engine::Vector3& tiltReference);
    // The right hub across and up, the beam between the hubs, the shafts and the right control arm.
    void hangRight(const RigPose& pose);
    // The track bar and the shocks, last.
    void finish();
};

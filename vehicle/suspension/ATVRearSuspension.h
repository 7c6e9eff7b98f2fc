/*
 * Declares the rear suspensions of two quads, each a Suspension with its own bones and its own set
 * of tuning values. ApplySettings fans out to the public Do and Change methods, which read
 * Controls, while the private pose() places the bones for the wheels' current position. The bone
 * references are filled from outside, and the code checks them for null before use.
 */
#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// Extends the common values with those this axle needs. They start at zero, so real figures have
// to be set before ApplySettings places any bone by them.
struct YamahaATVRearSuspensionControls : SuspensionControls
{
    SuspensionValue RearAxleOffset{"Rear axle offset", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue ShockUpsHeight{"Shock ups height", ValueType::Float, 0.0f, 0};
    SuspensionValue ShockUpsOffset{"Shock ups offset", ValueType::Float, 0.0f, 0};
};

struct DragATVRearSuspensionControls : SuspensionControls
{
    SuspensionValue RearAxleOffset{"Rear axle offset", ValueType::Float, 0.0f, 0};
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    // Kept, saved and limited; it moves no bone.
    SuspensionValue ShocksUpsHeight{"Shock ups height", ValueType::Float, 0.0f, 0};
};

struct YamahaATVRearWheel
{
    // Follows the wheel's height; the axle carrier is laid from the left one toward the right one.
    engine::Ref<engine::Transform> Dummy;
    // Placed at plus or minus the axis width along its local y.
    engine::Ref<engine::Transform> AxleBone;
};

struct DragATVRearWheel
{
    engine::Ref<engine::Transform> Dummy;
    engine::Ref<engine::Transform> AxleEnd;
    // Shifted along x by the axis width, so the wheel collider moves out with the axle end.
    engine::Ref<engine::Transform> WheelColliderHolder;
};

// A quad's rigid rear axle on a swing arm with one shock: the axle takes the left wheel's height and turns toward
// the right wheel, so it tilts as one piece.
class YamahaATVRearSuspension : public Suspension
{
public:
    YamahaATVRearWheel RLWheel;
    YamahaATVRearWheel RRWheel;
    engine::Ref<engine::Transform> RearArm;
    // What RearArm is aimed at; its z follows a quarter of the axle offset.
    engine::Ref<engine::Transform> RearArmTarget;
    engine::Ref<engine::Transform> RearArmEndBone;
    engine::Ref<engine::Transform> RearAxle;
    engine::Ref<engine::Transform> RearAxleDummy;
    engine::Ref<engine::Transform> ShockUp;
    engine::Ref<engine::Transform> ShockDown;
    // This and ROffsetHolder work as a pair: if either is missing, neither they nor the axle bones
    // are moved.
    engine::Ref<engine::Transform> LOffsetHolder;
    engine::Ref<engine::Transform> ROffsetHolder;
    // Indexed by the ShocksGroup value, so the order of the entries matters.
    std::vector<engine::Ref<engine::GameObject>> Shocks;
    YamahaATVRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoRearAxleOffset();
    void DoRearArm();
    void DoShocks();
    void ChangeShocks();
    void DoWheelColliderParameters();

    void onStart() override;
    void onLateFixedUpdate() override;

private:
    // Needs left and right wheels in that order; a pose with fewer than two is ignored.
    void pose(const RigPose& at);
};

// The drag quad's rear: an axle holder, a turning axle and a driveshaft.
class DragATVRearSuspension : public Suspension
{
public:
    DragATVRearWheel RLWheel;
    DragATVRearWheel RRWheel;
    engine::Ref<engine::Transform> RearAxleDummy;
    // Optional: the direction from RearAxleDummy to this bone gives the axle its up vector.
    engine::Ref<engine::Transform> RearAxleTarget;
    engine::Ref<engine::Transform> DriveshaftStart;
    engine::Ref<engine::Transform> DriveshaftEnd;
    // Turned about its own right axis by the left wheel's spin.
    engine::Ref<engine::Transform> RotationAxle;
    engine::Ref<engine::Transform> RearAxleHolder;
    engine::Ref<engine::Transform> RearArmsStart;
    engine::Ref<engine::Transform> ShockDowns;
    engine::Ref<engine::Transform> ShockUps;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
    DragATVRearSuspensionControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoRearAxleOffset();
    void DoAxisWidth();
    void ChangeShocks();
    void DoShocks();
    void DoWheelColliderParameters();

    void onStart() override;
    void onLateFixedUpdate() override;

private:
    void pose(const RigPose& at);
};

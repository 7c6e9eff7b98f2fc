#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

struct YamahaATVFrontSuspensionControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue PerchWidth{"Perch width", ValueType::Float, 0.0f, 0};
};
struct DragATVFrontSuspensionControls : YamahaATVFrontSuspensionControls
{
};

// The bones of one side of a quad's double-wishbone front.
struct YamahaATVFrontWheel
{
    engine::Ref<engine::Transform> BrakeDisk;
    engine::Ref<engine::Transform> Knuckle;
    engine::Ref<engine::Transform> Dummy;
    engine::Ref<engine::Transform> UpperArm;
    engine::Ref<engine::Transform> LowerArm;
    engine::Ref<engine::Transform> UpperArmTarget;
    engine::Ref<engine::Transform> Perch;
    engine::Ref<engine::Transform> Frame;
    engine::Ref<engine::Transform> TieRod;
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    engine::Ref<engine::Transform> KnucklePosition;
    engine::Ref<engine::Transform> WheelColliderHolder;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
    float Deviation = 0.0f;
    engine::Vector3 KnuckleDefPos;
};
using DragATVFrontWheel = YamahaATVFrontWheel;

// A quad's double-wishbone front over its two front wheels: wishbones, knuckles turned by the steering, tie rods
// pulled by a sliding rack, brake disks and shocks. The sport quad and the drag quad differ in a few details.
class ATVFrontSuspension : public Suspension
{
public:
    YamahaATVFrontWheel FLWheel;
    YamahaATVFrontWheel FRWheel;
    engine::Ref<engine::Transform> SteeringRack;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoPerches();
    void DoWidth();
    void DoWheelColliderParameters();
    void DoWheelsOffset();
    void DoShocks();
    void ChangeShocks();
    // Where the rack sits for a steer angle, from -0.03 at full lock one way to +0.03 the other.
    static float RackPosition(float steering, float maxSteeringAngle);

    void onStart() override;
    void onLateFixedUpdate() override;

protected:
    explicit ATVFrontSuspension(bool drag) : drag_(drag) {}
    virtual YamahaATVFrontSuspensionControls& controls() = 0;

private:
    void knuckleChain(YamahaATVFrontWheel& w, float steer, bool left, bool aimLower);
    bool armLengthPlacement(YamahaATVFrontWheel& w, const engine::Vector3& wheelCentre, bool left);
    bool drag_;
};

class YamahaATVFrontSuspension : public ATVFrontSuspension
{
public:
    YamahaATVFrontSuspension() : ATVFrontSuspension(false) {}
    YamahaATVFrontSuspensionControls Controls;

protected:
    YamahaATVFrontSuspensionControls& controls() override { return Controls; }
};

class DragATVFrontSuspension : public ATVFrontSuspension
{
public:
    DragATVFrontSuspension() : ATVFrontSuspension(true) {}
    DragATVFrontSuspensionControls Controls;

protected:
    YamahaATVFrontSuspensionControls& controls() override { return Controls; }
};

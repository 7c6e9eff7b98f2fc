#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The monster rig's tuning set; the tracked rig shows three of its values too.
struct MonsterControls : SuspensionControls
{
    SuspensionValue AxisWidth{"Axis width", ValueType::Float, 0.0f, 0};
    SuspensionValue RearSteering{"Rear steering", ValueType::Float, 0.0f, 0};
};

// The bones of one side of a monster axle.
struct MonsterWheel
{
    engine::Ref<engine::Transform> BrakeDisk;
    engine::Ref<engine::Transform> Knuckle;
    engine::Ref<engine::Transform> AxleEnd;
    engine::Ref<engine::Transform> TieRodEnd;
    engine::Ref<engine::Transform> ArmEnd;
    engine::Ref<engine::Transform> ArmStart;
    engine::Ref<engine::Transform> SupportArmEnd;
    engine::Ref<engine::Transform> SupportArmStart;
    engine::Ref<engine::Transform> Joint;
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    engine::Ref<engine::Transform> Dummy;
    engine::Ref<engine::Transform> WheelColliderHolder;
    std::vector<engine::Ref<engine::GameObject>> Shocks;
};

// A steerable solid axle on two links a side, for either end of a monster truck: the rear one turns its knuckles
// against the front by its "Rear steering" share and hands that share to the car controller.
class MonsterSuspension : public Suspension
{
public:
    Side SuspensionSide = Side::Front;
    MonsterWheel LWheel;
    MonsterWheel RWheel;
    engine::Ref<engine::Transform> DriveshaftStart;
    engine::Ref<engine::Transform> DriveshaftEnd;
    engine::Ref<engine::Transform> DriveshaftLookPos;
    engine::Ref<engine::Transform> AxleDummy;
    MonsterControls Controls;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void DoWidth();
    void DoWheelColliderParameters();
    void DoShocks();
    void ChangeShocks();

    void onStart() override;
    void onLateFixedUpdate() override;

private:
    // Poses both sides from the wheel centres, the steer angle of the knuckles and each side's spin.
    void pose(const RigPose& at, float steer, float leftSpin, float rightSpin, float jointLeft, float jointRight,
              float shaftSpin, bool crossedSupports);
    bool rear() const { return SuspensionSide == Side::Rear; }
};

#pragma once

#include "vehicle/suspension/Suspension.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// The bones of one wheel of a plain rig.
struct PlainWheel
{
    // Follows the wheel centre and turns with the steering; the wheel holder hangs under it.
    engine::Ref<engine::Transform> Hub;
    // Turns with the wheel's spin.
    engine::Ref<engine::Transform> BrakeDisk;
    // Upper and lower shock halves, aimed at each other.
    engine::Ref<engine::Transform> ShockUps;
    engine::Ref<engine::Transform> ShockDowns;
    // The alternative shock models; "Shocks" picks one.
    std::vector<engine::Ref<engine::GameObject>> Shocks;
    // A link from the frame to the hub.
    engine::Ref<engine::Transform> ArmStart;
    engine::Ref<engine::Transform> ArmEnd;
};

// The simplest rig of the kit, for either end and any number of wheels: each wheel's hub follows its wheel, a shock
// and a link reach from the frame to the hub, and front hubs steer. Vehicles wear it until their family's own rig is
// built.
class PlainSuspension : public Suspension
{
public:
    SuspensionControls Controls;
    Side SuspensionSide = Side::Front;
    // Whether the hubs turn: front hubs with the steering, rear hubs by the rear-steering share.
    bool Steers = true;
    std::vector<PlainWheel> Wheels;

    std::vector<SuspensionValue*> GetControlValues() override;
    void ApplySettings() override;
    void UpdateSuspension(float SteerAngle, float WheelRadius, float rpm) override;
    void onLateFixedUpdate() override;

    // Poses every wheel's bones from this step's wheel centres and spins.
    void Pose(const RigPose& pose);

private:
    float hubSteer(const RigPose& pose) const;
};

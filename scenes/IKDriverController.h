#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

#include <vector>

class CameraController;
class VehicleNetView;
namespace CustomVP {
class CarController1;
class MotorcycleAssistant;
} // namespace CustomVP
namespace engine {
class Collider;
class Figure;
class FigureRagdoll;
class FullBodyBipedIK;
class RigidBody;
} // namespace engine

// The driver figure of a vehicle, on the vehicle's root. Every frame it moves the anchors the figure's full-body
// solver follows, so the driver leans against the vehicle's acceleration and into its steering in one of three
// postures, and on a bike it puts the feet on the pegs or the right foot down at a stand. A hard hit, a head strike
// or a bike's wheel striking an obstacle steeply knocks the rider out: 3 s as a ragdoll with the camera on it, then
// back in the seat with the vehicle set upright. It also shows or hides the figure and the first-person hands.
//
// Design: in a room only the vehicle's owner decides on a knock-out and tells the others; a copy of another
// player's vehicle that is told shows the ragdoll and nothing else. Letting every copy send on what it was told,
// and switch the local camera to someone else's rider and flip that copy, would echo the message between players
// until the 5 s rule stopped it and have a replica set upright under the owner's feet.
class IKDriverController : public engine::Component
{
public:
    enum class DriverMode
    {
        Truck = 0,
        ATV = 1,
        Bike = 2
    };

    // Seconds from one knock-out before the next can start, and as a ragdoll.
    static constexpr float KnockOutCooldown = 5.0f;
    static constexpr float RagdollSeconds = 3.0f;
    static constexpr float PushDelay = 0.01f;
    static constexpr float PelvisPush = 3000.0f;
    static constexpr float HeadRadius = 0.2f;
    // A knock-out force from another player is a direction scaled by a collision's speed; past this it is no hit.
    static constexpr float MaxReceivedForce = 20.0f;

    DriverMode driverMode = DriverMode::Truck;
    float LeanPower = 1.0f;
    float LeanSpeed = 1.0f;
    float MaxShoulderLongitudinalOffset = 0.1f;
    float MaxShoulderLateralOffset = 0.1f;
    float MaxShoulderVerticalOffset = 0.05f;
    float KnockOutForce = 3000.0f;
    engine::Ref<engine::Transform> DriverShouldersHolder;
    engine::Ref<engine::Transform> DriverBody;
    engine::Ref<engine::Transform> LeftShoulder;
    engine::Ref<engine::Transform> RightShoulder;
    engine::Ref<engine::Transform> DriverLookTarget;
    float HipsMaxOffset = 0.3f;
    float MaxLookOffset = 0.5f;
    engine::Ref<engine::Transform> DefaultDriverParent;
    engine::Vector3 DefaultDriverPos;
    engine::Quaternion DefaultDriverRot;
    engine::Vector3 WantedShouldersPos;
    engine::Vector3 refVel{1.0f, 1.0f, 1.0f};
    engine::Ref<engine::RigidBody> PelvisRigidbody;
    engine::Ref<engine::FigureRagdoll> ragdollUtility;
    engine::Ref<engine::FullBodyBipedIK> DriverIKComponent;
    engine::Ref<engine::Figure> figure;
    engine::Ref<CustomVP::CarController1> carController;
    engine::Ref<CameraController> camController;
    engine::Ref<CustomVP::MotorcycleAssistant> motorcycleAssistant;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<VehicleNetView> vehicleNetView;
    engine::Ref<engine::GameObject> Driver;
    engine::Ref<engine::GameObject> Hands;
    bool KnockedOut = false;
    engine::Ref<engine::Transform> RightLegEffector;
    engine::Ref<engine::Transform> RightLeg_StandTarget;
    engine::Ref<engine::Transform> RightLeg_RideTarget;
    engine::Ref<engine::Transform> RightLeg_TurnTarget;
    engine::Ref<engine::Transform> LeftLegEffector;
    engine::Ref<engine::Transform> LeftLeg_RideTarget;
    engine::Ref<engine::Transform> LeftLeg_TurnTarget;
    engine::Vector3 RightLegTargetPos;
    engine::Vector3 LeftLegTargetPos;
    engine::Quaternion RightLegTargetRot;
    engine::Quaternion LeftLegTargetRot;
    engine::Ref<engine::Collider> frontBumpCollider;
    engine::Ref<engine::Collider> rearBumpCollider;
    float KnockdownTimeout = 0.0f;

    // Another player's knock-out message: the force is checked before it moves anything.
    void DoKnockOut(const engine::Vector3& force);
    // Figure shown exactly when ShowDriver, hands exactly when ShowHands; nothing unless both are known.
    void ToggleDriver(bool ShowDriver, bool ShowHands);

    // The knock-out routine: refused while the solver is off, the figure hidden or within 5 s of the last one.
    engine::Routine TurnToRagdoll(engine::Vector3 force);
    void GetDriverBack();
    void CheckHeadCollision();
    void AssignBumpColliders();
    void DoDriver();
    void DoTruck();
    void DoATV();
    void DoBike();
    // The lean target before it is smoothed and clamped: against the acceleration, scaled by LeanPower.
    engine::Vector3 LeanTarget() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    // Whether this copy is a copy of another player's vehicle (only the owner detects and tells).
    bool remoteCopy() const;
    // Frames between evaluations of the driver's figure, by its distance from the camera.
    int evaluationInterval() const;
    void startKnockOut(const engine::Vector3& force, bool told);
    engine::Routine knockOut(engine::Vector3 force, bool told);
    float steerShare() const;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "scenes/WinchCable.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
class Projector;
class RigidBody;
class Transform;
} // namespace engine
class VehicleNetView;
class WinchTarget;

// The driving scene's winch, reached through Instance. In winch mode the player's vehicle is held still while the
// player picks a marker within reach, or taps the ground for an anchor; a marker on another player's vehicle is
// asked for first. Fastened, the cable pulls the vehicle toward its target every frame (harder while tow is held)
// and lets go by itself within 2 m. Another player's cable can pull the player's vehicle, and every other player's
// cable is drawn from the messages that tell of it.
//
// Design: a message from another player is believed only as far as its sender, which the room server stamps, has a
// say in it. An acceptance or a decline counts only from the owner of the vehicle this player asked; a cable pulls
// on this player's vehicle only from the player whose request this player accepted, and only that player can take
// it off again; a cable drawn for others is removed only by the player who made it.
class WinchManager : public engine::Component
{
public:
    static constexpr const char* ZoneProjectorPath = "Other/WinchZoneProjector";
    static constexpr const char* LandAnchorPath = "Other/LandAnchor";
    static constexpr const char* RopeMaterialPath = "Materials/WinchRope";
    static constexpr const char* PlayerLineName = "Player cable line renderer";
    static constexpr const char* CableLinePrefix = "Cable:";
    static constexpr float ReleaseDistance = 2.0f;
    static constexpr float AnchorLift = 0.25f;
    static constexpr float ProjectorHeight = 10.0f;

    static constexpr const char* ChooseTargetText = "Choose winch target";
    static constexpr const char* NoTargetsText = "No winch targets available";
    static constexpr const char* WaitingText = "Waiting for response...";
    static constexpr const char* TapGroundText = "Tap on ground";
    static constexpr const char* DeclinedText = "Other player declined winch request";
    static std::string RequestText(const std::string& displayName);

    static inline engine::RuntimeRef<WinchManager> Instance;

    engine::Ref<engine::GameObject> WinchZoneProjector;
    CableType myCableType = CableType::CarToStatic;
    engine::Ref<engine::GameObject> LandAnchor;
    engine::Ref<engine::Transform> MyCurrentWinchPoint;
    float WinchRadius = 20.0f;
    std::vector<engine::Ref<WinchTarget>> WinchTargets;
    std::vector<engine::Ref<WinchTarget>> AvailableWinchTargets;
    int SelectedTargetIndex = 0;
    engine::Ref<engine::Transform> CurrentWinchTarget;
    engine::Ref<VehicleNetView> CarAttachedToUs;
    engine::Ref<engine::Transform> WinchOfCarAttachedToUs;
    engine::Ref<VehicleNetView> CarWeWantToAttachTo;
    std::string CarThatSentWinchRequest;
    float MinCableLength = 0.0f;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::string MyCableID;
    std::vector<WinchCable> OtherPlayersCables;
    bool WinchMode = false;
    bool WinchAttached = false;
    bool BeingWinchTarget = false;
    bool WaitingForResponse = false;
    bool LandAnchorMode = false;
    bool TouchMoved = false;
    bool WinchTowing = false;
    float ropeDamping = 5000.0f;
    float ropeForce = 3000.0f;
    // The player whose request this player accepted, until that player's cable comes or the request ends; 0 for
    // none.
    int AcceptedRequester = 0;

    // Whether the winch keeps the player busy (choosing, fastened or pulled), for the trailer's buttons.
    static bool Busy();

    void ToggleWinch();
    void SwitchToLeftTarget();
    void SwitchToRightTarget();
    void SendWinchRequest();
    void AcceptWinchRequest();
    void DeclineWinchRequest();
    void DetachAttachedCar();
    void TurnToLandAnchor();
    void CheckLandAnchorTap(const engine::Vector2& screenPoint);
    void AttachWinch(engine::GameObject* landAnchor = nullptr);
    WinchTarget* AddWinchTarget(const engine::Vector3& Pos, engine::Transform* Parent, bool DynamicTarget);
    void StopBeingWinchTarget();

    // What the other players' messages do here; each view is this client's copy of the sender's vehicle.
    void OnWinchRequest(VehicleNetView& requester, const std::string& displayName);
    void OnWinchRequestAccepted(VehicleNetView& AcceptingCar);
    void OnWinchRequestDeclined(VehicleNetView& decliningCar);
    void OnOtherCarAttachedToUs(VehicleNetView& AttachingCar);
    void OnOtherCarDetachedFromUs(VehicleNetView& detachingCar);
    void OnDynamicCableCreated(const std::string& CableID, VehicleNetView& car1, VehicleNetView& car2);
    void OnStaticCableCreated(const std::string& CableID, VehicleNetView& car, const engine::Vector3& Target);
    // Only a cable of that owner goes; owner 0 takes the first cable of the id whoever made it.
    void OnCableDestroyed(const std::string& CableID, int ownerActor = 0);

    static engine::Transform* GetClosestTransform(engine::Transform* t1, engine::Transform* t2,
                                                  const engine::Vector3& origin);
    // A vehicle's front and rear winch points (its root when it has none).
    static engine::Transform* FrontWinchPoint(engine::GameObject& vehicle);
    static engine::Transform* RearWinchPoint(engine::GameObject& vehicle);

    // One pull of the cable on a vehicle, as a pure rule.
    struct Pull
    {
        engine::Vector3 target;
        engine::Vector3 winchPoint;
        bool towing = false;
        CableType cableType = CableType::CarToStatic;
        float minCableLength = 0.0f;
        // Signed forward speed in miles per hour, and the 0..1 throttle.
        float speed = 0.0f;
        float throttle = 0.0f;
        engine::Vector3 up = engine::Vector3::up();
        engine::Vector3 velocity;
        // The sum of the vehicle's tyres' longitudinal forces (car-to-car cables only).
        engine::Vector3 tyreForces;
        float ropeForce = 3000.0f;
        float ropeDamping = 5000.0f;
    };
    struct PullResult
    {
        // Within reach of the target: the winch lets go instead of pulling.
        bool release = false;
        engine::Vector3 force;
    };
    static PullResult Tug(const Pull& pull);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void readButtons();
    void readTouches();
    // Runs the pull on the player's vehicle at the winch point; false when the winch let go instead.
    bool tug(const engine::Vector3& target, engine::Transform& winchPoint, bool towing);
    void detach();
    void showTargets(bool show);
    void showZone(bool show);
    void offerSelected();
    void drawOthersCables();
    engine::LineRenderer* makeLine(const std::string& name) const;
    WinchTarget* selected() const;
};

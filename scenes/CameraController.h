#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/input/KeyCode.h"

#include <string>

class DroneController;
namespace CustomVP {
class CarController1;
}
namespace engine {
class Camera;
}

// The camera rig of every driving scene and of the garage, on the scene's camera object and reached through
// Instance. After all of a frame's work it places and turns the camera in one of ten modes: an orbit driven by
// swipes and pinches (Free, Photo), the damped chase camera with its automatic rear view (Follow), a side view, the
// first-person view, the knocked-out driver's ragdoll view, the winch-target view, a cinematic view from random
// points near the ground, and the drone's follow and look views. It also shakes on demand and toggles slow motion.
//
// The target is forcedTarget when set, else the root of the player's vehicle as the vehicle loader knows it.
//
// Design: the obstacle checks (is the camera inside something?) ignore triggers and the followed vehicle's own
// colliders. Counting them would lift the camera over every checkpoint zone it passes and over the vehicle's own
// body whenever a long vehicle brings its tail near the camera.
class CameraController : public engine::Component
{
public:
    enum class CameraMode
    {
        Free = 0,
        Follow = 1,
        Side = 2,
        FirstPerson = 3,
        Ragdoll = 4,
        WinchTargetSelection = 5,
        Photo = 6,
        Cinematic = 7,
        DroneFollow = 8,
        DroneLook = 9
    };

    static inline engine::RuntimeRef<CameraController> Instance;

    // Texts the camera buttons show as notifications.
    static constexpr const char* FirstPersonText = "First Person";
    static constexpr const char* FreeCameraText = "Free camera";
    static constexpr const char* FollowCameraText = "Follow Camera";
    static constexpr const char* DroneFollowText = "Follow camera";
    static constexpr const char* DroneLookText = "Look camera";
    static constexpr float DefaultFieldOfView = 60.0f;
    static constexpr float SlowMoTimeScale = 0.3f;

    engine::Ref<engine::Transform> forcedTarget;
    engine::Ref<DroneController> drone;
    CameraMode cameraMode = CameraMode::Follow;
    CameraMode cameraModeBeforeWinchMode = CameraMode::Follow;
    CameraMode cameraModeBeforeRagdollMode = CameraMode::Follow;
    float XStart = 0.0f;
    float YStart = 0.0f;
    float DistanceStart = 5.0f;
    float RotationDamping = 2.0f;
    float HeightDamping = 2.0f;
    float ShakeAmplitude = 0.5f;
    float YMax = 70.0f;
    float YMin = 0.0f;
    engine::KeyCode SlowMoToggleButton = engine::KeyCode::None;
    float SwipeSpeed = 1.0f;
    float ScrollSpeed = 1.0f;
    float MinDistance = 3.0f;
    float MaxDistance = 10.0f;
    float SideXAngle = 60.0f;
    float FirstPersonDamping = 10.0f;
    float droneForwardOffset = 0.3f;
    float droneUpOffset = 0.3f;
    float minDroneDistance = 1.0f;
    float maxDroneDistance = 3.0f;
    float maxDroneFOV = 60.0f;
    float minDroneFOV = 10.0f;
    float droneFOV = 0.0f;
    float droneAngleX = 0.0f;
    float WinchTargetSelectionHeight = 3.0f;
    float CameraMovingSpeed = 1.0f;
    engine::Ref<engine::Transform> SelectedWinchTarget;
    engine::Ref<engine::Transform> Ragdoll;

    float DistanceCam = 0.0f;
    float DistanceCamTarget = 0.0f;
    float CurrentXAngle = 0.0f;
    float CurrentYAngle = 0.0f;
    float ShakeAmount = 0.0f;
    float AngleX = 0.0f;
    float AngleY = 0.0f;
    float TargetYAngle = 0.0f;
    float desiredYAngle = 0.0f;
    bool Swiping = false;
    bool SlowMo = false;
    bool ForceRearView = false;
    engine::Vector3 CinematicCameraPoint;
    float HeightAboveGround = 0.0f;
    float _height = 0.0f;
    engine::Vector3 movingSpeed;

    // The camera on this object; none when it has none.
    engine::Camera* cam();
    // What the camera looks at this frame, or none.
    engine::Transform* target() const;
    // The player's car as the vehicle loader knows it, or none.
    static CustomVP::CarController1* playerCar();

    void Shake();
    // Follow, Free, FirstPerson, Follow; any other mode goes back to Follow. Returns the notification text.
    std::string SwitchCamera();
    std::string SwitchCameraCarrier();
    // Shows the driver's body and hides the first-person hands, or the reverse, when the player's car has a driver.
    void ToggleDriver(bool Show);
    void SetDroneCamera(DroneController* dr);
    std::string SwitchDroneCamera();
    void SetWinchCamera();
    void SetSideCamera();
    void SetRagdollCamera();
    void GetCameraBack();
    void SetCameraPos(float X, float Y, float Distance);
    void ToggleSlowMo();
    void GenerateCinematicCameraPoint();

    void onCreate() override;
    void onStart() override;
    void onLateUpdate() override;
    void onFixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Whether a sphere there overlaps a collider that is neither a trigger nor part of the target.
    bool blocked(const engine::Vector3& position, float radius) const;
    void pitchApproach();
    void orbit(engine::Transform& t);
    // The swipe and pinch handling of the orbit modes (drone: the drone views' version of it).
    void freeNavigation(bool drone);
    void turnBy(const engine::Vector2& movement, float gain);
    void pinch();
    void followPitchTowardDesired();
    void droneFollow();
    void droneLook();
    void cinematic(engine::Transform& t);
};

// Keeps its object turned toward target, when set.
class CameraLookAt : public engine::Component
{
public:
    engine::Ref<engine::Transform> target;
    void onUpdate() override;
};

// Keeps its object turned toward the target object.
class CameraMove : public engine::Component
{
public:
    engine::Ref<engine::GameObject> target;
    void onUpdate() override;
};

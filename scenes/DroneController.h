#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

#include <limits>
#include <vector>

class VehicleNetView;
namespace engine {
class AudioSource;
class GameObject;
class RigidBody;
} // namespace engine

// The camera drone, on the root of every drone template. The player's drone is a small rigid body without gravity
// that flies from the stick and height inputs inside the map's terrain rectangle and under the scene's height cap,
// leaning and wobbling its visible body and spinning its rotors; it can follow another vehicle by itself. Other
// players' drones are display copies that lean as their owners' streams say and go when the owner's view goes. The
// garage shows drones inactive: no input, no colliders, silent.
//
// Design: the per-frame part reads the inputs and works out forceToAdd; the physics step only applies it and turns
// the body toward the camera's heading, so the flight is the same at any frame rate. The height cap is applied after
// the follow input, so a drone following a vehicle on a high ridge does not climb past the cap either.
class DroneController : public engine::Component
{
public:
    // Template values (forces in newtons, angles in degrees).
    std::vector<engine::Ref<engine::Transform>> rotors;
    engine::Ref<engine::Transform> anchor;
    // Where the camera sits in the drone's look view.
    engine::Ref<engine::Transform> cameraPos;
    float flyForce = 20.0f;
    float heightForce = 20.0f;
    float steerSpeed = 3.0f;
    float leanSpeed = 3.0f;
    float maxLeanAngle = 20.0f;
    float maxHeightDeviation = 0.05f;
    float randomPosPower = 0.03f;
    float randomPosRate = 0.5f;
    float randomRotAngle = 3.0f;
    float followDistance = 30.0f;
    float followHeight = 10.0f;

    engine::Ref<engine::GameObject> followedObject;
    bool followingObject = false;

    float xInput = 0.0f;
    float yInput = 0.0f;
    float heightInput = 0.0f;
    // The heading (degrees) the drone turns to, written by the camera every frame it follows the drone.
    float wantedY = 0.0f;
    float sideTilt = 0.0f;
    float forwardTilt = 0.0f;
    float heightTilt = 0.0f;
    float lastMpSideTilt = 0.0f;
    float lastMpForwardTilt = 0.0f;

    // Limits, set on the first frame: no cap and no rectangle unless the scene's ground says otherwise.
    float maxHeight = std::numeric_limits<float>::infinity();
    float minX = -std::numeric_limits<float>::infinity();
    float maxX = std::numeric_limits<float>::infinity();
    float minZ = -std::numeric_limits<float>::infinity();
    float maxZ = std::numeric_limits<float>::infinity();

    engine::Vector3 forceToAdd;
    bool multiplayerDrone = false;
    bool active = true;
    engine::Ref<VehicleNetView> myTview;
    engine::Ref<engine::AudioSource> engineSound;

    // The drone's rigid body, looked up on first use.
    engine::RigidBody* rb();

    // Another player's drone copy, made by that player's view.
    void MakeMultiplayer(VehicleNetView* tView);
    // The lean the owner's stream carries; values outside -1..1 are clamped and non-numbers ignored.
    void UpdateMpTilt(float side, float forward);
    // A display model: no input, no colliders, no sound.
    void SetInactive();
    void StartFollowingObject(engine::GameObject* obj);
    void StopFollowingObject();

    // The flight rectangle and height cap of the scene's ground (none without one).
    void GetLimits();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

private:
    void readInputs();
    void follow();
    void flyForces();
    void remoteUpdate();
    void spinAndWobble();
    void soundTowards(float share);

    engine::Ref<engine::RigidBody> _rb;
    bool lookedUpBody_ = false;
};

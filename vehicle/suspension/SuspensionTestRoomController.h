#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <array>

namespace engine {
class GameObject;
class RigidBody;
class Transform;
} // namespace engine

namespace CustomVP {
class CarController1;
}

// The garage's suspension test room: the vehicle is held over a pair of bump tiles that scroll under it, so its
// wheels ride the bumps as if it drove at MoveSpeed. The wheels get a matching display spin and no grip, so the
// moving ground never drags the vehicle off its spot.
//
// Design: each pattern is a tile and a copy of it 50 m further on; both move back every frame and a tile that has
// passed 99 m behind its start jumps back to the start, which keeps the two end to end for ever. The display spin is
// written only while a test runs: a stopped room shows still wheels, whatever speed the slider holds.
class SuspensionTestRoomController : public engine::Component
{
public:
    static constexpr float TileLength = 50.0f;
    static constexpr float WrapBelowZ = -99.0f;
    static constexpr float HoldForce = 5000.0f;
    static constexpr float VelocityDamping = 1.05f;
    static constexpr float StartSpeedWhenZero = 2.0f;
    static constexpr int PatternCount = 3;

    static inline engine::RuntimeRef<SuspensionTestRoomController> Instance;

    engine::Ref<engine::GameObject> bumpTerrain0, bumpTerrain1, bumpTerrain2;
    engine::Ref<engine::Transform> CarPositionPoint;
    engine::Ref<engine::Transform> CarPositionPoint2;
    float MoveSpeed = 4.0f;
    int TerrainPattern = 0;
    std::array<engine::Ref<engine::GameObject>, 2> terrains0, terrains1, terrains2;
    engine::Ref<CustomVP::CarController1> car;
    engine::Ref<engine::RigidBody> carRigidbody;
    bool TestStarted = false;
    bool CarInitialized = false;

    void InitializeSuspensionTest(engine::GameObject* Vehicle);
    void DeinitializeSuspensionTest();
    void StartTest();
    void StopTest();
    void SetPattern(int ID);
    void SetMoveSpeed(float value);

    // The tiles of pattern k, the scene's and its copy; empty for a pattern out of range.
    std::array<engine::Ref<engine::GameObject>, 2>* pattern(int k);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    bool hasVehicle() const;
    void holdVehicle();
    void scrollTiles(float dt);
};

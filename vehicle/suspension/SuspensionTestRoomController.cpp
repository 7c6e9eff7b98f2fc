/*
 * Holds a vehicle in place over scrolling bump tiles. onStart pairs up the tiles,
 * InitializeSuspensionTest takes in the vehicle, StartTest shows one pattern and removes the
 * wheels' grip, onUpdate springs the vehicle towards CarPositionPoint and moves the tiles, and
 * StopTest restores friction and tiles. CarInitialized and TestStarted gate this path, so the test
 * calls do nothing until a vehicle has been taken in.
 */
#include "vehicle/suspension/SuspensionTestRoomController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"

#include <string>

using namespace engine;

void SuspensionTestRoomController::onCreate()
{
    // An earlier instance keeps its place only until onStart, where the one starting takes over
    // regardless.
    if (!Instance)
        Instance = this;
}

void SuspensionTestRoomController::onStart()
{
    Instance = this;
    const Ref<GameObject>* scene[PatternCount] = {&bumpTerrain0, &bumpTerrain1, &bumpTerrain2};
    for (int k = 0; k < PatternCount; ++k) {
        GameObject* tile = scene[k]->get();
        auto& tiles = *pattern(k);
        tiles = {tile, nullptr};
        if (!tile)
            continue;
        Transform* at = tile->transform();
        // The copy shares the tile's parent and starts TileLength further along world z; a missing
        // scene tile leaves both slots null, and the later loops skip those.
        GameObject* copy = GameObject::instantiate(*tile, at->position() + Vector3(0.0f, 0.0f, TileLength),
                                                   at->rotation(), at->parent());
        tiles[1] = copy;
    }
}

void SuspensionTestRoomController::onDestroy()
{
    if (Instance.get() == this)
        Instance = nullptr;
}

std::array<Ref<GameObject>, 2>* SuspensionTestRoomController::pattern(int k)
{
    switch (k) {
    case 0:
        return &terrains0;
    case 1:
        return &terrains1;
    case 2:
        return &terrains2;
    default:
        return nullptr;
    }
}

bool SuspensionTestRoomController::hasVehicle() const
{
    // DeinitializeSuspensionTest clears the flag but leaves car set, so both are tested.
    return CarInitialized && car;
}

void SuspensionTestRoomController::InitializeSuspensionTest(GameObject* Vehicle)
{
    auto* controller = Vehicle ? Vehicle->getComponent<CustomVP::CarController1>() : nullptr;
    if (!controller)
        return;
    car = controller;
    carRigidbody = Vehicle->getComponent<RigidBody>();
    if (CarPositionPoint) {
        Vehicle->transform()->setPosition(CarPositionPoint->position());
        Vehicle->transform()->setRotation(CarPositionPoint->rotation());
    }
    controller->setEnabled(true);
    controller->vehicleIsActive = true;
    controller->FWD = true;
    controller->RWD = true;
    controller->PreventFromSideSliding = false;
    controller->ApplySettings();
    CarInitialized = true;
}

void SuspensionTestRoomController::DeinitializeSuspensionTest()
{
    if (!hasVehicle())
        return;
    // StopTest has to come first: once CarInitialized is false it would return early and leave
    // friction and tiles in their test state.
    StopTest();
    CarInitialized = false;
    car->vehicleIsActive = false;
}

void SuspensionTestRoomController::StartTest()
{
    if (!hasVehicle())
        return;
    if (MoveSpeed == 0.0f)
        MoveSpeed = StartSpeedWhenZero;
    car->FakeRPM = 2.0f * MoveSpeed;
    car->SetZeroFriction();
    car->ApplySettings();
    // A TerrainPattern outside 0 to 2 matches no k, so every tile is hidden.
    for (int k = 0; k < PatternCount; ++k)
        for (Ref<GameObject>& tile : *pattern(k))
            if (tile)
                tile->setActive(k == TerrainPattern);
    TestStarted = true;
    Log::info("Test room: pattern " + std::to_string(TerrainPattern) + " at " + text::formatGeneral(MoveSpeed) +
              " m/s");
    if (CarPositionPoint2) {
        car->transform()->setPosition(CarPositionPoint2->position());
        car->transform()->setRotation(CarPositionPoint2->rotation());
    }
}

void SuspensionTestRoomController::StopTest()
{
    if (!hasVehicle())
        return;
    car->FakeRPM = 0.0f;
    car->SetDefaultFriction();
    car->ApplySettings();
    for (int k = 0; k < PatternCount; ++k) {
        auto& tiles = *pattern(k);
        for (int i = 0; i < 2; ++i) {
            if (!tiles[i])
                continue;
            // Slot 0 returns to local z 0 and slot 1 to 50, so the next start finds the pair end
            // to end.
            tiles[i]->transform()->setLocalPosition(Vector3(0.0f, 0.0f, TileLength * static_cast<float>(i)));
            tiles[i]->setActive(false);
        }
    }
    TestStarted = false;
}

void SuspensionTestRoomController::SetPattern(int ID)
{
    if (!hasVehicle())
        return;
    TerrainPattern = ID;
    if (TestStarted) {
        // Stopping first rewinds the tiles; MoveSpeed survives the restart, except that a zero
        // becomes StartSpeedWhenZero.
        StopTest();
        StartTest();
    }
}

void SuspensionTestRoomController::SetMoveSpeed(float value)
{
    if (!hasVehicle())
        return;
    MoveSpeed = value;
    // The wheels spin with the tiles only: a stopped room keeps them still.
    if (!TestStarted)
        return;
    car->FakeRPM = 2.0f * value;
    car->ApplySettings();
}

void SuspensionTestRoomController::onUpdate()
{
    if (!hasVehicle() || !TestStarted)
        return;
    holdVehicle();
    scrollTiles(Time::frameTime());
}

void SuspensionTestRoomController::holdVehicle()
{
    RigidBody* body = carRigidbody.get();
    if (!body || !CarPositionPoint)
        return;
    body->setVelocity(body->velocity() / VelocityDamping);
    body->setAngularVelocity(body->angularVelocity() / VelocityDamping);
    const Vector3 target = CarPositionPoint->position();
    const Vector3 at = car->transform()->position();
    // The pull grows with distance, so 0.1 m off in x gives a force of 500; y gets none, which
    // leaves the body free to move up and down on its suspension.
    body->addForce(Vector3((target.x - at.x) * HoldForce, 0.0f, (target.z - at.z) * HoldForce));
    // The cross product turns the nose towards world forward and fades to zero as the two line up;
    // 30 degrees off gives half of HoldForce.
    body->addTorque(Vector3::cross(car->transform()->forward(), Vector3::forward()) * HoldForce);
}

void SuspensionTestRoomController::scrollTiles(float dt)
{
    for (int k = 0; k < PatternCount; ++k)
        for (Ref<GameObject>& tile : *pattern(k)) {
            if (!tile)
                continue;
            Transform* t = tile->transform();
            t->setPosition(t->position() + Vector3(0.0f, 0.0f, -MoveSpeed * dt));
            // At 4 m/s and a 0.02 s frame a tile moves 0.08 m, so under an unrotated, unscaled
            // parent one at local z -98.95 reaches -99.03 and restarts at 0. Hidden patterns
            // scroll too.
            if (t->localPosition().z < WrapBelowZ)
                t->setLocalPosition(Vector3::zero());
        }
}

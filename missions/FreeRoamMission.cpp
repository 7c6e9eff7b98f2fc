/*
 * Small helpers that act on scene objects, the player's vehicle and the HUD for the missions. They
 * keep no state: the vehicle is looked up through VehicleLoader on each call, so they follow
 * whichever one the loader names at the time. An absent object makes them do nothing.
 */
#include "missions/FreeRoamMission.h"

#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"
#include "races/RacingManager.h"
#include "scenes/CarUIControl.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace FreeRoamMission {

void show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get())
        o->setActive(shown);
}

void showAll(const std::vector<Ref<GameObject>>& objects, bool shown)
{
    for (const Ref<GameObject>& o : objects)
        show(o, shown);
}

void showAllBut(const std::vector<Ref<GameObject>>& objects, const GameObject* except, bool shown)
{
    for (const Ref<GameObject>& o : objects)
        if (o.get() != except)
            show(o, shown);
}

void setText(const Ref<Text>& text, const std::string& value)
{
    if (Text* t = text.get())
        t->text = value;
}

GameObject* playerVehicle()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
}

RigidBody* playerBody()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerRigidbody.get() : nullptr;
}

void freeze(bool frozen)
{
    if (RigidBody* body = playerBody())
        body->setKinematic(frozen);
}

void placePlayer(const Transform* mark)
{
    GameObject* vehicle = playerVehicle();
    if (!vehicle || !mark)
        return;
    // Transform and body both get the pose, so that the physics does not carry on from the old
    // place. The velocities are cleared only on a body that is not kinematic, as a frozen one is
    // not moved by them.
    vehicle->transform()->setPosition(mark->position());
    vehicle->transform()->setRotation(mark->rotation());
    if (RigidBody* body = playerBody()) {
        body->setPosition(mark->position());
        body->setRotation(mark->rotation());
        if (!body->isKinematic()) {
            body->setVelocity(Vector3::zero());
            body->setAngularVelocity(Vector3::zero());
        }
    }
}

void guideTo(Transform* target)
{
    CarUIControl* hud = CarUIControl::Instance.get();
    if (!hud)
        return;
    // A null target is the way to switch guidance off: it clears the checkpoint and hides the
    // panel together.
    hud->CurrentCheckpoint = target;
    show(hud->InRaceUI, target != nullptr);
}

bool inRouteRace()
{
    const RacingManager* races = RacingManager::Instance();
    return races && races->InRace;
}

} // namespace FreeRoamMission

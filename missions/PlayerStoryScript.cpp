/*
 * Turns the driven vehicle's trigger contacts into story steps: a contact passes through
 * zoneEntered or zoneLeft to the presence tracker, which runs the row for the zone's tag. The rows
 * registered here act on the vehicle, the HUD and the story hub through their shared instances and
 * skip whichever is absent. On creation the component also provides the services by which other
 * code switches this script or asks for the lockbox, and on start it announces the day.
 */
#include "missions/PlayerStoryScript.h"

#include "missions/StashManager.h"

#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "scenes/CarUIControl.h"
#include "scenes/GameManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/services/StoryServices.h"

#include <memory>
#include <string>

using namespace engine;

ENGINE_CALLABLE(PlayerStoryScript, "FreazeUnFreeazeRigidBody", &PlayerStoryScript::FreazeUnFreeazeRigidBody);
ENGINE_CALLABLE(PlayerStoryScript, "OnCarRb", &PlayerStoryScript::OnCarRb);

namespace {

// The story's side of the story services: the script on the vehicle asked about.
class StoryScriptServices final : public StoryServices
{
public:
    void EnableStoryScript(GameObject& vehicle, bool enabled) override
    {
        if (PlayerStoryScript* story = vehicle.getComponent<PlayerStoryScript>())
            story->setEnabled(enabled);
    }
    GameObject* CurrentLockbox() override
    {
        const StashManager* stashes = StashManager::Instance.get();
        // Null means either that there is no stash manager or that no lockbox is active, so a
        // caller cannot tell the two apart.
        return stashes && stashes->LockboxActive ? stashes->CurrentLockbox.get() : nullptr;
    }
};

RigidBody* playerBody()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerRigidbody.get() : nullptr;
}

// The rows that only raise the story hub's events or move the vehicle; the day and mission scripts add their own.
const bool hubRows = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter("4whealer", [](PlayerStoryScript& story, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        story.freezeVehicle();
        if (GameManager* hub = GameManager::hub())
            hub->FourWhellerTriggerMethod();
    });
    Zones::onEnter("winch", [](PlayerStoryScript& story, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (CarUIControl* hud = CarUIControl::Instance.get())
            if (GameObject* button = hud->ToggleButton.get())
                button->setActive(true);
        story.freezeVehicle();
        if (GameManager* hub = GameManager::hub())
            hub->WinchTriggerMethod();
    });
    // The river swap: the jungle goes, the river's environment comes, and its terrain is handed to the surfaces.
    Zones::onEnter("River", [](PlayerStoryScript&, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (GameManager* hub = GameManager::hub()) {
            hub->EnviomentDestroyMethod();
            hub->EnviomentSpawnMethod(1);
            hub->SurfaceManagerAssignTerrainMethod();
        }
    });
    // Registers the tags SeaSpline1 to SeaSpline4, each moving the vehicle to the river spawn
    // point one lower in the list: SeaSpline3 uses entry 2. The index is captured by value because
    // the row runs long after the loop has ended. The zone is not hidden, so a later entry can
    // move the vehicle again.
    for (int i = 0; i < 4; ++i)
        Zones::onEnter("SeaSpline" + std::to_string(i + 1), [i](PlayerStoryScript&, GameObject&) {
            VehicleLoader* loader = VehicleLoader::Instance.get();
            GameObject* vehicle = loader ? loader->playerVehicle.get() : nullptr;
            if (!vehicle || i >= static_cast<int>(loader->SpawnPointsForRiver.size()))
                return;
            if (Transform* point = loader->SpawnPointsForRiver[static_cast<size_t>(i)].get()) {
                vehicle->transform()->setPosition(point->position());
                vehicle->transform()->setRotation(point->rotation());
            }
        });
    // The value carries no meaning; it only lets a static initialiser register the rows.
    return true;
}();

} // namespace

void PlayerStoryScript::provideServices()
{
    engine::Service<StoryServices>::provideOnce([] { return std::make_unique<StoryScriptServices>(); });
}

void PlayerStoryScript::onCreate()
{
    provideServices();
}

void PlayerStoryScript::hideZone(GameObject& zone)
{
    zone.setActive(false);
}

void PlayerStoryScript::freezeVehicle()
{
    // A kinematic body ignores forces, so the vehicle stays where it is until something makes it
    // dynamic again, as OnCarRb does.
    if (RigidBody* body = playerBody())
        body->setKinematic(true);
}

void PlayerStoryScript::OnCarRb()
{
    if (RigidBody* body = playerBody())
        body->setKinematic(false);
}

void PlayerStoryScript::FreazeUnFreeazeRigidBody(bool check)
{
    // This hold uses constraints and is separate from the kinematic one in freezeVehicle. Passing
    // false here does not make a kinematic body dynamic, and OnCarRb does not lift these
    // constraints.
    if (RigidBody* body = playerBody())
        body->setConstraints(check ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None);
    if (CarUIControl* hud = CarUIControl::Instance.get())
        if (GameObject* controls = hud->playerControlUI.get())
            controls->setActive(!check);
}

void PlayerStoryScript::announceDayStart()
{
    // Both references are taken before the signal goes out and may be null when the loader or the
    // HUD is absent.
    _rigidbody = playerBody();
    _carUIControl = CarUIControl::Instance.get();
    // The day-start signal of every story day: the vehicle has been spawned, so listeners can read the loader.
    if (GameManager* hub = GameManager::hub())
        hub->RaffaranceDayStartMethod();
}

void PlayerStoryScript::zoneEntered(Collider& other)
{
    presence_.enter(*this, other);
}

void PlayerStoryScript::zoneLeft(Collider& other)
{
    presence_.exit(*this, other);
}

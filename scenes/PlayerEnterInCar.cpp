/*
 * Answers the hub's enter, exit and cut-scene events by switching cameras and control panels. Each
 * event makes its first changes at once and leaves the rest to a routine that waits:
 * DealyKinematic brings in the new controls, CutScenePlay puts the car view back. autoEnter runs
 * once from onStart to get the character into the car.
 */
#include "scenes/PlayerEnterInCar.h"

#include "platform/core/Time.h"
#include "scenes/GameManager.h"
#include "scenes/VCarControl.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;

namespace {

void show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->setActive(shown);
}

} // namespace

void PlayerEnterInCar::onCreate()
{
    if (!_instance)
        _instance = this;
}

void PlayerEnterInCar::onDestroy()
{
    // Only the registered copy clears the slot, so destroying a later one leaves the first in
    // place.
    if (_instance.get() == this)
        _instance = nullptr;
}

void PlayerEnterInCar::onStart()
{
    // Kept for the scene's life: the hub goes with the scene too.
    if (GameManager* hub = GameManager::hub()) {
        hub->CutScenePlay.add(this, &PlayerEnterInCar::StartCutScene);
        hub->EnterInCar.add(this, &PlayerEnterInCar::EnterInCar);
        hub->ExitInCar.add(this, &PlayerEnterInCar::ExitInCar);
    }
    startRoutine(autoEnter());
}

Routine PlayerEnterInCar::autoEnter()
{
    co_await waitSeconds(AutoEnterDelay);
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->EnterCar();
    // Looked up after the wait, not at start; without a loader, vehicle or VCarControl the lights
    // are left alone.
    GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    if (VCarControl* anchors = vehicle ? vehicle->getComponent<VCarControl>() : nullptr)
        for (const Ref<GameObject>& light : anchors->BackLights)
            show(light, true);
}

void PlayerEnterInCar::EnterInCar()
{
    show(carCamera, true);
    show(playercamera, false);
    show(playerControlsUI, false);
    startRoutine(DealyKinematic(true));
}

void PlayerEnterInCar::ExitInCar()
{
    show(playercamera, true);
    show(carCamera, false);
    show(carcontrolsUI, false);
    startRoutine(DealyKinematic(false));
}

Routine PlayerEnterInCar::DealyKinematic(bool EnterOrNot)
{
    co_await waitSeconds(ControlsDelay);
    if (EnterOrNot) {
        show(carcontrolsUI, true);
        // Set on entry only; leaving the car does not change the lights' camera.
        if (LightsController* lights = LightsController::_instance.get())
            lights->mainCamera = VehicleCamera;
    } else {
        show(playerControlsUI, true);
    }
}

void PlayerEnterInCar::StartCutScene(Cutscene cutscene)
{
    startRoutine(CutScenePlay(cutscene.gameObject, cutscene.duration));
}

void PlayerEnterInCar::CutSenePlayMethod(GameObject* object, float seconds)
{
    startRoutine(CutScenePlay(object, seconds));
}

// The Ref is taken by value so the routine keeps its own copy across the wait, after the caller's
// arguments are gone.
Routine PlayerEnterInCar::CutScenePlay(Ref<GameObject> object, float seconds)
{
    show(carCamera, false);
    show(carcontrolsUI, false);
    show(object, true);
    co_await waitSeconds(seconds);
    show(object, false);
    // The car camera and controls come on whatever was showing before, and the on-foot ones are
    // not touched, so this suits cut-scenes played while the player is in the car.
    show(carCamera, true);
    show(carcontrolsUI, true);
}

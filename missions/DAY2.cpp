/*
 * Drives one story day through a few flags and delayed calls. onStart subscribes to the hub, takes
 * the vehicle's references and schedules the opening, which turns on car controls, guidance and
 * rear drive. AttachTrailermethod sets trailerAttach, the gate that the "checkbridge" zone tests
 * before it calls BuildBridge. StopMyVehicle then holds the vehicle and pays once. The zone
 * handlers are registered at static initialisation and find the day through _instance, so they
 * work whether or not a day exists at that moment.
 */
#include "missions/DAY2.h"

#include "core/GameConstant.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/GameManager.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "scenes/SceneNames.h"
#include "scenes/VCarControl.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;
using StoryDay::show;

// invoke() finds WaitForSecondsss, EnterInCarLater and ExitInCarLater by these strings, so a
// renamed method needs its string changed both here and at the invoke call.
ENGINE_CALLABLE(DAY2, "WaitForSecondsss", &DAY2::WaitForSecondsss);
ENGINE_CALLABLE(DAY2, "EnterInCarLater", &DAY2::EnterInCarLater);
ENGINE_CALLABLE(DAY2, "ExitInCarLater", &DAY2::ExitInCarLater);
ENGINE_CALLABLE(DAY2, "AttachTrailermethod", &DAY2::AttachTrailermethod);
ENGINE_CALLABLE(DAY2, "StopMyVehicle", &DAY2::StopMyVehicle);
ENGINE_CALLABLE(DAY2, "SavePlayerPrefs", &DAY2::SavePlayerPrefs);
ENGINE_CALLABLE(DAY2, "PlayAnimation", &DAY2::PlayAnimation);
ENGINE_CALLABLE(DAY2, "NaviagationRaffrancePass", &DAY2::NaviagationRaffrancePass);
ENGINE_CALLABLE(DAY2, "Restart", &DAY2::Restart);
ENGINE_CALLABLE(DAY2, "NextBtn", &DAY2::NextBtn);
ENGINE_CALLABLE(DAY2, "CutSenePlayMethod", &DAY2::CutSenePlayMethod);

namespace {

// A missing figure, or one without an animator, is skipped silently.
void setBool(const Ref<Figure>& figure, const char* name, bool value)
{
    if (Animator* a = figure ? figure->animator() : nullptr)
        a->setBool(name, value);
}

// The bool exists only so that the lambda runs during static initialisation and registers the
// zones.
const bool day2Zones = [] {
    using Zones = PlayerStoryScript::Zones;
    // spawnPoint takes over the pose of the zone just entered, so it holds the last such zone
    // reached. The zone is hidden even when there is no day or no spawnPoint.
    Zones::onEnter("respawn1", [](PlayerStoryScript&, GameObject& zone) {
        if (DAY2* day = DAY2::_instance.get())
            if (Transform* spawn = day->spawnPoint.get()) {
                spawn->setPosition(zone.transform()->position());
                spawn->setRotation(zone.transform()->rotation());
            }
        PlayerStoryScript::hideZone(zone);
    });
    // Before the trailer is hitched the zone does nothing and stays.
    Zones::onEnter("checkbridge", [](PlayerStoryScript&, GameObject& zone) {
        if (DAY2* day = DAY2::_instance.get(); day && day->trailerAttach)
            day->BuildBridge(zone);
    });
    return true;
}();

} // namespace

void DAY2::onCreate()
{
    // The first instance keeps the slot; a second one neither replaces it nor, thanks to the
    // comparison in onDestroy, clears it.
    if (!_instance)
        _instance = this;
    GameConstant::gameModes = GameModes::Storymode;
    // The broken bridge cannot be driven over until it is built.
    if (GameObject* bridge = GameObject::findWithTag("bridge")) {
        // BuildBridge finds the collider again through this renderer, so it has to be stored here.
        meshRender = bridge->getComponent<MeshRenderer>();
        if (auto* collider = bridge->getComponent<MeshCollider>())
            collider->setEnabled(false);
        // assign(1, ...) replaces the whole material list with the single mat2. Without mat2 the
        // bridge keeps its own materials.
        if (MeshRenderer* renderer = meshRender.get(); renderer && mat2)
            renderer->sharedMaterials.assign(1, mat2);
    }
    // This tag differs from the one above only in its capital B: it marks the parent whose
    // children are the built and the broken bridge.
    BuildBrig = GameObject::findWithTag("Bridge");
}

void DAY2::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    // subscribed_ is set only when onStart found a hub, so a day destroyed earlier has nothing to
    // remove.
    GameManager* hub = GameManager::hub();
    if (!hub || !subscribed_)
        return;
    hub->RaffaranceDayStart.remove(this, &DAY2::RaffaranceDayStartMethod);
    hub->CutScenePlay.remove(this, &DAY2::StartCutScene);
    hub->EnterInCar.remove(this, &DAY2::EnterInCar);
    hub->ExitInCar.remove(this, &DAY2::ExitInCar);
}

void DAY2::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        hub->RaffaranceDayStart.add(this, &DAY2::RaffaranceDayStartMethod);
        hub->CutScenePlay.add(this, &DAY2::StartCutScene);
        hub->EnterInCar.add(this, &DAY2::EnterInCar);
        hub->ExitInCar.add(this, &DAY2::ExitInCar);
        subscribed_ = true;
    }
    // The day's content comes after the vehicle announced itself: take its references from the loader now.
    RaffaranceDayStartMethod();
    invoke("WaitForSecondsss", DayStartDelay);
}

// Runs on the hub's event and also directly from onStart; a repeat just overwrites the two
// references. Without a loader the earlier values stay.
void DAY2::RaffaranceDayStartMethod()
{
    if (VehicleLoader* loader = VehicleLoader::Instance.get()) {
        rbScript = loader->playerRigidbody;
        carControllerScript = loader->playerCarController;
    }
}

void DAY2::WaitForSecondsss()
{
    show(carcontrolsUI, true);
    NaviagationRaffrancePass();
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->EnterCar();
    // Resolves to null when the loader, the vehicle or its VCarControl is missing, and the lights
    // are then left alone.
    GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    if (VCarControl* car = vehicle ? vehicle->getComponent<VCarControl>() : nullptr)
        for (const Ref<GameObject>& light : car->BackLights)
            show(light, true);
}

void DAY2::NaviagationRaffrancePass()
{
    if (IntelligentDistanceCalculator* guide = navigation_Rafarance.get()) {
        // The camera is assigned before the guide is activated, so the guide does not start with
        // an old one.
        guide->playerCamera = carCamera ? carCamera->transform() : nullptr;
        guide->gameObject()->setActive(true);
    }
    show(navigationCanvas, true);
    show(trailerCheckpointMarker, true);
    // Rear drive on; the front is left as it is.
    CustomVP::CarController1* car = carControllerScript.get();
    // Passes the car's current front drive back in and asks for the rear. The check on car keeps
    // FWD from being read through null; the front then counts as off.
    StoryDay::pressGear(GareBtn, car, car && car->FWD, true);
}

// The cameras switch at once, while the car controls follow 2 seconds later in EnterInCarLater.
// ExitInCar mirrors this for the character's controls.
void DAY2::EnterInCar()
{
    show(carCamera, true);
    show(playercamera, false);
    show(playerControlsUI, false);
    invoke("EnterInCarLater", 2.0f);
}

void DAY2::EnterInCarLater()
{
    show(carcontrolsUI, true);
    if (LightsController* lights = LightsController::_instance.get())
        lights->mainCamera = VehicleCamera;
}

void DAY2::ExitInCar()
{
    show(playercamera, true);
    show(carCamera, false);
    show(carcontrolsUI, false);
    invoke("ExitInCarLater", 2.0f);
}

void DAY2::ExitInCarLater()
{
    show(playerControlsUI, true);
}

void DAY2::StartCutScene(Cutscene cutscene)
{
    startRoutine(StoryDay::cutScene(carCamera, carcontrolsUI, cutscene.gameObject, cutscene.duration));
}

// Same routine as StartCutScene, but with the object and length given directly instead of inside a
// Cutscene.
void DAY2::CutSenePlayMethod(GameObject* object, float seconds)
{
    startRoutine(StoryDay::cutScene(carCamera, carcontrolsUI, object, seconds));
}

void DAY2::AttachTrailermethod()
{
    trailerAttach = true;
}

// The codes come in pairs: 0 and 1 switch talking on and off, 2 and 3 walking. Code 2 also starts
// boyRoutine, which ends the walk by itself, so 3 is needed only to stop it sooner. Other values
// do nothing.
void DAY2::PlayAnimation(int i)
{
    switch (i) {
    case 0:
        setBool(boyAnimator, "talking", true);
        break;
    case 1:
        setBool(boyAnimator, "talking", false);
        break;
    case 2:
        setBool(boyAnimator, "walking", true);
        startRoutine(boyRoutine());
        break;
    case 3:
        setBool(boyAnimator, "walking", false);
        break;
    default:
        break;
    }
}

// Holds the vehicle and hides its controls at once, stops the walk after 1.5 seconds, and shows
// the two dialogue colliders after 3 seconds in total.
Routine DAY2::boyRoutine()
{
    StoryDay::freeze(rbScript, true);
    show(carcontrolsUI, false);
    co_await waitSeconds(1.5f);
    StoryDay::freeze(rbScript, true);
    setBool(boyAnimator, "walking", false);
    co_await waitSeconds(1.5f);
    show(dialogeJackCollider, true);
    show(dialogeJackCollider1, true);
}

void DAY2::BuildBridge(GameObject& zone)
{
    PlayerStoryScript::hideZone(zone);
    show(fadeInFadeOut_anm, true);
    // Gives back the collider that onCreate disabled, so the vehicle can now drive over the
    // bridge.
    if (MeshRenderer* renderer = meshRender.get())
        if (auto* collider = renderer->gameObject()->getComponent<MeshCollider>())
            collider->setEnabled(true);
    show(Trailer1, false);
    show(Trailer2, true);
    show(dialogeJackCollider, true);
    // Relies on the child order under the parent: 0 is shown and 1 hidden. A missing child is
    // skipped.
    if (GameObject* bridges = BuildBrig.get()) {
        if (Transform* built = bridges->transform()->child(0))
            built->gameObject()->setActive(true);
        if (Transform* broken = bridges->transform()->child(1))
            broken->gameObject()->setActive(false);
    }
}

// Holding the vehicle and hiding the controls happen on every call; only the part below the paid_
// check is limited to once.
void DAY2::StopMyVehicle()
{
    StoryDay::freeze(rbScript, true);
    show(carcontrolsUI, false);
    // One payment per finished drive, however often the goal is reached.
    if (paid_)
        return;
    // Set before the payment, so a second call returns early. The flag belongs to this component,
    // so a newly created day starts unpaid.
    paid_ = true;
    Log::info("Story: day " + std::to_string(Day) + " finished, pays " + std::to_string(Reward) + " money");
    StoryProgress::finishDay(Day);
    StoryProgress::pay(Reward);
    show(completePanel, true);
}

void DAY2::SavePlayerPrefs()
{
    StoryDay::showAdvert();
}

void DAY2::Restart()
{
    // Both values are written before the load, so they are already in place when the new scene
    // starts.
    GameConstant::missionBool = true;
    GameConstant::missionLevelNo = 1;
    SceneManager::load(SceneNames::SceneForRestart);
}

void DAY2::NextBtn()
{
    SceneManager::load(SceneNames::JungleBaked);
}

/*
 * Runs the part of a story day that is common to the days: it waits for the vehicle, starts the
 * day once, and answers the hub's events for cut scenes and for getting in and out of the car. The
 * start can come from the hub's event or from onStart, and both lead through
 * RaffaranceDayStartMethod to a delayed WaitForSecondsss, which ends in the day's own dayStarts.
 * The shape_ settings decide when the car controls return, and payTheDay guards the reward.
 */
#include "missions/StoryDayScript.h"

#include "core/GameConstant.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "scenes/GameManager.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "scenes/SceneNames.h"
#include "scenes/SoundManager.h"
#include "scenes/VCarControl.h"
#include "scenes/VCarEnterExit.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <string>

using namespace engine;
using StoryDay::show;

// invoke finds the delayed steps by these strings, so renaming one here means changing its invoke
// call as well.
ENGINE_CALLABLE(StoryDayScript, "WaitForSecondsss", &StoryDayScript::WaitForSecondsss);
ENGINE_CALLABLE(StoryDayScript, "EnterInCarLater", &StoryDayScript::EnterInCarLater);
ENGINE_CALLABLE(StoryDayScript, "ExitInCarLater", &StoryDayScript::ExitInCarLater);
ENGINE_CALLABLE(StoryDayScript, "NaviagationRaffrancePass", &StoryDayScript::NaviagationRaffrancePass);
ENGINE_CALLABLE(StoryDayScript, "Restart", &StoryDayScript::Restart);
ENGINE_CALLABLE(StoryDayScript, "NextBtn", &StoryDayScript::NextBtn);
ENGINE_CALLABLE(StoryDayScript, "SceneLoadJungle", &StoryDayScript::SceneLoadJungle);
ENGINE_CALLABLE(StoryDayScript, "CutSenePlayMethod", &StoryDayScript::CutSenePlayMethod);

// Null until the loader exists and has a player vehicle; callers test for that.
GameObject* StoryDayScript::vehicle()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
}

RigidBody* StoryDayScript::vehicleBody()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerRigidbody.get() : nullptr;
}

VCarControl* StoryDayScript::vehicleAnchors()
{
    GameObject* v = vehicle();
    return v ? v->getComponent<VCarControl>() : nullptr;
}

void StoryDayScript::onCreate()
{
    GameConstant::gameModes = GameModes::Storymode;
    if (GameManager* hub = GameManager::hub()) {
        hub->RaffaranceDayStart.add(this, &StoryDayScript::RaffaranceDayStartMethod);
        hub->CutScenePlay.add(this, &StoryDayScript::StartCutScene);
        hub->EnterInCar.add(this, &StoryDayScript::EnterInCar);
        hub->ExitInCar.add(this, &StoryDayScript::ExitInCar);
        // Without a hub nothing was added, and onDestroy must then remove nothing.
        subscribed_ = true;
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackgroundMusic("BG_Music1");
}

void StoryDayScript::onStart()
{
    // Content that comes after the vehicle announced itself takes the vehicle from the loader now.
    if (vehicle())
        RaffaranceDayStartMethod();
}

void StoryDayScript::onDestroy()
{
    GameManager* hub = GameManager::hub();
    if (!hub || !subscribed_)
        return;
    hub->RaffaranceDayStart.remove(this, &StoryDayScript::RaffaranceDayStartMethod);
    hub->CutScenePlay.remove(this, &StoryDayScript::StartCutScene);
    hub->EnterInCar.remove(this, &StoryDayScript::EnterInCar);
    hub->ExitInCar.remove(this, &StoryDayScript::ExitInCar);
}

// May run several times. The body and controller are taken from the loader on each call, but the
// day's start is scheduled only once.
void StoryDayScript::RaffaranceDayStartMethod()
{
    if (VehicleLoader* loader = VehicleLoader::Instance.get()) {
        rbScript = loader->playerRigidbody;
        carControllerScript = loader->playerCarController;
    }
    // The flag is set only when a vehicle is there, so a call that comes too early leaves the
    // start open for a later one.
    if (!startScheduled_ && vehicle()) {
        startScheduled_ = true;
        invoke("WaitForSecondsss", DayStartDelay);
    }
}

// dayStarts comes last so that a day can change what the common start has just set up, such as the
// guide or the character's place in the car.
void StoryDayScript::WaitForSecondsss()
{
    NaviagationRaffrancePass();
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->EnterCar();
    if (VCarControl* car = vehicleAnchors())
        for (const Ref<GameObject>& light : car->BackLights)
            show(light, true);
    Log::info("Story: day " + std::to_string(day()) + " starts");
    dayStarts();
}

void StoryDayScript::NaviagationRaffrancePass()
{
    if (IntelligentDistanceCalculator* guide = navigation_Rafarance.get()) {
        // The guide gets its camera and target before it is switched on; a missing one is passed
        // as null.
        guide->playerCamera = carCamera ? carCamera->transform() : nullptr;
        guide->target = target ? target->transform() : nullptr;
        guide->gameObject()->setActive(true);
    }
    show(navigation_Rafarance_Canvas, true);
    show(target, true);
}

// The cameras swap at once, but the car controls wait for SeatedDelay, with the walking controls
// already hidden so the two sets don't overlap.
void StoryDayScript::EnterInCar()
{
    show(carCamera, true);
    show(playercamera, false);
    show(playerControlsUI, false);
    invoke("EnterInCarLater", SeatedDelay);
}

void StoryDayScript::EnterInCarLater()
{
    // Some days keep the car controls hidden here, as their shape_ says.
    if (shape_.controlsAfterGettingIn)
        show(carcontrolsUI, true);
    if (LightsController* lights = LightsController::_instance.get())
        lights->mainCamera = VahicleCamera;
}

// The reverse of EnterInCar: the car controls go at once and the walking controls return after the
// same delay.
void StoryDayScript::ExitInCar()
{
    show(playercamera, true);
    show(carCamera, false);
    show(carcontrolsUI, false);
    invoke("ExitInCarLater", SeatedDelay);
}

void StoryDayScript::ExitInCarLater()
{
    show(playerControlsUI, true);
}

// Unpacks the hub's event into the object and length that CutSenePlayMethod takes.
void StoryDayScript::StartCutScene(Cutscene cutscene)
{
    CutSenePlayMethod(cutscene.gameObject.get(), cutscene.duration);
}

void StoryDayScript::CutSenePlayMethod(GameObject* object, float seconds)
{
    startRoutine(StoryDay::cutScene(carCamera, carcontrolsUI, object, seconds, shape_.controlsAfterCutScene));
}

// Returns true only on the call that pays, so a caller can tie other one-time steps to the result.
bool StoryDayScript::payTheDay()
{
    // The results' buttons and a goal reached twice reach this again: one payment per finished drive.
    if (paid_)
        return false;
    paid_ = true;
    Log::info("Story: day " + std::to_string(day()) + " finished, pays " + std::to_string(reward()) + " money");
    StoryProgress::pay(reward());
    return true;
}

void StoryDayScript::Restart()
{
    GameConstant::missionBool = true;
    // Levels count from 0 and days from 1, so day 6 is stored as level 5.
    GameConstant::missionLevelNo = day() - 1;
    SceneManager::load(SceneNames::SceneForRestart);
}

void StoryDayScript::NextBtn()
{
    SceneManager::load(SceneNames::JungleBaked);
}

void StoryDayScript::SceneLoadJungle()
{
    SceneManager::load(SceneNames::JungleBaked);
}

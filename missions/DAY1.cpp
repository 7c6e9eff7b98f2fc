/*
 * Runs one story day, from the character on foot to the paid result. Progress comes from three
 * sides: zone handlers registered below, events of the GameManager hub that onStart subscribes to,
 * and methods called by their registered names. These show and hide the day's objects, hold or
 * release the vehicle, and start timed routines for dialogue and parking. Whether a lesson is
 * running is kept in the stored settings, 0 while it runs and 1 once done, while the deattach and
 * paid_ flags live in the day object itself.
 */
#include "missions/DAY1.h"

#include "core/GameConstant.h"
#include "missions/LessonHighlight.h"
#include "missions/PlayerCharacterScript.h"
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
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"
#include "scenes/GameManager.h"
#include "scenes/Intelligent2DArrow.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "scenes/SceneNames.h"
#include "scenes/SoundManager.h"
#include "scenes/TrailerController.h"
#include "scenes/VCarControl.h"
#include "scenes/WinchManager.h"
#include "vehicle/catalogue/LightsController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/SurfaceManager.h"

using namespace engine;
using StoryDay::show;

// The string is the name invoke looks up, so it must match the one passed in onStart; the same
// holds for EnterInCarLater and ExitInCarLater.
ENGINE_CALLABLE(DAY1, "WaitForSecondsss", &DAY1::WaitForSecondsss);
ENGINE_CALLABLE(DAY1, "EnterInCarLater", &DAY1::EnterInCarLater);
ENGINE_CALLABLE(DAY1, "ExitInCarLater", &DAY1::ExitInCarLater);
ENGINE_CALLABLE(DAY1, "SitInCar", &DAY1::SitInCar);
ENGINE_CALLABLE(DAY1, "DialogeMethodplay", &DAY1::DialogeMethodplay);
ENGINE_CALLABLE(DAY1, "ControlSpling", &DAY1::ControlSpling);
// The method is overloaded, so the cast picks the version without an argument; the one taking an
// int is registered under a name of its own.
ENGINE_CALLABLE(DAY1, "IdlePlayAnimation", static_cast<void (DAY1::*)()>(&DAY1::IdlePlayAnimation));
ENGINE_CALLABLE(DAY1, "IdlePlayAnimationAt", static_cast<void (DAY1::*)(int)>(&DAY1::IdlePlayAnimation));
ENGINE_CALLABLE(DAY1, "PlayerTransform", &DAY1::PlayerTransform);
ENGINE_CALLABLE(DAY1, "PlayAnimation", &DAY1::PlayAnimation);
ENGINE_CALLABLE(DAY1, "AttachTrailor", &DAY1::AttachTrailor);
ENGINE_CALLABLE(DAY1, "PlayAttachTutorial", &DAY1::PlayAttachTutorial);
ENGINE_CALLABLE(DAY1, "WinchClick", &DAY1::WinchClick);
ENGINE_CALLABLE(DAY1, "AttachButton", &DAY1::AttachButton);
ENGINE_CALLABLE(DAY1, "TowBtnClick", &DAY1::TowBtnClick);
ENGINE_CALLABLE(DAY1, "TutoialFourWinchMehod", &DAY1::TutoialFourWinchMehod);
ENGINE_CALLABLE(DAY1, "DeAttachTrailor", &DAY1::DeAttachTrailor);
ENGINE_CALLABLE(DAY1, "DialogueCall", &DAY1::DialogueCall);
ENGINE_CALLABLE(DAY1, "NaviagationRaffrancePass", &DAY1::NaviagationRaffrancePass);
ENGINE_CALLABLE(DAY1, "SavePlayerPrefs", &DAY1::SavePlayerPrefs);
ENGINE_CALLABLE(DAY1, "Restart", &DAY1::Restart);
ENGINE_CALLABLE(DAY1, "NextBtn", &DAY1::NextBtn);
ENGINE_CALLABLE(DAY1, "CutSenePlayMethod", &DAY1::CutSenePlayMethod);
ENGINE_CALLABLE(DAY1, "Event", &DAY1::Event);
ENGINE_CALLABLE(DAY1, "StartEvent", &DAY1::StartEvent);

namespace {

StoredSettings& prefs()
{
    return StoredSettings::current();
}

void setBool(const Ref<Figure>& figure, const char* name, bool value)
{
    if (Animator* a = figure ? figure->animator() : nullptr)
        a->setBool(name, value);
}

void playState(const Ref<Figure>& figure, const char* state)
{
    if (Animator* a = figure ? figure->animator() : nullptr)
        a->play(state);
}

// The VCarControl of the player's vehicle, or null when there is no loader, no vehicle yet or no
// such component on it. It is looked up on each call, so a changed vehicle is followed.
VCarControl* carAnchors()
{
    GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
    return vehicle ? vehicle->getComponent<VCarControl>() : nullptr;
}

// The day's rows of the vehicle's and the character's zones.
const bool day1Zones = [] {
    using Zones = PlayerStoryScript::Zones;
    // Moves the day's spawn point to the zone just entered, position and rotation both, so the
    // last such zone reached is the one that counts.
    Zones::onEnter("respawn", [](PlayerStoryScript&, GameObject& zone) {
        if (DAY1* day = DAY1::_instance.get())
            if (Transform* spawn = day->spawnPoint.get()) {
                spawn->setPosition(zone.transform()->position());
                spawn->setRotation(zone.transform()->rotation());
            }
        PlayerStoryScript::hideZone(zone);
    });
    // The zone goes first, even when no hub or day is there to play the scene.
    Zones::onEnter("JeepPoint", [](PlayerStoryScript&, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (GameManager* hub = GameManager::hub(); hub && DAY1::_instance)
            hub->CutSceneMethod({DAY1::_instance->jeepstuckTimeline, DAY1::JeepCutsceneSeconds});
    });
    // The vehicle is held here and let go at the end of TalkWithProblemPeople. The routine is
    // started on the story script rather than on the day, which is why it gets a reference to the
    // day to check as it goes.
    Zones::onEnter("TalkPeople", [](PlayerStoryScript& story, GameObject& zone) {
        prefs().setInt(DAY1::AttachButtonKey, 0);
        PlayerStoryScript::hideZone(zone);
        story.freezeVehicle();
        if (DAY1::_instance)
            story.startRoutine(DAY1::TalkWithProblemPeople(DAY1::_instance));
    });
    // TalkWithThanksPeople does not release the vehicle held here; that happens in DeAttachTrailor
    // once the talk has allowed it.
    Zones::onEnter("TalkPeopleforThanks", [](PlayerStoryScript& story, GameObject& zone) {
        story.freezeVehicle();
        PlayerStoryScript::hideZone(zone);
        if (DAY1::_instance)
            story.startRoutine(DAY1::TalkWithThanksPeople(DAY1::_instance));
    });
    // Holds the vehicle while the tutorial panel is up; PlayAttachTutorial closes the panel and
    // releases it.
    Zones::onEnter("GareTutorial", [](PlayerStoryScript& story, GameObject&) {
        story.freezeVehicle();
        if (DAY1* day = DAY1::_instance.get())
            day->AttachTutorialPanelsOn();
    });
    Zones::onEnter("witchriverTerrain", [](PlayerStoryScript&, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (GameManager* hub = GameManager::hub()) {
            hub->RiverTriggerMethod();
            if (DAY1::_instance)
                hub->CutSceneMethod({DAY1::_instance->rivershow, DAY1::RiverCutsceneSeconds});
        }
    });
    // Both velocities are cleared so the vehicle does not roll or spin on during the delay before
    // Parkcar changes the camera.
    Zones::onEnter("Final", [](PlayerStoryScript& story, GameObject& zone) {
        if (RigidBody* body = VehicleLoader::Instance ? VehicleLoader::Instance->playerRigidbody.get() : nullptr) {
            body->setVelocity(Vector3::zero());
            body->setAngularVelocity(Vector3::zero());
        }
        PlayerStoryScript::hideZone(zone);
        if (DAY1::_instance)
            story.startRoutine(DAY1::Parkcar(DAY1::_instance));
    });
    Zones::onEnter("StuckPeopleoff", [](PlayerStoryScript&, GameObject&) {
        if (DAY1* day = DAY1::_instance.get())
            show(day->stuckPeople, false);
    });
    // The button for getting in is offered while the character stands in the zone; the exit row
    // below takes it away again.
    PlayerCharacterScript::Zones::onEnter("SitInCar", [](PlayerCharacterScript&, GameObject&) {
        if (DAY1* day = DAY1::_instance.get())
            show(day->enterCar_Btn, true);
    });
    PlayerCharacterScript::Zones::onExit("SitInCar", [](PlayerCharacterScript&, GameObject&) {
        if (DAY1* day = DAY1::_instance.get())
            show(day->enterCar_Btn, false);
    });
    // The value carries no meaning: initialising the constant is what runs the registrations
    // above.
    return true;
}();

} // namespace

void DAY1::onCreate()
{
    // The first day created keeps the slot, and onDestroy clears it only for its owner, so a
    // second one going away leaves the first reachable.
    if (!_instance)
        _instance = this;
    GameConstant::gameModes = GameModes::Storymode;
    // Looked up here because onStart hides it; the reference is kept for ControlSpling to show it
    // again later.
    Spling = GameObject::findWithTag("Spling");
}

void DAY1::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    GameManager* hub = GameManager::hub();
    // Without a hub at start nothing was subscribed, so there is nothing to take back.
    if (!hub || !subscribed_)
        return;
    // This list mirrors the one in onStart. A handler added there but not removed here would leave
    // the hub holding a call into a destroyed day.
    hub->RaffaranceDayStart.remove(this, &DAY1::RaffaranceDayStartMethod);
    hub->WinchTrigger.remove(this, &DAY1::WinchTrrigerMethod);
    hub->FourWheelerTrigger.remove(this, &DAY1::FourWheelerTrrigerMethod);
    hub->CutScenePlay.remove(this, &DAY1::StartCutScene);
    hub->RiverTriggerPoint.remove(this, &DAY1::RiverWinchTerrainMethod);
    hub->EnterInCar.remove(this, &DAY1::EnterInCar);
    hub->ExitInCar.remove(this, &DAY1::ExitInCar);
    hub->TutoriallFourWheelDrive.remove(this, &DAY1::TutoialFourWheelDriveMehod);
}

void DAY1::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        hub->RaffaranceDayStart.add(this, &DAY1::RaffaranceDayStartMethod);
        hub->WinchTrigger.add(this, &DAY1::WinchTrrigerMethod);
        hub->FourWheelerTrigger.add(this, &DAY1::FourWheelerTrrigerMethod);
        hub->CutScenePlay.add(this, &DAY1::StartCutScene);
        hub->RiverTriggerPoint.add(this, &DAY1::RiverWinchTerrainMethod);
        hub->EnterInCar.add(this, &DAY1::EnterInCar);
        hub->ExitInCar.add(this, &DAY1::ExitInCar);
        hub->TutoriallFourWheelDrive.add(this, &DAY1::TutoialFourWheelDriveMehod);
        subscribed_ = true;
    }
    // A surface manager already set on the day is kept; the scene's instance just fills the gap.
    if (!_surfaceManager)
        _surfaceManager = CustomVP::SurfaceManager::Instance.get();
    show(Spling, false);
    // The day's content comes after the vehicle announced itself: take its references from the loader now.
    RaffaranceDayStartMethod();
    invoke("WaitForSecondsss", DayStartDelay);
}

// Takes the vehicle's body and controller from the loader. It runs once from onStart and again
// whenever the hub's event fires; without a loader the earlier references stay as they are.
void DAY1::RaffaranceDayStartMethod()
{
    if (VehicleLoader* loader = VehicleLoader::Instance.get()) {
        rbScript = loader->playerRigidbody;
        carControllerScript = loader->playerCarController;
    }
}

// Sets the opening state after the start delay: the character's controls are on and the vehicle is
// held with its back lights lit, until a later step such as SitInCar releases it.
void DAY1::WaitForSecondsss()
{
    if (CarUIControl* hud = CarUIControl::Instance.get())
        show(hud->ToggleButton, false);
    show(playerControlsUI, true);
    StoryDay::freeze(rbScript, true);
    if (VCarControl* car = carAnchors())
        for (const Ref<GameObject>& light : car->BackLights)
            show(light, true);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayBackgroundMusic("BG_Music1");
}

// The cameras change at once, but the driving controls follow two seconds later in
// EnterInCarLater, so for that time neither set of controls is shown.
void DAY1::EnterInCar()
{
    show(carCamera, true);
    show(playercamera, false);
    show(playerControlsUI, false);
    show(Spling, false);
    // The character's marker by the door goes as it gets in.
    show(SitPoint, false);
    invoke("EnterInCarLater", 2.0f);
}

void DAY1::EnterInCarLater()
{
    show(carcontrolsUI, true);
    // The lights controller has to follow the change of view, so it is handed the vehicle's camera
    // here.
    if (LightsController* lights = LightsController::_instance.get())
        lights->mainCamera = VahicleCamera;
}

// The way back from EnterInCar, with the same two-second gap before the character's controls
// return. The Spling object and the door marker stay hidden.
void DAY1::ExitInCar()
{
    show(playercamera, true);
    show(carCamera, false);
    show(carcontrolsUI, false);
    invoke("ExitInCarLater", 2.0f);
}

void DAY1::ExitInCarLater()
{
    show(playerControlsUI, true);
}

void DAY1::StartCutScene(Cutscene cutscene)
{
    startRoutine(StoryDay::cutScene(carCamera, carcontrolsUI, cutscene.gameObject, cutscene.duration));
}

// The same cutscene as StartCutScene, for callers that have the object and its length in seconds
// instead of a Cutscene.
void DAY1::CutSenePlayMethod(GameObject* object, float seconds)
{
    startRoutine(StoryDay::cutScene(carCamera, carcontrolsUI, object, seconds));
}

// Puts a button into a lesson or takes it out. Switched on, it moves under the overlay panel, is
// activated and plays its highlight, and home is ignored. Switched off, it only moves back to
// home, or stays put if home is null; ending the highlight is left to the caller.
void DAY1::lesson(const Ref<LessonHighlight>& button, bool on, Transform* home)
{
    LessonHighlight* highlight = button.get();
    if (!highlight)
        return;
    Transform* parent = on ? tutorialPanelParent.get() : home;
    if (parent)
        highlight->transform()->setParent(parent, true);
    if (on) {
        highlight->gameObject()->setActive(true);
        highlight->setEnabled(true);
        highlight->Play("Play");
    }
}

void DAY1::FourWheelerTrrigerMethod()
{
    // Marks the lesson as running; endFourWheelLesson writes 1 to the same key.
    prefs().setInt(FourWheelLessonKey, 0);
    lesson(fourwhealerBtn, true, nullptr);
    showOverlay(true);
}

// Common end of the four-wheel lesson: marks it done, releases the vehicle, returns the button to
// the extras panel and hides the overlay. The flag chooses how the highlight ends, by playing its
// Stop state or by disabling the component.
void DAY1::endFourWheelLesson(bool stop)
{
    prefs().setInt(FourWheelLessonKey, 1);
    StoryDay::freeze(rbScript, false);
    lesson(fourwhealerBtn, false, carExtrasPanel.get());
    showOverlay(false);
    if (LessonHighlight* highlight = fourwhealerBtn.get()) {
        if (stop)
            highlight->Play("Stop");
        else
            highlight->setEnabled(false);
    }
}

void DAY1::TutoialFourWheelDriveMehod()
{
    endFourWheelLesson(false);
}

void DAY1::TutoialFourWinchMehod()
{
    endFourWheelLesson(true);
}

// First of four steps. The winch button is lit here, its click lights the attach button, that one
// lights the tow button, and TowBtnClick ends the lesson.
void DAY1::WinchTrrigerMethod()
{
    prefs().setInt(WinchLessonKey, 0);
    lesson(winchButton, true, nullptr);
    showOverlay(true);
}

void DAY1::WinchClick()
{
    // A stored 1 means the lesson is done, so the button's later presses leave the panels alone.
    // The next two steps open with the same test.
    if (prefs().getInt(WinchLessonKey, 0) != 0)
        return;
    lesson(winchButton, false, winchPanel.get());
    if (LessonHighlight* w = winchButton.get())
        w->setEnabled(false);
    lesson(attachButton, true, nullptr);
}

void DAY1::AttachButton()
{
    if (prefs().getInt(WinchLessonKey, 0) != 0)
        return;
    // Winch mode goes on before AttachWinch is called further down; keep that order when changing
    // this step.
    if (WinchManager* winch = WinchManager::Instance.get())
        winch->WinchMode = true;
    lesson(attachButton, false, winchPanel.get());
    // The overlay stays up from one step to the next; what changes is the button lying in it.
    lesson(towBtn, true, nullptr);
    if (WinchManager* winch = WinchManager::Instance.get())
        winch->AttachWinch();
    if (LessonHighlight* a = attachButton.get())
        a->setEnabled(false);
    Log::debug("Story: winch lesson: the winch is fastened, TOW is next");
}

void DAY1::TowBtnClick()
{
    if (prefs().getInt(WinchLessonKey, 0) != 0)
        return;
    StoryDay::freeze(rbScript, false);
    // Closes the lesson for all three buttons at once, since each of them tests this key first.
    prefs().setInt(WinchLessonKey, 1);
    if (LessonHighlight* t = towBtn.get())
        t->setEnabled(false);
    lesson(towBtn, false, winchPanel.get());
    showOverlay(false);
}

void DAY1::RiverWinchTerrainMethod()
{
    if (Intelligent2DArrow* arrow = _intelligent2DArrow.get())
        arrow->targetDestination = finalPoint;
    if (CustomVP::SurfaceManager* surfaces = _surfaceManager.get()) {
        // Texture i goes to surface kinds[i], so the third texture lands on surface 3 and surface
        // 2 keeps its own. Both lists are checked for length: with three surfaces and three
        // textures, surfaces 0 and 1 change and the third texture is skipped.
        const int kinds[] = {0, 1, 3};
        for (int i = 0; i < 3; ++i)
            if (kinds[i] < static_cast<int>(surfaces->surfaceMaterials.size()) &&
                i < static_cast<int>(riverEnvTexture.size()))
                surfaces->surfaceMaterials[static_cast<size_t>(kinds[i])].TerrainTexture =
                    riverEnvTexture[static_cast<size_t>(i)];
    }
    // Enabled last, when its destination already points to the final point.
    if (Intelligent2DArrow* arrow = _intelligent2DArrow.get())
        arrow->setEnabled(true);
    show(directionarrow, true);
}

void DAY1::SitInCar()
{
    show(PlayerMovingControls, true);
    StoryDay::freeze(rbScript, false);
}

void DAY1::DialogeMethodplay()
{
    startRoutine(doorRoutine());
}

// Clears the screen of controls and map for nine seconds, then gives the controls back and shows
// the door object.
Routine DAY1::doorRoutine()
{
    show(playerControlsUI, false);
    show(map_Image, false);
    co_await waitSeconds(9.0f);
    show(map_Image, false);
    show(playerControlsUI, true);
    show(door_anm, true);
}

void DAY1::ControlSpling()
{
    show(Spling, true);
}

void DAY1::IdlePlayAnimation()
{
    setBool(oldMan, "walking", true);
}

// Here 0 means walking and any other number stops it, the reverse of reading the argument as a yes
// or no.
void DAY1::IdlePlayAnimation(int i)
{
    setBool(oldMan, "walking", i == 0);
}

// Places the first transform on the second, position and rotation; if either is missing nothing
// moves.
void DAY1::PlayerTransform()
{
    Transform* from = playerTransform.get();
    const Transform* to = playerTransform1.get();
    if (from && to) {
        from->setPosition(to->position());
        from->setRotation(to->rotation());
    }
}

// One entry for three actions: 0 starts the boy talking, 1 stops him and 2 runs jackRoutine. Other
// numbers do nothing.
void DAY1::PlayAnimation(int i)
{
    if (i == 0)
        setBool(boyAnimator, "talking", true);
    else if (i == 1)
        setBool(boyAnimator, "talking", false);
    else if (i == 2)
        startRoutine(jackRoutine());
}

Routine DAY1::jackRoutine()
{
    StoryDay::freeze(rbScript, true);
    show(carcontrolsUI, false);
    co_await waitSeconds(1.5f);
    // Held a second time halfway, so a release by another step during the first 1.5 seconds does
    // not last. The collider for the dialogue comes on after three seconds in all.
    StoryDay::freeze(rbScript, true);
    co_await waitSeconds(1.5f);
    show(dialogeJackCollider, true);
}

void DAY1::say(const std::string& text)
{
    if (Text* t = messageAlertText.get())
        t->text = text;
}

void DAY1::girl(const char* state)
{
    playState(girleAnimator, state);
}

// The talk at the stuck jeep, about 13 seconds from the first camera to the release of the
// vehicle. The day can be destroyed during a wait while the routine lives on with the story
// script, so the reference is tested after each wait and before the next use; a new step needs the
// same test. The girl plays Talking for her own lines and StandIdle for the player's.
Routine DAY1::TalkWithProblemPeople(Ref<DAY1> day)
{
    if (!day)
        co_return;
    show(day->talkpeopleCamera, true);
    day->girl("StandIdle");
    playState(day->boyAnimator, "StandIdle");
    co_await waitSeconds(0.5f);
    if (!day)
        co_return;
    show(day->alertBox, true);
    day->say("Hello.");
    co_await waitSeconds(1.5f);
    if (!day)
        co_return;
    day->girl("Talking");
    day->say("Hi.");
    co_await waitSeconds(1.5f);
    if (!day)
        co_return;
    day->girl("StandIdle");
    day->say("How can i help you.");
    co_await waitSeconds(2.5f);
    if (!day)
        co_return;
    day->girl("Talking");
    day->say("Our jeep stuck in mud can you bring out our jeep into the mud");
    co_await waitSeconds(3.5f);
    if (!day)
        co_return;
    day->girl("StandIdle");
    day->say("ok i can do it");
    // The view leaves the people while the last answer is still on screen; the alert box follows
    // 1.5 seconds later.
    show(day->talkpeopleCamera, false);
    co_await waitSeconds(1.5f);
    if (!day)
        co_return;
    show(day->alertBox, false);
    show(day->jeepAttachPoint, true);
    show(day->jeepAttachPointCamera, true);
    co_await waitSeconds(2.0f);
    if (!day)
        co_return;
    // The hold from the TalkPeople zone ends here, after two seconds of showing the attach point,
    // and the stuck jeep's trailer control is enabled in the same step.
    StoryDay::freeze(day->rbScript, false);
    if (TrailerController* jeep = day->stuckJeep.get())
        jeep->setEnabled(true);
    show(day->jeepAttachPointCamera, false);
}

// The talk after the rescue, with the same test after each wait. It leaves the talk camera on and
// the vehicle held; both are undone by DeAttachTrailor.
Routine DAY1::TalkWithThanksPeople(Ref<DAY1> day)
{
    if (!day)
        co_return;
    show(day->alertBox, true);
    show(day->talkpeopleCamera, true);
    day->girl("StandIdle");
    playState(day->boyAnimator, "StandIdle");
    co_await waitSeconds(0.5f);
    if (!day)
        co_return;
    day->girl("Talking");
    day->say("Thanks.");
    co_await waitSeconds(2.0f);
    if (!day)
        co_return;
    day->girl("StandIdle");
    day->say("welcome");
    co_await waitSeconds(2.0f);
    if (!day)
        co_return;
    day->girl("Talking");
    day->say("Please Deattach the jeep");
    co_await waitSeconds(3.5f);
    if (!day)
        co_return;
    day->girl("StandIdle");
    day->say("sure");
    // The detach button starts to pulse about 8 seconds in, yet a press counts only when the flag
    // below is set 1.5 seconds later.
    if (CarUIControl* hud = CarUIControl::Instance.get())
        if (GameObject* detach = hud->detachTrailerButton.get())
            if (auto* pulse = detach->getComponent<LessonHighlight>())
                pulse->Play("Play");
    co_await waitSeconds(1.5f);
    if (!day)
        co_return;
    show(day->alertBox, false);
    // Opens the gate in DeAttachTrailor, which ignores calls until this point.
    day->deattach = true;
}

// Marks the jeep as attached and opens the way to the final checkpoint. The two gear flags are the
// reverse of those in AttachTutorialPanelsOn.
void DAY1::AttachTrailor()
{
    TrailorAttach = true;
    show(FinalCheckPoint, true);
    StoryDay::pressGear(GareBtn, carControllerScript.get(), true, false);
}

// Swaps the attach point and the gear zone object for the tutorial panel, and resets the attached
// flag until AttachTrailor sets it.
void DAY1::AttachTutorialPanelsOn()
{
    show(jeepAttachPoint, false);
    show(CarGare, false);
    show(TutorialPanel, true);
    TrailorAttach = false;
    StoryDay::pressGear(GareBtn, carControllerScript.get(), false, true);
}

void DAY1::PlayAttachTutorial()
{
    StoryDay::freeze(rbScript, false);
    show(TutorialPanel, false);
}

// The overlay is the same object the lesson buttons are moved under, so hiding it also hides a
// button still lying in it.
void DAY1::showOverlay(bool shown)
{
    if (Transform* overlay = tutorialPanelParent.get())
        overlay->gameObject()->setActive(shown);
}

void DAY1::DeAttachTrailor()
{
    // Detaching counts once the thanks talk has finished. The flag is cleared below, so a second
    // press changes nothing.
    if (!deattach)
        return;
    if (CustomVP::CarController1* car = carControllerScript.get())
        if (auto* body = car->gameObject()->getComponent<RigidBody>())
            body->setKinematic(false);
    deattach = false;
    show(talkpeopleCamera, false);
    show(caveHurdles, false);
    if (CarUIControl* hud = CarUIControl::Instance.get())
        if (GameObject* detach = hud->detachTrailerButton.get())
            if (auto* pulse = detach->getComponent<LessonHighlight>())
                pulse->Play("Stop");
}

// Ends the drive after the parking delay: the view goes to the character's camera, the guide
// points to the end point and the results panel opens. As in the talks, the day is tested after
// the wait.
Routine DAY1::Parkcar(Ref<DAY1> day)
{
    co_await waitSeconds(ParkDelay);
    if (!day)
        co_return;
    show(day->carCamera, false);
    if (GameObject* eye = day->playercamera.get()) {
        eye->setActive(true);
        // The camera component is enabled as well as its object, because an active object with a
        // disabled camera would draw nothing.
        if (auto* camera = eye->getComponent<Camera>())
            camera->setEnabled(true);
    }
    show(day->endPoint, true);
    show(day->destinationArrowPointer, true);
    // The guide is looked up on the character's camera, the one now in use; with no end point its
    // target is cleared.
    if (IntelligentDistanceCalculator* guide =
            day->playercamera ? day->playercamera->getComponent<IntelligentDistanceCalculator>() : nullptr)
        guide->target = day->endPoint ? day->endPoint->transform() : nullptr;
    show(day->completePanel, true);
}

void DAY1::SavePlayerPrefs()
{
    // One payment per finished drive, however often the results panel's button is pressed.
    if (paid_)
        return;
    // Set before any of the paying, and kept in this object, so a day loaded afresh starts unpaid.
    paid_ = true;
    Log::info("Story: day " + std::to_string(Day) + " finished, pays " + std::to_string(Reward) + " money");
    StoryProgress::finishDay(Day);
    StoryProgress::pay(Reward);
    StoryDay::showAdvert();
}

// The alert box opens in either case; the flag decides just whether its OK button is there.
void DAY1::DialogueCall(const std::string&, bool active)
{
    show(alertBox, true);
    show(dilogueBtnOk, active);
}

void DAY1::NaviagationRaffrancePass()
{
    if (IntelligentDistanceCalculator* guide = navigation_Rafarance.get()) {
        // The camera is handed over before the object is activated, so the guide does not wake
        // with an old one.
        guide->playerCamera = carCamera ? carCamera->transform() : nullptr;
        guide->gameObject()->setActive(true);
    }
}

void DAY1::Restart()
{
    // These two values are static and outlast the scene, so they are set before the load that
    // replaces it.
    GameConstant::missionBool = true;
    GameConstant::missionLevelNo = 0;
    SceneManager::load(SceneNames::SceneForRestart);
}

void DAY1::NextBtn()
{
    SceneManager::load(SceneNames::JungleBaked);
}

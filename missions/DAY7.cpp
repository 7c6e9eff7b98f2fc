/*
 * Moves the player through the temple part of the day as a chain of steps. Contacts with tagged
 * zones and calls bound in the scene start a step; the step swaps the visible objects, points the
 * guide at the next goal and books its follow-ups by name with invoke. The steps do not check that
 * the one before has run: the order rests on which buttons and checkpoints are shown at the time.
 * The chain ends in VictoryAnimFalse, where the day is paid.
 */
#include "missions/DAY7.h"

#include "missions/PlayerCharacterScript.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "scenes/VCarEnterExit.h"

#include <string>

using namespace engine;
using StoryDay::show;

// The names that invoke and the scene bindings look up. A delayed step is found by its string, so
// renaming one means changing it here and in the matching invoke call.
ENGINE_CALLABLE(DAY7, "PlayerOutFromVehicle", &DAY7::PlayerOutFromVehicle);
ENGINE_CALLABLE(DAY7, "SearchKey", &DAY7::SearchKey);
ENGINE_CALLABLE(DAY7, "OpenTheTresureBox", &DAY7::OpenTheTresureBox);
ENGINE_CALLABLE(DAY7, "PlayerTransform", &DAY7::PlayerTransform);
ENGINE_CALLABLE(DAY7, "PlayAnimation", &DAY7::PlayAnimation);
ENGINE_CALLABLE(DAY7, "SetVehiclePosition", &DAY7::SetVehiclePosition);
ENGINE_CALLABLE(DAY7, "ExitFromCar", &DAY7::ExitFromCar);
ENGINE_CALLABLE(DAY7, "OffCheckPoint", &DAY7::OffCheckPoint);
ENGINE_CALLABLE(DAY7, "FalsePickAnimation", &DAY7::FalsePickAnimation);
ENGINE_CALLABLE(DAY7, "KeyOnInHand", &DAY7::KeyOnInHand);
ENGINE_CALLABLE(DAY7, "VictoryFunction", &DAY7::VictoryFunction);
ENGINE_CALLABLE(DAY7, "PlayFollowUp", &DAY7::PlayFollowUp);
ENGINE_CALLABLE(DAY7, "HideParticles", &DAY7::HideParticles);
ENGINE_CALLABLE(DAY7, "VictoryAnimFalse", &DAY7::VictoryAnimFalse);
ENGINE_CALLABLE(DAY7, "SetPlayerPosition", &DAY7::SetPlayerPosition);

namespace {

// A missing figure, or one without an animator, is passed over, so a step still runs on when its
// animation cannot.
void setBool(const Ref<Figure>& figure, const char* name, bool value)
{
    if (Animator* a = figure ? figure->animator() : nullptr)
        a->setBool(name, value);
}

// The constant exists only to run this block during static initialization, before any scene is
// loaded. The handlers therefore look up DAY7::_instance at the moment of contact instead of
// holding on to a day.
const bool day7Zones = [] {
    PlayerStoryScript::Zones::onEnter("ExitCheckPoint", [](PlayerStoryScript&, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (DAY7* day = DAY7::_instance.get())
            day->ReachAtTemplePosition();
    });
    PlayerCharacterScript::Zones::onEnter("TresureCheckPoint", [](PlayerCharacterScript&, GameObject& zone) {
        zone.setActive(false);
        if (DAY7* day = DAY7::_instance.get()) {
            show(day->BoxOpenBtn, true);
            day->EnterInTresureCheckPoint();
        }
    });
    // This zone stays active, unlike the two above: the button follows the player in and out of it
    // until SearchKey hides it.
    PlayerCharacterScript::Zones::onEnter("CheckPointForKey", [](PlayerCharacterScript&, GameObject&) {
        if (DAY7* day = DAY7::_instance.get())
            show(day->SearchKeyBtn, true);
    });
    PlayerCharacterScript::Zones::onExit("CheckPointForKey", [](PlayerCharacterScript&, GameObject&) {
        if (DAY7* day = DAY7::_instance.get())
            show(day->SearchKeyBtn, false);
    });
    PlayerCharacterScript::Zones::onEnter("PickCheckPoint", [](PlayerCharacterScript&, GameObject&) {
        if (DAY7* day = DAY7::_instance.get())
            day->KeyPick();
    });
    return true;
}();

} // namespace

void DAY7::onCreate()
{
    // The first day created keeps the slot; onDestroy clears it only for its holder, so a second
    // copy going away does not unset the first.
    if (!_instance)
        _instance = this;
    SandDay::onCreate();
    ShineEffect = GameObject::findWithTag("ShineEffect");
    show(ShineEffect, false);
    // Splings is inherited, so this lookup comes after the base's onCreate and is the value that
    // stands.
    Splings = GameObject::findWithTag("TempleSpline");
    Spling1 = GameObject::findWithTag("Spling");
    Spling2 = GameObject::findWithTag("HomeSpling");
    show(Spling1, false);
    show(Spling2, false);
}

void DAY7::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    SandDay::onDestroy();
}

void DAY7::playClip(const Ref<AudioSource>& source, size_t clip)
{
    // The index is checked before the list is read, and an empty entry counts as no clip. Setting
    // the clip replaces the one the source held, which is why the victory sound has audioSource2
    // to itself while audioSource goes from clip 1 to clip 2.
    AudioSource* s = source.get();
    if (!s || clip >= audioClips.size() || !audioClips[clip])
        return;
    s->setClip(audioClips[clip]);
    s->play();
}

// --- the drive to the temple ------------------------------------------------------------------------------------

void DAY7::ReachAtTemplePosition()
{
    freezeVehicle(true);
    show(carcontrolsUI, false);
    show(target, false);
    show(ExitCar_Btn, true);
}

void DAY7::PlayerOutFromVehicle()
{
    // The move is booked behind the fade: with FadeOverlay's default timings the panel is dark
    // from 0.5 s to 1.5 s, and the car is moved at 1.0 s. ExitFromCar follows at 6 s, five seconds
    // after the move.
    show(ExitCar_Btn, false);
    fade();
    invoke("SetVehiclePosition", 1.0f);
    invoke("ExitFromCar", 6.0f);
}

void DAY7::SetVehiclePosition()
{
    // The character leaves the vehicle before the car is put at its mark. The freeze is repeated
    // last, so the car is held at the new place whatever the exit did to it.
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->ExitVehicle();
    if (GameObject* car = vehicle())
        place(car->transform(), PositionNearTemple.get());
    freezeVehicle(true);
    show(Splings, true);
}

void DAY7::ExitFromCar()
{
    show(playerControlsUI, true);
    show(Splings, true);
    guide(TempleKeyCheckPoint, true);
    FaidOut();
}

// --- the key ----------------------------------------------------------------------------------------------------

void DAY7::SearchKey()
{
    // Swaps the search spot for the key as the goal. The button is hidden here as well, without
    // waiting for the zone's exit handler.
    show(TransparentArea, true);
    show(SearchingKeyUi, true);
    show(TempleKeyCheckPoint, false);
    show(Splings, false);
    guide(KeyCheckPoint, true);
    show(SearchKeyBtn, false);
    invoke("OffCheckPoint", 3.0f);
}

void DAY7::OffCheckPoint()
{
    // Serves two timers, 3 s after the search starts and 5 s after the key popup appears; either
    // one closes whichever of the two panels is open.
    if (SearchingKeyUi && SearchingKeyUi->activeSelf())
        show(SearchingKeyUi, false);
    if (KeyFindPOPUP && KeyFindPOPUP->activeSelf())
        show(KeyFindPOPUP, false);
}

void DAY7::KeyPick()
{
    // The controls stay hidden for the 1.3 s of the pick-up. Both follow-ups fall due together:
    // one ends the animation and gives the controls back, the other puts the key in the hand and
    // moves the guide on.
    setBool(playerCharacter, "PickKey", true);
    show(PickKeyBtn, false);
    show(playerControlsUI, false);
    show(FinalCheckPoint, true);
    invoke("FalsePickAnimation", 1.3f);
    invoke("KeyOnInHand", 1.3f);
}

void DAY7::FalsePickAnimation()
{
    setBool(playerCharacter, "PickKey", false);
    show(KeyFindPOPUP, true);
    invoke("OffCheckPoint", 5.0f);
    show(playerControlsUI, true);
}

void DAY7::KeyOnInHand()
{
    show(KeysInHand, true);
    show(KeyCheckPoint, false);
    guide(FinalCheckPoint, true);
}

// --- the treasure box -------------------------------------------------------------------------------------------

void DAY7::EnterInTresureCheckPoint()
{
    // The box is reached: its marker would stand between the camera and the box.
    show(FinalCheckPoint, false);
    show(playerControlsUI, false);
    show(Splings, false);
    // Character and camera are put at their marks before the on-foot camera is switched off; from
    // here the view is the fixed one at the box.
    place(playerTransform.get(), playerCharacterPosInTemple.get());
    place(playerCamera.get(), CamPositionInTemple.get());
    if (onFootCamera)
        onFootCamera->setEnabled(false);
}

void DAY7::OpenTheTresureBox()
{
    // Starts the closing timeline, counted from this call: victory at 1.0 s, the follow-up sound
    // at 1.1 s, particles off at 5.2 s, and pay with the final panel at 5.5 s.
    show(BoxOpenBtn, false);
    show(TransparentArea, false);
    setBool(TresureBox, "OpenBox", true);
    show(ShineEffect, true);
    playClip(audioSource, 1);
    invoke("VictoryFunction", 1.0f);
}

void DAY7::VictoryFunction()
{
    show(CelebirateParticles, true);
    setBool(playerCharacter, "Victory", true);
    playClip(audioSource2, 0);
    invoke("PlayFollowUp", 0.1f);
    invoke("HideParticles", 4.2f);
    invoke("VictoryAnimFalse", 4.5f);
}

void DAY7::PlayFollowUp()
{
    playClip(audioSource, 2);
}

void DAY7::HideParticles()
{
    show(CelebirateParticles, false);
}

void DAY7::VictoryAnimFalse()
{
    setBool(playerCharacter, "Victory", false);
    // One payment per finished day; the progress keys move with the pay, so a game closed during the victory
    // scene neither keeps the day open without its money nor pays the first finish as a later one.
    if (payTheDay())
        StoryProgress::finishDay(Day);
    // The panel and the advert come whether or not payTheDay returned true; only the progress
    // depends on it.
    show(levelComplete, true);
    if (AudioSource* s = audioSource.get())
        s->stop();
    StoryDay::showAdvert();
}

// --- scene bindings ---------------------------------------------------------------------------------------------

void DAY7::PlayerTransform()
{
    show(playerControlsUI, false);
    show(Splings, false);
    if (onFootCamera)
        onFootCamera->setEnabled(false);
    invoke("SetPlayerPosition", 0.3f);
}

void DAY7::PlayAnimation(int index)
{
    // Only 0 starts the talking; every other index ends it.
    setBool(oldMan, "talking", index == 0);
}

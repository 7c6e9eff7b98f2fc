/*
 * Carries the player through alternating legs by car and on foot, from the house to the well and
 * back, as a chain of zones, fades and delayed steps. A zone starts a fade and queues two named
 * steps: the first rearranges the scene about a second in, the second clears the fade and points
 * to the next goal. The stop at the well differs, as the player holds a button there and onUpdate
 * watches the bucket until it is high enough. WaterPulling tells whether a pull is running, and
 * stopTime keeps the animation's place between presses.
 */
#include "missions/DAY6.h"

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
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "scenes/IKControler.h"
#include "scenes/VCarEnterExit.h"

#include <string>

using namespace engine;
using StoryDay::show;

ENGINE_CALLABLE(DAY6, "PressBtnDown", &DAY6::PressBtnDown);
ENGINE_CALLABLE(DAY6, "PressBtnUp", &DAY6::PressBtnUp);
ENGINE_CALLABLE(DAY6, "HouseDialogeStart", &DAY6::HouseDialogeStart);
ENGINE_CALLABLE(DAY6, "HouseDialogeEnd", &DAY6::HouseDialogeEnd);
ENGINE_CALLABLE(DAY6, "FinalHouseDialoge", &DAY6::FinalHouseDialoge);
ENGINE_CALLABLE(DAY6, "ShowResults", &DAY6::ShowResults);
ENGINE_CALLABLE(DAY6, "PlayAnimation", &DAY6::PlayAnimation);
// The cast picks the overload that takes an int, since the bare name would be ambiguous. The one
// without arguments is not registered.
ENGINE_CALLABLE(DAY6, "IdlePlayAnimation", static_cast<void (DAY6::*)(int)>(&DAY6::IdlePlayAnimation));
ENGINE_CALLABLE(DAY6, "SetCarPosition", &DAY6::SetCarPosition);
ENGINE_CALLABLE(DAY6, "OffFaidOut", &DAY6::OffFaidOut);
ENGINE_CALLABLE(DAY6, "SetPlayerPosition", &DAY6::SetPlayerPosition);
ENGINE_CALLABLE(DAY6, "SetWatePootPosition", &DAY6::SetWatePootPosition);
ENGINE_CALLABLE(DAY6, "OffFaidOutWhenPullDone", &DAY6::OffFaidOutWhenPullDone);
ENGINE_CALLABLE(DAY6, "SitBackInVehical", &DAY6::SitBackInVehical);
ENGINE_CALLABLE(DAY6, "OffFaidOutWhenSitDone", &DAY6::OffFaidOutWhenSitDone);
ENGINE_CALLABLE(DAY6, "ExitBackfromVehical", &DAY6::ExitBackfromVehical);
ENGINE_CALLABLE(DAY6, "OffFaidOutWhenleaveCar", &DAY6::OffFaidOutWhenleaveCar);
ENGINE_CALLABLE(DAY6, "HideGuidingText", &DAY6::HideGuidingText);

namespace {

// Gives null for an unset figure, so callers test the result before using it.
Animator* animatorOf(const Ref<Figure>& figure)
{
    return figure ? figure->animator() : nullptr;
}

void enableMarker(const Ref<GameObject>& marker)
{
    show(marker, true);
}

const bool day6Zones = [] {
    PlayerStoryScript::Zones::onEnter("WallNearPoint", [](PlayerStoryScript&, GameObject& zone) {
        // The zone is hidden before the day is looked up, so it goes away even when no DAY6
        // exists.
        PlayerStoryScript::hideZone(zone);
        if (DAY6* day = DAY6::_instance.get())
            day->ReachAtWellNearPosition();
    });
    PlayerStoryScript::Zones::onEnter("BackHomePoint", [](PlayerStoryScript&, GameObject& zone) {
        PlayerStoryScript::hideZone(zone);
        if (DAY6* day = DAY6::_instance.get())
            day->BackToHome();
    });
    PlayerCharacterScript::Zones::onEnter("PullWaterFromWall", [](PlayerCharacterScript&, GameObject& zone) {
        zone.setActive(false);
        if (DAY6* day = DAY6::_instance.get())
            day->PlayerTransform();
    });
    PlayerCharacterScript::Zones::onEnter("SitBackInCar", [](PlayerCharacterScript&, GameObject& zone) {
        zone.setActive(false);
        if (DAY6* day = DAY6::_instance.get())
            day->BackToVehical();
    });
    return true;
}();

} // namespace

void DAY6::onCreate()
{
    if (!_instance)
        _instance = this;
    SandDay::onCreate();
    Splings = GameObject::findWithTag("Spling");
    Spling2 = GameObject::findWithTag("HomeSpling");
    Splings1 = GameObject::findWithTag("TempleSpline");
    show(Splings1, false);
    show(Spling2, false);
    // If no object carries this tag, playerTransform1 keeps the value it had.
    if (GameObject* spot = GameObject::findWithTag("WallPosition"))
        playerTransform1 = spot->transform();
}

void DAY6::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    SandDay::onDestroy();
}

// Null when no character is set or when it has no rigid body.
RigidBody* DAY6::characterBody() const
{
    Transform* character = playerTransform.get();
    return character ? character->gameObject()->getComponent<RigidBody>() : nullptr;
}

// --- the drive to the well --------------------------------------------------------------------------------------

void DAY6::HouseDialogeStart()
{
    freezeVehicle(true);
}

void DAY6::HouseDialogeEnd()
{
    freezeVehicle(false);
    enableMarker(Welltarget);
    // The flag given to guide is false for the legs driven in the vehicle and true for those on
    // foot.
    guide(Welltarget, false);
    show(GuidingPlayerText, true);
    invoke("HideGuidingText", 4.0f);
}

void DAY6::HideGuidingText()
{
    show(GuidingPlayerText, false);
}

void DAY6::ReachAtWellNearPosition()
{
    freezeVehicle(true);
    show(carcontrolsUI, false);
    fade();
    // Both delays count from this call: the car is placed and left at 1 second, and the controls
    // for walking follow at 4.6.
    invoke("SetCarPosition", 1.0f);
    invoke("OffFaidOut", 4.6f);
}

void DAY6::SetCarPosition()
{
    // The car is put in place before the character gets out, so the exit happens at the well.
    if (GameObject* car = vehicle())
        place(car->transform(), WELLNearPosition.get());
    show(Welltarget, false);
    enableMarker(Welltarget1);
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->ExitVehicle();
    show(Splings, true);
}

void DAY6::OffFaidOut()
{
    show(playerControlsUI, true);
    FaidOut();
    guide(Welltarget1, true);
    show(enterCar_Btn, false);
}

// --- at the well ------------------------------------------------------------------------------------------------

void DAY6::PlayerTransform()
{
    // The on-foot camera is switched off before playerCamera is put at its fixed view, and stays
    // off until SetWatePootPosition. The character itself is moved 0.3 seconds later.
    if (onFootCamera)
        onFootCamera->setEnabled(false);
    place(playerCamera.get(), playerCamera1.get());
    show(PullBtn, true);
    show(playerControlsUI, false);
    show(Splings, false);
    show(Welltarget1, false);
    invoke("SetPlayerPosition", 0.3f);
}

void DAY6::SetPlayerPosition()
{
    place(playerTransform.get(), playerTransform1.get());
}

void DAY6::setPulling(bool pulling)
{
    if (Animator* a = animatorOf(playerCharacter))
        a->setBool("Pulling", pulling);
    if (Animator* a = animatorOf(WallHandel))
        a->setBool("Rotating", pulling);
}

void DAY6::PressBtnDown()
{
    if (IKControler* reach = IKControler::_instance.get())
        reach->ikActive = true;
    setPulling(true);
    WaterPulling = true;
    for (const auto& [figure, state] : {std::pair{WallHandel, "Rotating"}, std::pair{playerCharacter, "Pulling"}})
        if (Animator* a = animatorOf(figure)) {
            // Both figures start from the same saved point, where 0.4 means 40 percent of the way
            // through the animation. On the first press stopTime is 0. Speed 1 undoes the pause
            // made by PressBtnUp.
            a->setSpeed(1.0f);
            a->play(state, 0, stopTime);
        }
    // Letting go of the button does not undo this; the body is held until OffFaidOutWhenPullDone.
    StoryDay::freeze(characterBody(), true);
    // The button stops drawing attention once it is held.
    if (GameObject* button = PullBtn.get())
        if (auto* pulse = button->getComponent<LessonHighlight>())
            pulse->setEnabled(false);
}

void DAY6::PressBtnUp()
{
    // Once onUpdate has ended the pull, a late release must do nothing: it could set the
    // character's speed to 0 after SetWatePootPosition has put it back to 1.
    if (!WaterPulling)
        return;
    WaterPulling = false;
    if (Animator* a = animatorOf(playerCharacter))
        stopTime = a->normalisedTime(0);
    // Speed 0 pauses the figures in mid-movement, while their "Rotating" and "Pulling" flags stay
    // set.
    for (const Ref<Figure>& figure : {WallHandel, playerCharacter})
        if (Animator* a = animatorOf(figure))
            a->setSpeed(0.0f);
}

void DAY6::onUpdate()
{
    if (!WaterPulling)
        return;
    // An unset bucket counts as height 0, below the default threshold of 1.0. With that threshold,
    // 0.98 keeps the pull going and exactly 1.0 ends it.
    const float height = WaterPoot ? WaterPoot->position().y : 0.0f;
    Log::debug("VAlUE OF Y POSITION " + std::to_string(height));
    if (height < distanceThreshold)
        return;
    show(PullBtn, false);
    // Cleared so that the next update returns early; otherwise the fade and its steps would be
    // queued again on every update.
    WaterPulling = false;
    PullWaterDone();
    if (Animator* a = animatorOf(WallHandel)) {
        stopTime = a->normalisedTime(0);
        a->setSpeed(0.0f);
    }
}

void DAY6::PullWaterDone()
{
    fade();
    invoke("SetWatePootPosition", 1.0f);
    invoke("OffFaidOutWhenPullDone", 3.0f);
}

void DAY6::SetWatePootPosition()
{
    if (IKControler* reach = IKControler::_instance.get())
        reach->ikActive = false;
    // The character keeps pulling until this step, because onUpdate stops only the handle.
    if (Animator* a = animatorOf(playerCharacter)) {
        a->setBool("Pulling", false);
        a->setSpeed(1.0f);
    }
    if (onFootCamera)
        onFootCamera->setEnabled(true);
    if (WaterPoot)
        WaterPoot->gameObject()->setActive(false);
    show(HandWaterPoot, true);
    enableMarker(BackToVehicalCheckPoint);
}

void DAY6::OffFaidOutWhenPullDone()
{
    StoryDay::freeze(characterBody(), false);
    show(playerControlsUI, true);
    FaidOut();
    guide(BackToVehicalCheckPoint, true);
}

// --- back to the vehicle and home -------------------------------------------------------------------------------

void DAY6::BackToVehical()
{
    show(playerControlsUI, false);
    show(BackToVehicalCheckPoint, false);
    fade();
    invoke("SitBackInVehical", 1.0f);
    invoke("OffFaidOutWhenSitDone", 5.0f);
}

void DAY6::SitBackInVehical()
{
    if (GameObject* car = vehicle())
        place(car->transform(), BackWELLNearPosition.get());
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->EnterCar();
    // The bucket in hand is put away for the drive and comes back in ExitBackfromVehical.
    show(HandWaterPoot, false);
}

void DAY6::OffFaidOutWhenSitDone()
{
    // Releases the freeze made on arrival at the well, four seconds after the character was
    // seated.
    freezeVehicle(false);
    show(carcontrolsUI, true);
    FaidOut();
    enableMarker(HouseCheckPoint2);
    guide(HouseCheckPoint2, false);
}

void DAY6::BackToHome()
{
    freezeVehicle(true);
    show(carcontrolsUI, false);
    show(HouseCheckPoint2, false);
    fade();
    // The character gets out 1 second into the fade, but the walking controls and the final talk
    // wait until 5.
    invoke("ExitBackfromVehical", 1.0f);
    invoke("OffFaidOutWhenleaveCar", 5.0f);
}

void DAY6::ExitBackfromVehical()
{
    if (VCarEnterExit* character = VCarEnterExit::_instance.get())
        character->ExitVehicle();
    show(HandWaterPoot, true);
    enableMarker(HouseCheckPoint3);
    show(Spling2, true);
}

void DAY6::OffFaidOutWhenleaveCar()
{
    FaidOut();
    guide(HouseCheckPoint3, true);
    show(playerControlsUI, true);
    show(FinalDialioge, true);
}

// --- the final talk ---------------------------------------------------------------------------------------------

void DAY6::FinalHouseDialoge()
{
    // The scene is set before the payment check, so a repeated call places the character and
    // camera again but skips finishDay and the advert.
    place(playerTransform.get(), playerCharacterFinalTalk.get());
    if (onFootCamera)
        onFootCamera->setEnabled(false);
    show(Spling2, false);
    show(HouseCheckPoint3, false);
    place(playerCamera.get(), playerCamera2.get());
    // One payment per finished day, however often the talk's event is raised.
    if (!payTheDay())
        return;
    StoryProgress::finishDay(Day);
    StoryDay::showAdvert();
}

void DAY6::ShowResults()
{
    show(playerControlsUI, false);
    show(levelComplete, true);
}

// --- the talks' animations --------------------------------------------------------------------------------------

void DAY6::PlayAnimation(int index)
{
    switch (index) {
    case 0:
        if (Animator* a = animatorOf(oldMan))
            a->setBool("talking", true);
        break;
    case 1:
        if (Animator* a = animatorOf(oldMan))
            a->setBool("talking", false);
        break;
    case 2:
        startRoutine(jackRoutine());
        break;
    default:
        break;
    }
}

Routine DAY6::jackRoutine()
{
    show(carcontrolsUI, false);
    // The waits run one after the other, so the collider appears 3 seconds after the controls are
    // hidden.
    co_await waitSeconds(1.5f);
    co_await waitSeconds(1.5f);
    show(dialogeJackCollider, true);
}

void DAY6::IdlePlayAnimation()
{
    if (Animator* a = animatorOf(oldMan))
        a->setBool("walking", true);
}

void DAY6::IdlePlayAnimation(int index)
{
    // Index 0 starts the walk and any other number stops it, whereas PlayAnimation ignores numbers
    // outside 0 to 2.
    if (Animator* a = animatorOf(oldMan))
        a->setBool("walking", index == 0);
}

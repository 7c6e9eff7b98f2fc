/*
 * Takes a towing job through its first talk, the stop at the stuck point and the delivery, by
 * showing and hiding scene objects on timers. Zones look up DAY5::_instance when entered and pass
 * on the story component that entered them. The stuck point and the delivery queue their steps by
 * name on that component, whose methods at the end of the file call back into the day. Between
 * these chains the day shows a dialogue object and goes on when a bound method such as OpenCarDoor
 * or EndMission5 is called.
 */
#include "missions/DAY5.h"

#include "missions/FadeOverlay.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/anim/Figure.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "scenes/CameraController.h"
#include "scenes/IntelligentDistanceCalculator.h"
#include "scenes/VCarControl.h"

using namespace engine;
using StoryDay::setBool;
using StoryDay::show;

// Delayed steps and scene bindings reach the methods by these strings, so a renamed entry needs
// the same change in its invoke calls, such as "LowerTheHitch" below.
ENGINE_CALLABLE(DAY5, "InitialDialogeEnd", &DAY5::InitialDialogeEnd);
ENGINE_CALLABLE(DAY5, "PlayAnimation", &DAY5::PlayAnimation);
ENGINE_CALLABLE(DAY5, "PlayAnimationfather", &DAY5::PlayAnimationfather);
ENGINE_CALLABLE(DAY5, "OpenCarDoor", &DAY5::OpenCarDoor);
ENGINE_CALLABLE(DAY5, "AttackAnimaltruck", &DAY5::AttackAnimaltruck);
ENGINE_CALLABLE(DAY5, "SetEndPointDis", &DAY5::SetEndPointDis);
ENGINE_CALLABLE(DAY5, "EndMission5", &DAY5::EndMission5);
ENGINE_CALLABLE(DAY5, "DialogeAtStuckPoint", &DAY5::DialogeAtStuckPoint);
ENGINE_CALLABLE(DAY5, "EnableFirstDialoge", &DAY5::EnableFirstDialoge);
ENGINE_CALLABLE(DAY5, "LowerTheHitch", &DAY5::LowerTheHitch);
ENGINE_CALLABLE(PlayerStoryScript, "CharacterOutCar", &PlayerStoryScript::CharacterOutCar);
ENGINE_CALLABLE(PlayerStoryScript, "OFFFaidOutPanel", &PlayerStoryScript::OFFFaidOutPanel);
ENGINE_CALLABLE(PlayerStoryScript, "CharacterOutFromCar1", &PlayerStoryScript::CharacterOutFromCar1);
ENGINE_CALLABLE(PlayerStoryScript, "OnDialoge1", &PlayerStoryScript::OnDialoge1);
ENGINE_CALLABLE(PlayerStoryScript, "OffEndCamera", &PlayerStoryScript::OffEndCamera);
ENGINE_CALLABLE(PlayerStoryScript, "OnEndDialoge", &PlayerStoryScript::OnEndDialoge);

namespace {

constexpr const char* Talking = "TalkingMan";
constexpr const char* DoorOpen = "DoorOpenCar";

// Initialising this constant is what registers the zones. The day is looked up on entry, because
// no DAY5 need exist at this point.
const bool day5Zones = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter("StuckPoint", [](PlayerStoryScript& story, GameObject& zone) {
        if (DAY5* day = DAY5::_instance.get())
            day->StuckPoint(story, zone);
    });
    // The zone stays; the delivery itself acts once.
    Zones::onEnter("day5end", [](PlayerStoryScript& story, GameObject&) {
        if (DAY5* day = DAY5::_instance.get())
            day->Delivery(story);
    });
    Zones::onEnter("respawn2", [](PlayerStoryScript&, GameObject& zone) {
        if (DAY5* day = DAY5::_instance.get())
            StoryDay::place(day->spawnPoint.get(), zone.transform());
        PlayerStoryScript::hideZone(zone);
    });
    return true;
}();

// The passenger door swings open, or shut again.
void setDoor(VCarControl* car, bool open)
{
    if (!car)
        return;
    // Opening and closing are separate flags, so both are written; setting one alone would leave
    // the earlier request standing beside it.
    setBool(car->RightDoorAnimator, VCarControl::OpenDoor, open);
    setBool(car->RightDoorAnimator, VCarControl::CloseDoor, !open);
}

void showFigure(const Ref<Figure>& figure, bool shown)
{
    if (Figure* f = figure.get())
        f->gameObject()->setActive(shown);
}

} // namespace

void DAY5::onCreate()
{
    if (!_instance)
        _instance = this;
    StoryDayScript::onCreate();
    show(carcontrolsUI, false);
}

void DAY5::onDestroy()
{
    // Only the registered day clears the slot, so destroying a duplicate does not cut the zones
    // off from the first one.
    if (_instance.get() == this)
        _instance = nullptr;
    StoryDayScript::onDestroy();
}

void DAY5::dayStarts()
{
    invoke("EnableFirstDialoge", FirstDialogueDelay);
}

void DAY5::EnableFirstDialoge()
{
    show(StartDialoge, true);
}

void DAY5::InitialDialogeEnd()
{
    show(carcontrolsUI, true);
    if (IntelligentDistanceCalculator* guide = navigation_Rafarance.get())
        guide->gameObject()->setActive(true);
    show(navigationCanvas, true);
    show(trailerCheckpointMarker, true);
}

void DAY5::PlayAnimation(int i)
{
    if (i == 0 || i == 1)
        setBool(boyAnimator, Talking, i == 0);
}

void DAY5::PlayAnimationfather(int i)
{
    if (i == 0 || i == 1)
        setBool(Father, Talking, i == 0);
}

void DAY5::AttackAnimaltruck()
{
    if (GameObject* eye = carCamera.get())
        if (CameraController* camera = eye->getComponent<CameraController>())
            camera->cameraMode = CameraController::CameraMode::Free;
    invoke("LowerTheHitch", HitchSettles);
}

void DAY5::LowerTheHitch()
{
    if (ConfigurableJoint* hitch = Trailer1 ? Trailer1->getComponent<ConfigurableJoint>() : nullptr) {
        // Only the height changes: x and z are read back and written as they were.
        Vector3 anchor = hitch->connectedAnchor();
        anchor.y = HitchHeight;
        hitch->setConnectedAnchor(anchor);
    }
}

void DAY5::SetEndPointDis()
{
    show(trailerCheckpointMarker, false);
    // From here the field and EndPoint name the same object, so the old marker has to be hidden
    // before the field is overwritten. Delivery hides the new one through EndPoint.
    trailerCheckpointMarker = EndPoint;
    show(trailerCheckpointMarker, true);
}

// Holds or releases car and trailer together, as a free one could drag on the other through the
// hitch. StuckPoint passes true and backIntoTheCar false.
void DAY5::freezeTheTow(bool frozen)
{
    StoryDay::freeze(vehicleBody(), frozen);
    StoryDay::freeze(TrailerRb, frozen);
    if (GameObject* truck = Trailer1.get())
        if (RigidBody* body = truck->getComponent<RigidBody>())
            body->setKinematic(frozen);
}

void DAY5::StuckPoint(PlayerStoryScript& story, GameObject& zone)
{
    show(carcontrolsUI, false);
    freezeTheTow(true);
    showFigure(boyAnimator, false);
    PlayerStoryScript::hideZone(zone);
    // This is the story component's method, not the day's own AttackAnimaltruck: it leads to
    // FadeAtStuckPoint and does not lower the hitch.
    story.AttackAnimaltruck();
}

void DAY5::FadeAtStuckPoint(PlayerStoryScript& story)
{
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    story.invoke("CharacterOutCar", FatherOutAt);
    story.invoke("OFFFaidOutPanel", StuckTalkAt);
}

void DAY5::CharacterOutCar()
{
    if (GameObject* eye = carCamera.get())
        if (CameraController* camera = eye->getComponent<CameraController>())
            camera->cameraMode = CameraController::CameraMode::Free;
    VCarControl* car = vehicleAnchors();
    // The father is moved to the door before he is shown, so he is not seen at his old place.
    if (Father && car) {
        StoryDay::place(Father->transform(), car->RightDoorPoint.get());
        showFigure(Father, true);
    }
}

void DAY5::OFFFaidOutPanel()
{
    show(FaidandFaidOutPanel, false);
    show(StuckPointDialoge, true);
}

void DAY5::OpenCarDoor()
{
    setBool(Father, Talking, false);
    setBool(Father, DoorOpen, true);
    setDoor(vehicleAnchors(), true);
    show(FaidandFaidOutPanel1, true);
    show(StuckPointDialoge, false);
    startRoutine(backIntoTheCar());
}

// The waits add up: the fade starts 0.5 seconds after the door opens, and at 2.5 the father is
// hidden and the car and controls are given back.
Routine DAY5::backIntoTheCar()
{
    co_await waitSeconds(DoorFadeAt);
    StoryDay::fadeThrough(FaidandFaidOutPanel1);
    co_await waitSeconds(BackInSeconds);
    setBool(Father, DoorOpen, false);
    setDoor(vehicleAnchors(), false);
    show(FaidandFaidOutPanel1, false);
    showFigure(Father, false);
    show(carcontrolsUI, true);
    freezeTheTow(false);
    show(StuckPointDialoge2, true);
}

void DAY5::Delivery(PlayerStoryScript& story)
{
    if (delivered_)
        return;
    // Set before the steps are queued, since a second entry into the zone would otherwise queue
    // the whole ending again.
    delivered_ = true;
    setDoor(vehicleAnchors(), true);
    show(carcontrolsUI, false);
    StoryDay::freeze(vehicleBody(), true);
    show(EndPoint, false);
    StoryDay::fadeThrough(FaidandFaidOutPanel1);
    showFigure(Father, true);
    if (Figure* boy = boyAnimator.get())
        boy->setEnabled(false);
    // The delays all count from the delivery: the scene is swapped at 1 second, the panel goes at
    // 4, a second fade starts at 6 and the last talk opens at 7.
    story.invoke("CharacterOutFromCar1", DeliveredAt);
    story.invoke("OnDialoge1", EndingClearAt);
    story.invoke("OffEndCamera", EndingFadeAt);
    story.invoke("OnEndDialoge", LastTalkAt);
}

void DAY5::CharacterOutFromCar1()
{
    show(carCamera, false);
    show(Trailer1, false);
    show(Trailer2, true);
    show(Animals, true);
    show(EndingCamera, true);
    VCarControl* car = vehicleAnchors();
    // The car is moved first, so that an exit point attached to it is read at its new place when
    // the father is set down.
    if (GameObject* v = vehicle())
        StoryDay::place(v->transform(), AnimaltruckEndpoint.get());
    if (Father && car)
        StoryDay::place(Father->transform(), car->CharcterOutPoint.get());
    setDoor(car, false);
}

void DAY5::OnDialoge1()
{
    show(FaidandFaidOutPanel1, false);
}

void DAY5::OffEndCamera()
{
    // This only starts the second fade; OnEndDialoge switches the ending camera off one second
    // later.
    StoryDay::fadeThrough(FaidandFaidOutPanel1);
}

void DAY5::OnEndDialoge()
{
    show(EndingCamera, false);
    show(EndingCamera2, true);
    show(FaidandFaidOutPanel1, false);
    show(EndDialogeObj, true);
}

void DAY5::EndMission5()
{
    setBool(boyAnimator, Talking, false);
    payTheDay();
    show(levelComplete, true);
    show(EndPoint, false);
    StoryProgress::finishDay(Day);
    StoryDay::showAdvert();
}

// The forwarders from here on bring the story component's steps back to the day. If the day is
// destroyed before a step falls due, the lookup gives null and the step does nothing.
void PlayerStoryScript::AttackAnimaltruck()
{
    if (DAY5* day = DAY5::_instance.get())
        day->FadeAtStuckPoint(*this);
}

void PlayerStoryScript::CharacterOutCar()
{
    if (DAY5* day = DAY5::_instance.get())
        day->CharacterOutCar();
}

void PlayerStoryScript::OFFFaidOutPanel()
{
    if (DAY5* day = DAY5::_instance.get())
        day->OFFFaidOutPanel();
}

void PlayerStoryScript::CharacterOutFromCar1()
{
    if (DAY5* day = DAY5::_instance.get())
        day->CharacterOutFromCar1();
}

void PlayerStoryScript::OnDialoge1()
{
    if (DAY5* day = DAY5::_instance.get())
        day->OnDialoge1();
}

void PlayerStoryScript::OffEndCamera()
{
    if (DAY5* day = DAY5::_instance.get())
        day->OffEndCamera();
}

void PlayerStoryScript::OnEndDialoge()
{
    if (DAY5* day = DAY5::_instance.get())
        day->OnEndDialoge();
}

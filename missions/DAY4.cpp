/*
 * Moves a passenger through a fixed sequence governed by flags. endDialoge makes onUpdate walk the
 * passenger to the greeting; afterGreeting swaps it for CharacterSit, which walks the waypoints to
 * the car door. seat() then exchanges the walking figure for the seated one and sets aboard_,
 * without which DropOff does nothing. DropOff reverses the exchange and uses delayed calls on
 * PlayerStoryScript to place the passenger and start the closing talk, after which EndMission4
 * pays.
 */
#include "missions/DAY4.h"

#include "missions/FadeOverlay.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/anim/Figure.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "scenes/VCarControl.h"

#include <cmath>

using namespace engine;
using StoryDay::setBool;
using StoryDay::show;

ENGINE_CALLABLE(DAY4, "EndInitialDialoge", &DAY4::EndInitialDialoge);
ENGINE_CALLABLE(DAY4, "PlayAnimation", &DAY4::PlayAnimation);
ENGINE_CALLABLE(DAY4, "EndMission4", &DAY4::EndMission4);
ENGINE_CALLABLE(DAY4, "PlayerMovingBool", &DAY4::PlayerMovingBool);
ENGINE_CALLABLE(PlayerStoryScript, "CharacterOutFromCar", &PlayerStoryScript::CharacterOutFromCar);
ENGINE_CALLABLE(PlayerStoryScript, "OnDialoge", &PlayerStoryScript::OnDialoge);

namespace {

constexpr const char* Walking = "walking";
constexpr const char* Talking = "TalkingMan";
constexpr const char* DoorOpen = "DoorOpenCar";

const bool day4Zones = [] {
    // The zone stays: the drop-off itself acts once, and only with the passenger aboard.
    PlayerStoryScript::Zones::onEnter("day4end", [](PlayerStoryScript& story, GameObject&) {
        if (DAY4* day = DAY4::_instance.get())
            day->DropOff(story);
    });
    return true;
}();

// The passenger door swings open, or shut again.
void setDoor(VCarControl* car, bool open)
{
    if (!car)
        return;
    // The two animator flags are written as opposites, so an open request also withdraws an
    // earlier close, and the other way round.
    setBool(car->RightDoorAnimator, VCarControl::OpenDoor, open);
    setBool(car->RightDoorAnimator, VCarControl::CloseDoor, !open);
}

} // namespace

void DAY4::onCreate()
{
    if (!_instance)
        _instance = this;
    StoryDayScript::onCreate();
    StoredSettings::current().setInt(WinchLessonKey, 1);
    show(VahecalsControls, false);
}

void DAY4::onStart()
{
    StoryDayScript::onStart();
    invoke("PlayerMovingBool", WalkUpDelay);
}

void DAY4::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    StoryDayScript::onDestroy();
}

void DAY4::PlayerMovingBool()
{
    // Despite its name, this flag starts the walk to the greeting; afterGreeting clears it.
    endDialoge = true;
}

void DAY4::onUpdate()
{
    if (endDialoge)
        walkToGreeting();
    if (CharacterSit)
        walkToDoor();
}

// Called on each update while endDialoge is set, also after arrival: the passenger then stands
// still with the dialogue object shown until afterGreeting ends this phase.
void DAY4::walkToGreeting()
{
    Figure* passenger = Character.get();
    Transform* greeting = TargetPoint.get();
    if (!passenger || !greeting)
        return;
    setBool(Character, Walking, true);
    Transform* body = passenger->transform();
    const Vector3 toPoint = greeting->position() - body->position();
    if (toPoint.magnitude() > GreetingReach) {
        // Scaling by the frame time keeps the walking speed the same at any frame rate.
        body->setPosition(body->position() + toPoint.normalized() * WalkSpeed * Time::frameTime());
        return;
    }
    show(StartDialogeObj, true);
    setBool(Character, Walking, false);
}

void DAY4::walkToDoor()
{
    Figure* passenger = Character.get();
    if (!passenger || points.empty())
        return;
    // Brings the index into the list's range before it is used: with 4 points, an index of 5
    // becomes 1. The empty list was ruled out above, as the remainder by zero is undefined.
    currentPointIndex %= static_cast<int>(points.size());
    Transform* waypoint = points[static_cast<size_t>(currentPointIndex)].get();
    if (!waypoint)
        return;
    setBool(Character, Walking, true);
    Transform* body = passenger->transform();
    Vector3 flat = waypoint->position() - body->position();
    // Dropping the height makes the passenger turn only about the vertical axis instead of tilting
    // towards a higher or lower waypoint.
    flat.y = 0.0f;
    // Directly above or below the waypoint there is no direction left to face, so the old rotation
    // stays.
    if (flat.magnitude() > 1e-4f)
        body->setRotation(Quaternion::slerp(body->rotation(), Quaternion::lookRotation(flat, Vector3::up()),
                                            TurnRate * Time::frameTime()));
    // moveTowards stops at the target, so a long frame cannot carry the passenger past the
    // waypoint. Unlike the turn, this step includes height.
    body->setPosition(Vector3::moveTowards(body->position(), waypoint->position(), WalkSpeed * Time::frameTime()));
    if (Vector3::distance(body->position(), waypoint->position()) >= WaypointReach)
        return;
    // The walk ends only at this index; other waypoints just advance it. The passenger is set
    // exactly onto the waypoint, since arrival counts from WaypointReach away, and clearing
    // CharacterSit keeps onUpdate from walking on.
    if (currentPointIndex == DoorPoint) {
        setBool(Character, DoorOpen, true);
        StoryDay::place(body, waypoint);
        setBool(Character, Walking, false);
        openCarDoor();
        CharacterSit = false;
        show(target, true);
        return;
    }
    currentPointIndex = (currentPointIndex + 1) % static_cast<int>(points.size());
}

// Door and fade start together; the exchange of figures waits in seat(), which runs on its own
// after this returns.
void DAY4::openCarDoor()
{
    setDoor(vehicleAnchors(), true);
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    startRoutine(seat());
    show(StartDialogeObj, false);
}

Routine DAY4::seat()
{
    co_await waitSeconds(SeatingSeconds);
    VCarControl* car = vehicleAnchors();
    if (car)
        show(car->Pessanger, true);
    // From here on DropOff will act. Reaching the goal zone earlier has no effect, and since that
    // zone stays, it can be entered again later.
    aboard_ = true;
    Log::info("Story: the passenger is aboard");
    setBool(Character, DoorOpen, false);
    setDoor(car, false);
    show(FaidandFaidOutPanel, false);
    // Hidden only after the seated figure is shown and the animator flag reset, so the flag is
    // already clear when DropOff activates the figure again.
    if (Character)
        Character->gameObject()->setActive(false);
    show(VahecalsControls, true);
}

void DAY4::EndInitialDialoge()
{
    startRoutine(afterGreeting());
}

Routine DAY4::afterGreeting()
{
    co_await waitSeconds(AfterGreeting);
    setBool(Character, Talking, false);
    // Both flags change in the same step, so onUpdate passes from one walk to the other without
    // running both.
    endDialoge = false;
    CharacterSit = true;
}

void DAY4::PlayAnimation(int i)
{
    // 0 starts the talking animation and 1 stops it; other values are ignored.
    if (i == 0 || i == 1)
        setBool(Character, Talking, i == 0);
}

void DAY4::DropOff(PlayerStoryScript& story)
{
    if (!aboard_ || droppedOff_)
        return;
    droppedOff_ = true;
    aboard_ = false;
    VCarControl* car = vehicleAnchors();
    setDoor(car, true);
    show(VahecalsControls, false);
    StoryDay::freeze(vehicleBody(), true);
    show(EndPoint, false);
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    // The figure reappears where it was left at the door waypoint, and CharacterOutFromCar moves
    // it to the car's exit point later.
    if (Character)
        Character->gameObject()->setActive(true);
    if (car)
        show(car->Pessanger, false);
    // Both delays count from now, so OutAt has to be shorter than TalkAt for the passenger to be
    // in place before OnDialoge removes the overlay.
    story.invoke("CharacterOutFromCar", OutAt);
    story.invoke("OnDialoge", TalkAt);
}

void DAY4::CharacterOutFromCar()
{
    VCarControl* car = vehicleAnchors();
    if (Character && car)
        StoryDay::place(Character->transform(), car->CharcterOutPoint.get());
    setDoor(car, false);
}

void DAY4::OnDialoge()
{
    show(FaidandFaidOutPanel, false);
    show(EndDialogeObj, true);
    setBool(Character, Talking, true);
}

void DAY4::EndMission4()
{
    // Ends the talking that OnDialoge switched on; that step leaves it running until this call.
    setBool(Character, Talking, false);
    payTheDay();
    show(levelComplete, true);
    show(EndPoint, false);
    StoryProgress::finishDay(Day);
    StoryDay::showAdvert();
}

// This and OnDialoge receive the calls DropOff scheduled by name and pass them on, or do nothing
// if the day no longer exists.
void PlayerStoryScript::CharacterOutFromCar()
{
    if (DAY4* day = DAY4::_instance.get())
        day->CharacterOutFromCar();
}

void PlayerStoryScript::OnDialoge()
{
    if (DAY4* day = DAY4::_instance.get())
        day->OnDialoge();
}

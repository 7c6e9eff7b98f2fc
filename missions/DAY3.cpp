/*
 * Ends the drive home in one of two ways, chosen by whether the day was finished before. A replay
 * pays inside EndReached. A first play runs a chain of delayed steps: each is invoked by name on
 * PlayerStoryScript, which forwards it to the current DAY3, and the later steps schedule the next
 * one. The last step pays, records the day and opens the tutorial dialogue, which onUpdate then
 * keeps visible until HomeBtn.
 */
#include "missions/DAY3.h"

#include "missions/Dialogue.h"
#include "missions/FadeOverlay.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "scenes/VCarControl.h"
#include "vehicle/catalogue/VehicleLoader.h"

using namespace engine;
using StoryDay::show;

ENGINE_CALLABLE(DAY3, "HomeBtn", &DAY3::HomeBtn);
// These are registered for PlayerStoryScript, not DAY3, because the ending calls story.invoke with
// these names.
ENGINE_CALLABLE(PlayerStoryScript, "SetVehiclePosition", &PlayerStoryScript::SetVehiclePosition);
ENGINE_CALLABLE(PlayerStoryScript, "ControlFaidIn", &PlayerStoryScript::ControlFaidIn);
ENGINE_CALLABLE(PlayerStoryScript, "OffEndingCamera", &PlayerStoryScript::OffEndingCamera);
ENGINE_CALLABLE(PlayerStoryScript, "ControlFaidOut", &PlayerStoryScript::ControlFaidOut);

namespace {

// Turns false as soon as finishDay(Day) has run, so code that still needs the answer must ask
// before that.
bool firstPlay()
{
    return !StoryProgress::finished(DAY3::Day);
}

const bool day3Zones = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter("day3end", [](PlayerStoryScript& story, GameObject& zone) {
        if (DAY3* day = DAY3::_instance.get())
            day->EndReached(story, zone);
    });
    // The engine smokes on the way home the first time only; a replay leaves the zone as it is.
    Zones::onEnter("DamageEngin", [](PlayerStoryScript&, GameObject& zone) {
        if (!firstPlay())
            return;
        GameObject* vehicle = VehicleLoader::Instance ? VehicleLoader::Instance->playerVehicle.get() : nullptr;
        if (VCarControl* car = vehicle ? vehicle->getComponent<VCarControl>() : nullptr)
            show(car->SmokePoint, true);
        PlayerStoryScript::hideZone(zone);
    });
    return true;
}();

} // namespace

void DAY3::onCreate()
{
    if (!_instance)
        _instance = this;
    StoryDayScript::onCreate();
    StoredSettings::current().setInt(WinchLessonKey, 1);
}

void DAY3::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    StoryDayScript::onDestroy();
}

void DAY3::dayStarts()
{
    // Goes by the stored key, not by firstPlay(). ControlFaidOut writes 1 to it, and while it is
    // not 0 this hint is skipped.
    if (StoredSettings::current().getInt(BuyTutorialKey) == 0) {
        show(TutorialDialoge, true);
        show(SmokeOnPoint, true);
    }
}

// Sets the window active again on each update while OnDialogeUi is true, so hiding it elsewhere
// does not last. HomeBtn has to clear the flag first.
void DAY3::onUpdate()
{
    if (!OnDialogeUi)
        return;
    if (Canvas* canvas = TutorialDialogeUi.get())
        if (Transform* window = canvas->transform()->child(0))
            window->gameObject()->setActive(true);
}

void DAY3::HomeBtn()
{
    OnDialogeUi = false;
}

void DAY3::EndReached(PlayerStoryScript& story, GameObject& zone)
{
    show(carcontrolsUI, false);
    StoryDay::freeze(vehicleBody(), true);
    show(EndPoint, false);
    PlayerStoryScript::hideZone(zone);
    if (!firstPlay()) {
        payTheDay();
        show(levelComplete, true);
        return;
    }
    // Keeps the tutorial window out of the ending; ControlFaidOut brings it back through
    // OnDialogeUi.
    if (Canvas* canvas = TutorialDialogeUi.get())
        if (Transform* window = canvas->transform()->child(0))
            window->gameObject()->setActive(false);
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    // Both delays count from now: the vehicle is parked at 1.0 s and the overlay removed at 2.5 s.
    // The next steps add 2.0 s and 1.0 s, so the second fade begins at 4.5 s and the pay comes at
    // 5.5 s.
    story.invoke("SetVehiclePosition", ParkAt);
    story.invoke("ControlFaidIn", ClearAt);
}

void DAY3::SetVehiclePosition()
{
    // Runs one second into the fade, so the camera change and the vehicle's jump to
    // EndVehiclePoint fall within it.
    show(carCamera, false);
    show(EndingCam, true);
    if (GameObject* v = vehicle())
        StoryDay::place(v->transform(), EndVehiclePoint.get());
}

void DAY3::ControlFaidIn(PlayerStoryScript& story)
{
    show(FaidandFaidOutPanel, false);
    story.invoke("OffEndingCamera", EndingCameraSeconds);
}

void DAY3::OffEndingCamera(PlayerStoryScript& story)
{
    StoryDay::fadeThrough(FaidandFaidOutPanel);
    story.invoke("ControlFaidOut", BackToCarCameraSeconds);
}

void DAY3::ControlFaidOut()
{
    show(EndingCam, false);
    show(carCamera, true);
    show(FaidandFaidOutPanel, false);
    // Must be read before finishDay below, or the first play would look like a replay and skip the
    // tutorial.
    const bool first = firstPlay();
    payTheDay();
    show(levelComplete, true);
    if (first) {
        StoredSettings::current().setInt(BuyTutorialKey, 1);
        StoryProgress::finishDay(Day);
        show(TutorialPanel, true);
        // Raised before the dialogue starts, so that the dialogue is drawn above the levelComplete
        // panel just shown.
        if (Canvas* canvas = TutorialDialogeUi.get())
            canvas->sortingOrder = TutorialSortingOrder;
        if (DialogueManager* dialogue = TutorialDialoge ? TutorialDialoge->getComponent<DialogueManager>() : nullptr)
            dialogue->StartDialogue();
        OnDialogeUi = true;
    }
    StoryDay::showAdvert();
}

// The four forwarders do nothing once the day is gone. Since ControlFaidIn and OffEndingCamera
// schedule their successors from inside DAY3, the chain then stops too.
void PlayerStoryScript::SetVehiclePosition()
{
    if (DAY3* day = DAY3::_instance.get())
        day->SetVehiclePosition();
}

void PlayerStoryScript::ControlFaidIn()
{
    if (DAY3* day = DAY3::_instance.get())
        day->ControlFaidIn(*this);
}

void PlayerStoryScript::OffEndingCamera()
{
    if (DAY3* day = DAY3::_instance.get())
        day->OffEndingCamera(*this);
}

void PlayerStoryScript::ControlFaidOut()
{
    if (DAY3* day = DAY3::_instance.get())
        day->ControlFaidOut();
}

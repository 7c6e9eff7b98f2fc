/*
 * Helpers that the story day scripts call on scene references, which are tested first so that an
 * unset one skips its part of the work. Most act at once; cutScene is a routine that hides the car
 * view, waits and then restores it.
 */
#include "missions/StoryDay.h"

#include "core/ServicesStartup.h"
#include "missions/FadeOverlay.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Figure.h"
#include "platform/core/Transform.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/RigidBody.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;

namespace StoryDay {

void show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get())
        o->setActive(shown);
}

void freeze(const Ref<RigidBody>& body, bool frozen)
{
    if (RigidBody* b = body.get())
        b->setKinematic(frozen);
}

void setBool(const Ref<Figure>& figure, const char* name, bool value)
{
    if (Animator* a = figure ? figure->animator() : nullptr)
        a->setBool(name, value);
}

void place(Transform* object, const Transform* point)
{
    if (!object || !point)
        return;
    object->setPosition(point->position());
    object->setRotation(point->rotation());
}

void show(const Ref<FadeOverlay>& overlay, bool shown)
{
    if (FadeOverlay* o = overlay.get())
        o->gameObject()->setActive(shown);
}

// Leaves the panel active; hiding it again is up to the caller.
void fadeThrough(const Ref<FadeOverlay>& overlay)
{
    show(overlay, true);
    if (FadeOverlay* o = overlay.get())
        o->SetTrigger(FadeOverlay::FadeTrigger);
}

// The references are taken by value because the routine goes on after the call that started it has
// returned, and it still needs them after the wait.
Routine cutScene(Ref<GameObject> carCamera, Ref<GameObject> carControls, Ref<GameObject> object, float seconds,
                 bool controlsBack)
{
    show(carCamera, false);
    show(carControls, false);
    show(object, true);
    co_await waitSeconds(seconds);
    show(object, false);
    show(carCamera, true);
    if (controlsBack)
        show(carControls, true);
}

void pressGear(const std::string& button, CustomVP::CarController1* car, bool frontDrive, bool rearDrive)
{
    // The button is pressed and released even without a car; only the drive flags are skipped.
    VirtualInput::setButtonDown(button);
    if (car) {
        car->FWD = frontDrive;
        car->RWD = rearDrive;
    }
    VirtualInput::setButtonUp(button);
}

void showAdvert()
{
    if (AddImplimantation* ads = AddImplimantation::_instance.get())
        ads->AddIntersial();
}

} // namespace StoryDay

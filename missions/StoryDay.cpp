#include "missions/StoryDay.h"

#include "core/ServicesStartup.h"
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

Routine cutScene(Ref<GameObject> carCamera, Ref<GameObject> carControls, Ref<GameObject> object, float seconds)
{
    show(carCamera, false);
    show(carControls, false);
    show(object, true);
    co_await waitSeconds(seconds);
    show(object, false);
    show(carCamera, true);
    show(carControls, true);
}

void pressGear(const std::string& button, CustomVP::CarController1* car, bool frontDrive, bool rearDrive)
{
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

/*
 * Runs vehicle-pulling missions: the player enters a site, is moved to its marked place, fills a
 * gauge by button, and the stuck car is then dragged to the site's pull point for a money reward.
 * Entering a site copies its references into the single mission object, so the later steps work on
 * whichever site was entered last. From there onUpdate drives the process through three flags:
 * Vahicaltrigger while the player is at the site, isButtonPressed while the gauge fills, and
 * isPulling while force is applied. Delayed steps are started by name through invoke, and NextBtn
 * puts the site back for another pull.
 */
#include "missions/JeepPulling.h"

#include "missions/FreeRoamMission.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/VCarControl.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace FreeRoamMission;

// The invoke calls below find their methods by these strings, so renaming one here means changing
// the matching call too.
ENGINE_CALLABLE(JeepPulling, "OnButtonPress", &JeepPulling::OnButtonPress);
ENGINE_CALLABLE(JeepPulling, "OnButtonUnpress", &JeepPulling::OnButtonUnpress);
ENGINE_CALLABLE(JeepPulling, "NextBtn", &JeepPulling::NextBtn);
ENGINE_CALLABLE(JeepPulling, "spwanPoint", &JeepPulling::spwanPoint);
ENGINE_CALLABLE(JeepPulling, "WaitForSecondsss", &JeepPulling::WaitForSecondsss);
ENGINE_CALLABLE(JeepPulling, "MakeStoneKinamatic", &JeepPulling::MakeStoneKinamatic);
ENGINE_CALLABLE(JeepPulling, "GiveReward", &JeepPulling::GiveReward);
ENGINE_CALLABLE(JeepPulling, "OnCheckPoint", &JeepPulling::OnCheckPoint);
ENGINE_CALLABLE(JeepPulling, "FaidoutOff", &JeepPulling::FaidoutOff);
ENGINE_CALLABLE(JeepPulling, "SetCarPosition", &JeepPulling::SetCarPosition);

namespace {

CustomVP::CarController1* playerCar()
{
    return VehicleLoader::Instance ? VehicleLoader::Instance->playerCarController.get() : nullptr;
}

// The value itself is unused; initialising it registers the zone handler during static
// initialisation. No mission exists at that point, so the handler looks up the instance on each
// entry, and it ignores sites during a route race.
const bool zoneRows = [] {
    PlayerStoryScript::Zones::onEnter(JeepPulling::SiteTag, [](PlayerStoryScript&, GameObject& site) {
        if (JeepPulling* mission = JeepPulling::_instance.get(); mission && !inRouteRace())
            mission->SiteEntered(site);
    });
    return true;
}();

// Changes only the bits in the mask and keeps the body's other constraints. With mask 8, switching
// on turns 2 into 10, and switching off turns 10 back into 2.
void constrain(RigidBody* body, int mask, bool on)
{
    if (body)
        body->setConstraints(on ? body->constraints() | mask : body->constraints() & ~mask);
}

} // namespace

// Site numbers start at 1, so index 3 reads rewards[2] and gives 2000. Anything outside 1 to 4,
// such as 0 or 5, gives 0 instead of reading past the table.
int JeepPulling::RewardOf(int index)
{
    static constexpr int rewards[] = {500, 1000, 2000, 2500};
    return index >= 1 && index <= 4 ? rewards[index - 1] : 0;
}

// Hands this site's references to the mission. It must run before anything in SiteEntered that
// reads MissionNo, shake or index, or those would still belong to the previous site.
void PullingCarDetection::AssigeValue()
{
    JeepPulling* mission = JeepPulling::_instance.get();
    if (!mission)
        return;
    mission->shake = shake;
    mission->PullTruck = PullTruck;
    mission->PullTruckSpwan = PullTruckSpwan;
    mission->index = index;
    mission->MissionNo = MissionNo;
    mission->carrigidbody = pullcarRigdbody;
    mission->PullingCar = pullcar;
    mission->VahicalPositon = VahicalPosition;
    mission->PullPosition = pullcarpoint;
    mission->Cameras = PullCamera;
    mission->CheckPoint = CheckPoints;
    mission->Vahicalbariar = VahicalBariar;
    mission->Line = pullcar ? pullcar->getComponent<LineRenderer>() : nullptr;
    // beginPull switches the barrier off, so each entry has to raise it again.
    if (Collider* barrier = VahicalBariar.get())
        barrier->setEnabled(true);
}

void JeepPulling::onCreate()
{
    if (!_instance)
        _instance = this;
}

void JeepPulling::onDestroy()
{
    // Only the registered object clears the pointer; a second instance being destroyed leaves the
    // first one in place.
    if (_instance.get() == this)
        _instance = nullptr;
}

void JeepPulling::onStart()
{
    if (Slider* gauge = slider.get())
        gauge->setValue(0.0f);
    invoke("WaitForSecondsss", 1.5f);
}

void JeepPulling::WaitForSecondsss()
{
    if (GameObject* vehicle = playerVehicle())
        if (auto* anchors = vehicle->getComponent<VCarControl>())
            showAll(anchors->BackLights, true);
}

void JeepPulling::SiteEntered(GameObject& site)
{
    auto* detection = site.getComponent<PullingCarDetection>();
    // While a site is active or a pull is running, another entry is ignored, because AssigeValue
    // would swap the references in use.
    if (!detection || Vahicaltrigger || isPulling)
        return;
    detection->AssigeValue();
    // Makes this visit payable once; GiveReward sets it again.
    rewarded_ = false;
    if (GameObject* fade = FaidandFaidOutPanel.get())
        fade->setActive(true);
    // The fade panel stays up for 4 seconds and the player is moved after 1, so the jump happens
    // behind it. The player is frozen from here until SetCarPosition has placed the vehicle.
    invoke("FaidoutOff", 4.0f);
    invoke("SetCarPosition", 1.0f);
    freeze(true);
    if (CustomVP::CarController1* car = playerCar())
        car->LowGear = true;
    showAll(OtherCheckPoints, false);
    showAllBut(TotalMission, MissionNo.get(), false);
    show(MinimapRanderCanves, false);
    show(MinimapRanderBtn, false);
    // The resting position is taken before any shaking, since stopShake returns the object to
    // exactly this point.
    if (GameObject* s = shake.get())
        originalPosition = s->transform()->localPosition();
    Log::info("Pulling site " + std::to_string(index) + " entered");
}

void JeepPulling::FaidoutOff()
{
    show(FaidandFaidOutPanel, false);
}

void JeepPulling::SetCarPosition()
{
    show(Cameras, true);
    // From the next update this draws the line and keeps the stuck car's body non-kinematic, so
    // that it can respond to the pulling force.
    Vahicaltrigger = true;
    show(CheckPoint, false);
    placePlayer(VahicalPositon.get());
    freeze(false);
    show(VahicalControls, false);
    if (CustomVP::CarController1* car = playerCar()) {
        car->FWD = true;
        car->RWD = true;
        car->LowGear = false;
    }
    show(PullingCanv, true);
    if (Transform* place = VahicalPositon.get())
        if (auto* box = place->gameObject()->getComponent<BoxCollider>())
            box->setEnabled(true);
    if (Slider* gauge = slider.get())
        gauge->gameObject()->setActive(true);
}

// Stretches the line between the player's vehicle and a point 0.67 above the stuck car's origin.
// Both ends move, so it is redrawn on every update while needed.
void JeepPulling::drawLine()
{
    LineRenderer* line = Line.get();
    GameObject* vehicle = playerVehicle();
    if (!line || !vehicle || !PullingCar)
        return;
    line->setEnabled(true);
    line->setPositionCount(2);
    line->startWidth = line->endWidth = 0.05f;
    line->setPosition(0, vehicle->transform()->position());
    line->setPosition(1, PullingCar->transform()->position() + Vector3::up() * 0.67f);
}

void JeepPulling::onUpdate()
{
    if (Vahicaltrigger) {
        drawLine();
        if (RigidBody* stuck = carrigidbody.get())
            stuck->setKinematic(false);
    }
    if (isPulling && PullingCar && PullPosition) {
        drawLine();
        // This vector points from the pull point to the car, so the force uses its negative. With
        // the car at z 10 and the point at z 4 it is +6 along z, and the force acts towards -z
        // until the distance falls below ArrivalDistance.
        const Vector3 toCar = PullingCar->transform()->position() - PullPosition->position();
        if (toCar.magnitude() >= ArrivalDistance) {
            if (RigidBody* stuck = carrigidbody.get())
                stuck->addForce(-toCar.normalized() * pullForce * Time::frameTime());
        } else {
            arrive();
        }
    }
    Slider* gauge = slider.get();
    if (isButtonPressed && gauge) {
        // Scaling by frame time makes the fill rate independent of frame rate: an incrementSpeed
        // of 0.5 fills the gauge from 0 to 1 in 2 seconds.
        gauge->setValue(gauge->value() + incrementSpeed * Time::frameTime());
        lastShake_ = startRoutine(shakeStep());
        // The flag lets the freeze happen once per pull; NextBtn clears it. Note that
        // setConstraints here replaces all of the body's constraints, not just the Z bit.
        if (gauge->value() >= FreezeAtGauge && !FreezVahicalPos) {
            FreezVahicalPos = true;
            if (RigidBody* body = playerBody())
                body->setConstraints(RigidbodyConstraints::FreezePositionZ);
        }
        if (gauge->value() >= 1.0f) {
            stopShake();
            // Cleared before the check further down, which then runs in this same update.
            // beginPull has already emptied the gauge by then, so nothing is left to drain.
            isButtonPressed = false;
            beginPull();
            constrain(playerBody(), RigidbodyConstraints::FreezePositionZ, false);
        }
    }
    // Without the button the gauge drains at the rate it filled, clamped at 0, so an unfinished
    // fill is gradually lost.
    if (!isButtonPressed) {
        stopShake();
        if (gauge && gauge->value() > 0.0f)
            gauge->setValue(std::max(0.0f, gauge->value() - incrementSpeed * Time::frameTime()));
    }
}

// A single step of the shake, not a loop: onUpdate starts a new one each frame while the button is
// active. The sine keeps the offset within shakeDistance either side of the resting position.
Routine JeepPulling::shakeStep()
{
    if (isButtonPressed)
        if (GameObject* s = shake.get())
            s->transform()->setLocalPosition(originalPosition + Vector3::forward() * shakeDistance *
                                                                    std::sin(Time::gameTime() * shakeSpeed));
    co_await waitFrame();
}

// Does nothing unless a step was started, so calling it on every idle update is cheap. It also
// undoes the last offset, which would otherwise remain.
void JeepPulling::stopShake()
{
    if (lastShake_) {
        stopRoutine(lastShake_);
        lastShake_ = {};
        if (GameObject* s = shake.get())
            s->transform()->setLocalPosition(originalPosition);
    }
}

// Refuses to start on a gauge below 1. The barrier is switched off as the pull begins.
void JeepPulling::beginPull()
{
    Slider* gauge = slider.get();
    if (!gauge || gauge->value() < 1.0f)
        return;
    gauge->gameObject()->setActive(false);
    gauge->setValue(0.0f);
    isPulling = true;
    freeze(false);
    if (Collider* barrier = Vahicalbariar.get())
        barrier->setEnabled(false);
    Log::info("Pulling site " + std::to_string(index) + ": pulling");
}

// Ends the pull. Clearing isPulling stops onUpdate from calling this again, and the delays run in
// order: the body turns kinematic after 0.7 seconds, then the reward comes at 1 second.
void JeepPulling::arrive()
{
    invoke("MakeStoneKinamatic", 0.7f);
    isPulling = false;
    freeze(false);
    if (LineRenderer* line = Line.get())
        line->setEnabled(false);
    // Held where it arrived: frozen along the ground, and stopped at once rather than sliding on from the pull.
    if (RigidBody* stuck = carrigidbody.get()) {
        stuck->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        stuck->setVelocity(Vector3::zero());
        stuck->setAngularVelocity(Vector3::zero());
    }
    show(PullingCanv, false);
    show(VahicalControls, true);
    // Must be cleared before MakeStoneKinamatic runs, because onUpdate makes the body
    // non-kinematic on every frame while this is set.
    Vahicaltrigger = false;
    invoke("GiveReward", 1.0f);
    show(Cameras, false);
    if (CustomVP::CarController1* car = playerCar()) {
        car->FWD = true;
        car->RWD = false;
        car->LowGear = false;
    }
    if (Transform* place = VahicalPositon.get())
        if (auto* box = place->gameObject()->getComponent<BoxCollider>())
            box->setEnabled(false);
}

void JeepPulling::MakeStoneKinamatic()
{
    if (RigidBody* stuck = carrigidbody.get())
        stuck->setKinematic(true);
}

void JeepPulling::GiveReward()
{
    // One pull pays once, however often its arrival is seen.
    if (rewarded_)
        return;
    rewarded_ = true;
    StoryDay::showAdvert();
    show(MissionCompleted, true);
    const int reward = RewardOf(index);
    setText(MissionReward, std::to_string(reward));
    setText(TotalReward, std::to_string(reward));
    UpdateStats(reward, 0);
    // The car disappears once paid for; OnCheckPoint shows it again.
    show(PullingCar, false);
    Log::info("Jeep pulled at site " + std::to_string(index) + ": paid " + std::to_string(reward) + " money");
}

void JeepPulling::UpdateStats(int cash, int gold)
{
    StoryProgress::pay(cash, gold);
}

void JeepPulling::OnButtonPress()
{
    if (CustomVP::CarController1* car = playerCar())
        car->LowGear = true;
    // Each press toggles, so a second press stops the fill just as OnButtonUnpress does.
    isButtonPressed = !isButtonPressed;
}

void JeepPulling::OnButtonUnpress()
{
    isButtonPressed = false;
    stopShake();
}

// Leaves the result screen and restores the map and the other checkpoints at once; the site itself
// is reset a second later by OnCheckPoint.
void JeepPulling::NextBtn()
{
    FreezVahicalPos = false;
    constrain(playerBody(), RigidbodyConstraints::FreezePositionZ, false);
    showAll(OtherCheckPoints, true);
    show(MinimapRanderCanves, true);
    show(MinimapRanderBtn, true);
    show(MissionCompleted, false);
    invoke("OnCheckPoint", 1.0f);
}

// Makes the site playable again: the truck returns to its starting place and the checkpoint
// reappears. Only the four constraints that arrive sets are removed, so any others on the truck's
// body survive.
void JeepPulling::OnCheckPoint()
{
    showAll(TotalMission, true);
    if (GameObject* truck = PullTruck.get())
        if (Transform* home = PullTruckSpwan.get()) {
            truck->transform()->setPosition(home->position());
            truck->transform()->setRotation(home->rotation());
        }
    show(PullingCar, true);
    show(CheckPoint, true);
    if (RigidBody* body = PullTruck ? PullTruck->getComponent<RigidBody>() : nullptr)
        body->setConstraints(body->constraints() &
                             ~(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezePositionX |
                               RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ));
}

void JeepPulling::spwanPoint()
{
    placePlayer(SpwanPoint.get());
}

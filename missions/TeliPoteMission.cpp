/*
 * Runs the trailer transports one at a time through a single registered instance. Entering a zone
 * copies its controls into the mission and offers the start button; FaidOutPlay then covers the
 * screen and schedules StartMission, which hitches the trailer, spawns the load and guides to the
 * goal. The goal's handler ends a run only with the trailer hitched, and MissionEnd pays through
 * NextBtn. ContiniouMission clears a run away, while RestartMission sets the same one up again.
 * All of them share running_ and paid_, which decide whether a goal counts and whether it still
 * pays.
 */
#include "missions/TeliPoteMission.h"

#include "missions/FreeRoamMission.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "scenes/CarUIControl.h"
#include "scenes/GameManager.h"
#include "scenes/SoundManager.h"
#include "scenes/TrailerController.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"

using namespace engine;
using namespace FreeRoamMission;

ENGINE_CALLABLE(TeliPoteMission, "FaidOutPlay", &TeliPoteMission::FaidOutPlay);
ENGINE_CALLABLE(TeliPoteMission, "StartMission", &TeliPoteMission::StartMission);
ENGINE_CALLABLE(TeliPoteMission, "FaidOutStop", &TeliPoteMission::FaidOutStop);
ENGINE_CALLABLE(TeliPoteMission, "SetTruckJointPoint", &TeliPoteMission::SetTruckJointPoint);
ENGINE_CALLABLE(TeliPoteMission, "ContiniouMission", &TeliPoteMission::ContiniouMission);
ENGINE_CALLABLE(TeliPoteMission, "RestartMission", &TeliPoteMission::RestartMission);
ENGINE_CALLABLE(TeliPoteMission, "ResumeBtn", &TeliPoteMission::ResumeBtn);
ENGINE_CALLABLE(TeliPoteMission, "NextBtn", &TeliPoteMission::NextBtn);

namespace {

// Initialising this constant registers the handlers as a side effect. They hold no mission, so
// each looks up _instance when it fires.
const bool zoneRows = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter(TeliPoteMission::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        auto* control = zone.getComponent<TeliPoteMissionControls>();
        TeliPoteMission* mission = TeliPoteMission::_instance.get();
        // EnterOneTime makes a second enter without an exit do nothing, so the zone's values are
        // not copied again.
        if (!control || !mission || control->EnterOneTime || inRouteRace())
            return;
        show(mission->StartMissionBtn, true);
        control->AssigeValue();
        control->EnterOneTime = true;
    });
    Zones::onExit(TeliPoteMission::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        if (TeliPoteMission* mission = TeliPoteMission::_instance.get())
            show(mission->StartMissionBtn, false);
        if (auto* control = zone.getComponent<TeliPoteMissionControls>())
            control->EnterOneTime = false;
    });
    Zones::onEnter(TeliPoteMission::EndTag, [](PlayerStoryScript&, GameObject& goal) {
        TeliPoteMission* mission = TeliPoteMission::_instance.get();
        if (!mission)
            return;
        // This check comes before the goal is hidden, so a driver who arrives without the trailer
        // can fetch it and enter the same goal again.
        if (!mission->trailerHitched()) {
            if (CarUIControl* hud = CarUIControl::Instance.get())
                hud->ShowNotification(TeliPoteMission::BringTheTrailer, false);
            return;
        }
        PlayerStoryScript::hideZone(goal);
        mission->MissionEnd();
    });
    return true;
}();

} // namespace

int TeliPoteMission::RewardOf(int index)
{
    static constexpr int rewards[] = {2000, 2500, 3000, 3500};
    // Index 3 reads rewards[2] and pays 3000.
    return index >= 1 && index <= 4 ? rewards[index - 1] : 0;
}

void TeliPoteMissionControls::AssigeValue()
{
    TeliPoteMission* mission = TeliPoteMission::_instance.get();
    if (!mission)
        return;
    // A zone with no SelectMission stands in for it, because ContiniouMission looks for the
    // controls on that object to arm the zone again.
    mission->SelectMission = SelectMission ? SelectMission : Ref<GameObject>(gameObject());
    mission->index = index;
    mission->MissionNo = MissionNo;
    mission->Tralier = Tralier;
    mission->VehicalPosition = VehicalPosition;
    mission->CheckPoint = CheckPoint;
    mission->TralierSpwanPoint = TralierSpwanPoint;
    mission->PlayerCarspawnPoint = PlayerCarspawnPoint;
    mission->CarSpawnPointOut = CarSpawnPointOut;
    mission->target = target;
    mission->templateItemsToSpawn = templateItemsToSpawn;
    mission->templatespawnPoint = templatespawnPoint;
    setText(mission->RewardMission, std::to_string(TeliPoteMission::RewardOf(index)));
}

void TeliPoteMission::onCreate()
{
    // The first instance keeps the slot. onDestroy empties it only for that one, so a second
    // instance going away leaves the first registered.
    if (!_instance)
        _instance = this;
}

void TeliPoteMission::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
    if (GameManager* hub = GameManager::hub(); hub && subscribed_)
        hub->RaffaranceDayStart.remove(this, &TeliPoteMission::RaffaranceDayStartMethod);
}

void TeliPoteMission::onStart()
{
    if (GameManager* hub = GameManager::hub()) {
        hub->RaffaranceDayStart.add(this, &TeliPoteMission::RaffaranceDayStartMethod);
        // Remembered so that onDestroy removes the handler only if it was added here.
        subscribed_ = true;
        if (SoundManager* sounds = SoundManager::Instance())
            sounds->PlayBackgroundMusic("BG_Music1");
    }
}

void TeliPoteMission::RaffaranceDayStartMethod()
{
    carControllerScript = VehicleLoader::Instance ? VehicleLoader::Instance->playerCarController.get() : nullptr;
}

TrailerController* TeliPoteMission::trailer() const
{
    return Tralier ? Tralier->getComponent<TrailerController>() : nullptr;
}

bool TeliPoteMission::trailerHitched() const
{
    const TrailerController* hitch = trailer();
    // The connected flag alone is not enough: a trailer whose joint is gone does not count as
    // hitched.
    return hitch && hitch->connected && hitch->joint;
}

void TeliPoteMission::FaidOutPlay()
{
    if (inRouteRace())
        return;
    show(StartMissionBtn, false);
    show(FaidOutPanel, true);
    // The vehicle is moved at 1 s, behind the panel, which goes at 3 s. The two calls are
    // independent, so the panel also goes when StartMission finds no trailer.
    invoke("StartMission", 1.0f);
    invoke("FaidOutStop", 3.0f);
}

void TeliPoteMission::StartMission()
{
    TrailerController* hitch = trailer();
    if (!hitch)
        return;
    // MissionEnd and ContiniouMission leave the hitch disabled, so it is enabled before
    // ConnectToCar. The vehicle is placed in between, because the hitch takes the one in front of
    // the trailer.
    hitch->setEnabled(true);
    placePlayer(VehicalPosition.get());
    // The hitch button's tap: the enabled trailer hitches to the vehicle in front of it.
    hitch->ConnectToCar();
    // ContiniouMission parks the trailer as kinematic; it must be dynamic again for the joint to
    // tow it.
    if (RigidBody* body = Tralier->getComponent<RigidBody>())
        body->setKinematic(false);
    InstantiateTemplate();
    show(CheckPoint, false);
    show(target, true);
    invoke("SetTruckJointPoint", 0.3f);
    showAll(OtherCheckPoints, false);
    showAllBut(TotalMission, MissionNo.get(), false);
    guideTo(target ? target->transform() : nullptr);
    // From here MissionEnd accepts the goal, and clearing paid_ lets this run pay even after an
    // earlier one did.
    running_ = true;
    paid_ = false;
    Log::info("Trailer transport " + std::to_string(index) + " started");
}

void TeliPoteMission::SetTruckJointPoint()
{
    const TrailerController* hitch = trailer();
    // Runs 0.3 s after the hitch and replaces only the anchor's height; x and z stay as they were.
    // Without a joint by then, nothing changes.
    if (ConfigurableJoint* joint = hitch ? hitch->joint.get() : nullptr) {
        Vector3 anchor = joint->connectedAnchor();
        anchor.y = JointAnchorHeight;
        joint->setConnectedAnchor(anchor);
    }
}

void TeliPoteMission::FaidOutStop()
{
    show(FaidOutPanel, false);
    NaviagationRaffrancePass();
}

void TeliPoteMission::NaviagationRaffrancePass()
{
    guideTo(target ? target->transform() : nullptr);
}

void TeliPoteMission::InstantiateTemplate()
{
    const GameObject* load = templateItemsToSpawn.get();
    Transform* at = templatespawnPoint.get();
    if (!load || !at)
        return;
    // The load rides on the trailer's deck.
    InstantiateObject = GameObject::instantiate(*load, at);
    InstantiateObject->setActive(true);
}

void TeliPoteMission::MissionEnd()
{
    if (!running_)
        return;
    // NextBtn, called at the end, refuses while running_ is set or the complete panel is inactive,
    // so both are settled before it. Another call to this method without a new start stops at the
    // check above.
    running_ = false;
    guideTo(nullptr);
    show(MissionComplete, true);
    StoryDay::showAdvert();
    if (GameObject* load = InstantiateObject.get())
        GameObject::destroy(load);
    if (TrailerController* hitch = trailer())
        hitch->setEnabled(false);
    showAll(OtherCheckPoints, true);
    const int reward = RewardOf(index);
    setText(MissionReward, std::to_string(reward));
    setText(TotalReward, std::to_string(reward));
    NextBtn();
}

void TeliPoteMission::NextBtn()
{
    // Both MissionEnd and the button's tap come through here, and the later call stops at paid_.
    // With index 2, the finish pays 2500 and a tap afterwards adds nothing.
    if (running_ || paid_ || !MissionComplete || !MissionComplete->activeSelf())
        return;
    paid_ = true;
    UpdateStats(RewardOf(index), 0);
    Log::info("Trailer transport " + std::to_string(index) + " complete: paid " + std::to_string(RewardOf(index)) +
              " money");
}

void TeliPoteMission::UpdateStats(int cash, int gold)
{
    StoryProgress::pay(cash, gold);
}

void TeliPoteMission::ContiniouMission()
{
    running_ = false;
    // Detached before the move below, so the trailer goes to its home pose without the vehicle
    // still joined to it.
    TrailerController* hitch = trailer();
    if (hitch)
        hitch->Detach();
    if (Tralier && TralierSpwanPoint) {
        Tralier->transform()->setPosition(TralierSpwanPoint->position());
        Tralier->transform()->setRotation(TralierSpwanPoint->rotation());
    }
    show(MissionComplete, false);
    show(CarControls, true);
    show(CheckPoint, true);
    guideTo(nullptr);
    show(target, false);
    // A kinematic body ignores gravity and forces, so the trailer stays at its home pose until
    // StartMission or ResumeBtn frees it.
    if (RigidBody* body = Tralier ? Tralier->getComponent<RigidBody>() : nullptr)
        body->setKinematic(true);
    if (GameObject* load = InstantiateObject.get())
        GameObject::destroy(load);
    show(MissionNo, false);
    if (hitch)
        hitch->setEnabled(false);
    showAll(OtherCheckPoints, true);
    showAll(TotalMission, true);
    // Cleared here too, since the exit handler may not have run since the start; with the flag
    // still set, the next enter would be ignored.
    if (GameObject* zone = SelectMission.get())
        if (auto* control = zone->getComponent<TeliPoteMissionControls>())
            control->EnterOneTime = false;
}

void TeliPoteMission::RestartMission()
{
    // The old load goes before InstantiateTemplate overwrites the reference to it; otherwise both
    // loads would stay in the scene.
    if (GameObject* load = InstantiateObject.get())
        GameObject::destroy(load);
    show(Tralier, true);
    show(MissionComplete, false);
    placePlayer(VehicalPosition.get());
    if (Tralier && TralierSpwanPoint) {
        Tralier->transform()->setPosition(TralierSpwanPoint->position());
        Tralier->transform()->setRotation(TralierSpwanPoint->rotation());
    }
    show(CarControls, true);
    InstantiateTemplate();
    show(target, true);
    showAll(OtherCheckPoints, false);
    guideTo(target ? target->transform() : nullptr);
    running_ = true;
    // A restarted run counts as a new one and pays again at its goal.
    paid_ = false;
}

void TeliPoteMission::ResumeBtn()
{
    show(CarControls, true);
    NaviagationRaffrancePass();
    if (RigidBody* body = Tralier ? Tralier->getComponent<RigidBody>() : nullptr)
        body->setKinematic(false);
}

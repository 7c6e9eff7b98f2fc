/*
 * Runs the timed log deliveries of free roam. Driving into a zone copies its settings into the one
 * ItemsDelivering, and StartMission then puts the player into a spawned truck. Pick-up points
 * spawn a load, the bed's trigger counts the logs lying in it, and the delivery point adds that
 * count to the total. The run ends in Delivered when the total is reached, or in onUpdate when the
 * time is up; then RestartMission repeats it with the same truck, or ContiniouMission gives the
 * own vehicle back. isCounting is the shared switch for the clock and the pick-ups.
 */
#include "missions/ItemsDelivering.h"

#include "missions/FreeRoamMission.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "multiplayer/VehicleNetView.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/IKDriverController.h"
#include "scenes/NavigationMap.h"
#include "scenes/SetupGame.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleLoader.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/EngineController.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;
using namespace FreeRoamMission;

ENGINE_CALLABLE(ItemsDelivering, "StorePlayerCar", &ItemsDelivering::StorePlayerCar);
ENGINE_CALLABLE(ItemsDelivering, "StartMission", &ItemsDelivering::StartMission);
ENGINE_CALLABLE(ItemsDelivering, "RestartMission", &ItemsDelivering::RestartMission);
ENGINE_CALLABLE(ItemsDelivering, "ContiniouMission", &ItemsDelivering::ContiniouMission);
ENGINE_CALLABLE(ItemsDelivering, "nextBtn", &ItemsDelivering::nextBtn);
ENGINE_CALLABLE(ItemsDelivering, "PauseBtn", &ItemsDelivering::PauseBtn);
ENGINE_CALLABLE(ItemsDelivering, "ResumeBtn", &ItemsDelivering::ResumeBtn);

namespace {

void append(std::vector<Ref<GameObject>>& to, const std::vector<Ref<GameObject>>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Registers the zone handlers during static initialization. They fetch the mission on each
// contact, since none exists yet when this runs.
const bool zoneRows = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter(ItemsDelivering::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        auto* control = zone.getComponent<DeliveringControlPoints>();
        ItemsDelivering* mission = ItemsDelivering::_instance.get();
        // EnterOneTime stops a second contact with the same zone from copying its values again; a
        // route race or a running clock keeps the offer away altogether.
        if (!control || !mission || control->EnterOneTime || inRouteRace() || mission->isCounting)
            return;
        show(mission->StartMissionBtn, true);
        control->AssigeValue();
    });
    Zones::onExit(ItemsDelivering::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        ItemsDelivering* mission = ItemsDelivering::_instance.get();
        if (mission)
            show(mission->StartMissionBtn, false);
        if (auto* control = zone.getComponent<DeliveringControlPoints>())
            control->EnterOneTime = false;
        // Entering appends the zone's points to these lists, so they are emptied on the way out;
        // otherwise a second visit would hold each point twice. While the clock runs they are
        // still in use and stay.
        if (mission && !mission->isCounting) {
            mission->ItemsCheckPoints.clear();
            mission->ItemsCollectingPoints.clear();
        }
    });
    Zones::onEnter(ItemsDelivering::PickUpTag, [](PlayerStoryScript& story, GameObject& point) {
        ItemsDelivering* mission = ItemsDelivering::_instance.get();
        if (!mission || !mission->isCounting)
            return;
        // Loading hides all collecting points. This one is then also taken off the list, so that
        // the next delivery, which shows the list again, does not bring back a point already used.
        mission->InstantiateTemplate();
        PlayerStoryScript::hideZone(point);
        story.freezeVehicle();
        story.invoke("OnCarRb", 0.4f);
        std::erase_if(mission->ItemsCollectingPoints, [&](const Ref<GameObject>& p) { return p.get() == &point; });
    });
    Zones::onEnter(ItemsDelivering::DeliveryTag, [](PlayerStoryScript& story, GameObject& point) {
        ItemsDelivering* mission = ItemsDelivering::_instance.get();
        if (!mission)
            return;
        mission->Delivered(point);
        // Read after Delivered, which on completion has put elapsedTime back to the full limit, so
        // the finishing delivery passes this test too.
        if (mission->elapsedTime >= 0.0f)
            story.invoke("OnCarRb", 0.4f);
    });
    return true;
}();

} // namespace

const ItemsDelivering::Reward* ItemsDelivering::RewardOf(int index)
{
    // Indices count from 1: index 2 reads rewards[1], 2500 money and "2:00". Anything outside 1 to
    // 4 gives null, which callers take as no reward text and zero pay.
    static constexpr Reward rewards[] = {{1500, "1:00"}, {2500, "2:00"}, {2000, "1:30"}, {3000, "3:00"}};
    return index >= 1 && index <= 4 ? &rewards[index - 1] : nullptr;
}

// --- the zone

void DeliveringControlPoints::onCreate()
{
    // Holds only the first zone created; the handlers above take the control from the zone that
    // was touched instead.
    if (!_instance)
        _instance = this;
}

void DeliveringControlPoints::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void DeliveringControlPoints::AssigeValue()
{
    ItemsDelivering* mission = ItemsDelivering::_instance.get();
    if (!mission)
        return;
    mission->DummyCar = DummyCar;
    // Falls back to the zone's own object, because ContiniouMission finds its way back to this
    // control through SelectMission.
    mission->SelectMission = SelectMission ? SelectMission : Ref<GameObject>(gameObject());
    mission->index = index;
    mission->elapsedTime = elapsedTime;
    mission->TotalCheckPointsCount = TotalCheckPointsCount;
    mission->MissionNo = MissionNo;
    mission->CheckPoint = CheckPoint;
    mission->templateItemsToSpawn = templateItemsToSpawn;
    mission->spawnPoint = spawnPoint;
    mission->DliveryPoint = DliveryPoint;
    mission->MissionCarspawnPoint = MissionCarspawnPoint;
    mission->PlayerCarspawnPoint = PlayerCarspawnPoint;
    // The lists are appended to, not replaced, so a repeated call without this guard would double
    // their points.
    if (!EnterOneTime) {
        append(mission->ItemsCheckPoints, ItemsCheckPoints);
        append(mission->ItemsCollectingPoints, ItemsCollectingPoints);
        EnterOneTime = true;
    }
    // For an index without a reward both texts keep what they showed before.
    if (const ItemsDelivering::Reward* reward = ItemsDelivering::RewardOf(index)) {
        setText(mission->RewardMission, std::to_string(reward->money));
        setText(mission->TotalTime, reward->timeText);
    }
}

// --- the bed

void DelivertemControler::onCreate()
{
    if (!_instance)
        _instance = this;
}

void DelivertemControler::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

int DelivertemControler::logs()
{
    // Drops pairs whose collider or log is gone, as happens when a load is destroyed. Entries are
    // held per collider, the result per log: a log with two colliders in the bed has two entries
    // and counts once.
    std::erase_if(inside_, [](const auto& entry) { return !entry.first || !entry.second; });
    itemList.clear();
    for (const auto& [collider, log] : inside_)
        if (std::find(itemList.begin(), itemList.end(), log) == itemList.end())
            itemList.push_back(log);
    return static_cast<int>(itemList.size());
}

void DelivertemControler::onTriggerEnter(Collider& other)
{
    if (!other.gameObject()->compareTag(LogTag))
        return;
    // A collider already listed is ignored, so one exit is enough to remove it.
    for (const auto& entry : inside_)
        if (entry.first.get() == &other)
            return;
    // The log is the object of the rigid body the collider belongs to.
    GameObject* log = other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
    inside_.emplace_back(&other, log);
    // The count is written through at once, because Delivered reads DeliveringWoods and does not
    // ask the bed.
    if (ItemsDelivering* mission = ItemsDelivering::_instance.get())
        mission->DeliveringWoods = logs();
    Log::debug("Item entered the trigger zone. Total items: " + std::to_string(itemCount));
}

void DelivertemControler::onTriggerExit(Collider& other)
{
    const auto before = inside_.size();
    std::erase_if(inside_, [&](const auto& entry) { return entry.first.get() == &other; });
    // An unchanged size means the collider was never listed, which spares a second look at the
    // tag. A log leaves the count only when its last collider has left.
    if (inside_.size() == before)
        return;
    if (ItemsDelivering* mission = ItemsDelivering::_instance.get())
        mission->DeliveringWoods = logs();
    Log::debug("Item exited the trigger zone. Total items: " + std::to_string(itemCount));
}

// --- the mission

void ItemsDelivering::onCreate()
{
    if (!_instance)
        _instance = this;
}

void ItemsDelivering::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void ItemsDelivering::onStart()
{
    // If the mission is started before this half second has passed, StartMission calls
    // StorePlayerCar itself.
    invoke("StorePlayerCar", 0.5f);
}

void ItemsDelivering::StorePlayerCar()
{
    // A mission started first has kept the own vehicle already; the truck is not it.
    if (MissionCar && playerVehicle() == MissionCar.get())
        return;
    PlayerCar = playerVehicle();
    if (PlayerCar)
        Log::debug("Player car Name------" + PlayerCar->name());
}

void ItemsDelivering::UpdateTimeText(float seconds)
{
    // Both parts are rounded down: 75.5 seconds give 1 minute and 15 seconds, shown as 01:15.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(seconds / 60.0f)),
                  static_cast<int>(std::floor(std::fmod(seconds, 60.0f))));
    setText(ShowTimer, text);
}

void ItemsDelivering::ResetTimer()
{
    // Goes back to the limit saved by StartMission, as elapsedTime itself is used up by the
    // countdown.
    elapsedTime = StoreMissionTime;
    UpdateTimeText(elapsedTime);
}

// The loader's nine references of the player's vehicle point at this vehicle, which drives and is followed.
void ItemsDelivering::becomePlayer(GameObject& vehicle)
{
    // Without a loader nothing changes, neither the vehicle nor the camera and the map.
    VehicleLoader* loader = VehicleLoader::Instance.get();
    if (!loader)
        return;
    loader->playerVehicle = &vehicle;
    loader->playerCarController = vehicle.getComponent<CustomVP::CarController1>();
    loader->playerPartsSwitcher = vehicle.getComponent<BodyPartsSwitcher>();
    loader->playerSuspensionController = vehicle.getComponent<SuspensionController>();
    loader->playerRigidbody = vehicle.getComponent<RigidBody>();
    loader->playerTView = vehicle.getComponent<VehicleNetView>();
    loader->playerDriver = vehicle.getComponentInChildren<IKDriverController>(true);
    loader->playerDataManager = vehicle.getComponent<VehicleDataManager>();
    loader->playerEngine = vehicle.getComponent<EngineController>();
    if (CustomVP::CarController1* car = loader->playerCarController.get()) {
        car->setEnabled(true);
        car->vehicleIsActive = true;
    }
    if (RigidBody* body = loader->playerRigidbody.get())
        body->setKinematic(false);
    // Zone contacts reach the missions through this component, so a vehicle lacking it could not
    // pick up or deliver. One that has it gets no second copy, which would answer every contact
    // twice.
    if (!vehicle.getComponent<PlayerStoryScript>())
        vehicle.addComponent<PlayerStoryScript>();
    if (CameraController* eye = CameraController::Instance.get())
        eye->forcedTarget = vehicle.transform();
    if (CarUIControl* hud = CarUIControl::Instance.get())
        if (NavigationMap* map = hud->MapScript.get())
            map->PlayerCar = vehicle.transform();
}

// The vehicle steps back from being the player's: no dispatcher, no drive, held still.
void ItemsDelivering::leavePlayer(GameObject& vehicle)
{
    // Removed at once, not later, so the vehicle answers no further zones and a later becomePlayer
    // adds a fresh dispatcher.
    if (PlayerStoryScript* story = vehicle.getComponent<PlayerStoryScript>())
        GameObject::destroyImmediate(story);
    if (auto* car = vehicle.getComponent<CustomVP::CarController1>()) {
        car->vehicleIsActive = false;
        car->setEnabled(false);
    }
    if (auto* body = vehicle.getComponent<RigidBody>())
        body->setKinematic(true);
}

void ItemsDelivering::StartMission()
{
    if (inRouteRace() || !SpwanMissionVehicle || !DummyCar || isCounting)
        return;
    show(StartMissionBtn, false);
    // Must come before becomePlayer: from then on the loader names the truck, and the own vehicle
    // could no longer be found through it.
    if (!PlayerCar)
        StorePlayerCar();
    show(DummyCar, false);
    if (GameObject* own = PlayerCar.get()) {
        leavePlayer(*own);
        own->setActive(false);
    }
    Content::releaseUnused();
    // The dummy is hidden, not destroyed, so its place and rotation can still be used for the
    // truck.
    const Transform& at = *DummyCar->transform();
    MissionCar = GameObject::instantiate(*SpwanMissionVehicle, at.position(), at.rotation());
    MissionCar->setActive(true);
    // The truck's own loading point replaces the one copied from the zone, since the logs have to
    // land on this truck.
    if (auto* pool = MissionCar->getComponentInChildren<ObjectssPooing>(true))
        spawnPoint = pool->SwpanPoint;
    becomePlayer(*MissionCar);
    DeliveryMissionCar = MissionCar;
    setText(TotelCheckPoints, " / " + std::to_string(TotalCheckPointsCount));
    show(CheckPoint, false);
    CollectWoods = DeliveringWoods = 0;
    completed_ = paid_ = paused_ = false;
    isCounting = true;
    showAll(OtherCheckPoints, false);
    showAll(ItemsCheckPoints, true);
    showAllBut(TotalMission, MissionNo.get(), false);
    // elapsedTime still holds the zone's full limit here; it is saved before the first frame
    // counts it down.
    StoreMissionTime = elapsedTime;
    setText(ItemCollectedCount, "0");
    showRunTexts(true);
    if (Slider* s = slider.get()) {
        s->setValue(0.0f);
        s->gameObject()->setActive(true);
    }
    Log::info("Wood delivery " + std::to_string(index) + " started");
}

void ItemsDelivering::InstantiateTemplate()
{
    const GameObject* load = templateItemsToSpawn.get();
    const Transform* at = spawnPoint.get();
    if (!load || !at)
        return;
    // The previous load goes first, so there is never more than one for the bed to count.
    destroyLoad();
    InstantiateObject = GameObject::instantiate(*load, at->position(), at->rotation());
    InstantiateObject->setActive(true);
    show(DliveryPoint, true);
    guideTo(DliveryPoint ? DliveryPoint->transform() : nullptr);
    // With a load on board no other can be taken; Delivered shows the remaining points again.
    showAll(ItemsCollectingPoints, false);
    Log::info("Wood delivery " + std::to_string(index) + ": logs loaded");
}

void ItemsDelivering::destroyLoad()
{
    // Destroyed immediately, so the old logs do not share the spot with a load spawned in the same
    // call.
    if (GameObject* load = InstantiateObject.get())
        GameObject::destroyImmediate(load);
    InstantiateObject = nullptr;
}

void ItemsDelivering::Delivered(GameObject& point)
{
    PlayerStoryScript::hideZone(point);
    guideTo(nullptr);
    freeze(true);
    // With the time below zero the load is neither counted nor removed.
    if (elapsedTime >= 0.0f) {
        // Capped at the goal: with 6 of 10 delivered, a load of 7 gives 10, not 13. The equality
        // test for completion below depends on this cap.
        CollectWoods = std::min(CollectWoods + DeliveringWoods, TotalCheckPointsCount);
        setText(ItemCollectedCount, std::to_string(CollectWoods));
        // The divisor is at least 1, so a goal of zero does not divide by zero.
        if (Slider* s = slider.get())
            s->setValue(static_cast<float>(CollectWoods) / static_cast<float>(std::max(TotalCheckPointsCount, 1)));
        Log::info("Wood delivery " + std::to_string(index) + ": " + std::to_string(DeliveringWoods) +
                  " logs delivered, " + std::to_string(CollectWoods) + " of " + std::to_string(TotalCheckPointsCount));
        showAll(ItemsCollectingPoints, true);
        destroyLoad();
        // Cleared after the load is gone, so that a count written while its logs were being
        // removed does not remain.
        DeliveringWoods = 0;
    }
    if (isCounting && CollectWoods == TotalCheckPointsCount) {
        show(MissionComplete, true);
        hideRunTexts();
        // Stops the clock before the values are reset, so onUpdate cannot judge the finished run
        // by its cleared counters.
        isCounting = false;
        elapsedTime = StoreMissionTime;
        UpdateTimeText(StoreMissionTime);
        DeliveringWoods = CollectWoods = 0;
        setText(ItemCollectedCount, "0");
        if (Slider* s = slider.get()) {
            s->gameObject()->setActive(false);
            s->setValue(0.0f);
        }
        if (const Reward* reward = RewardOf(index)) {
            setText(MissionReward, std::to_string(reward->money));
            setText(TotalReward, std::to_string(reward->money));
        }
        // Set before the call, because nextBtn refuses to pay a run that is not completed.
        completed_ = true;
        nextBtn();
    }
}

void ItemsDelivering::showRunTexts(bool shown)
{
    // The parent is switched rather than the text, so whatever else sits under it goes along; a
    // text without a parent is left as it is.
    if (Text* t = ShowTimer.get())
        if (Transform* parent = t->transform()->parent())
            parent->gameObject()->setActive(shown);
    if (Text* t = ItemCollectedCount.get())
        if (Transform* parent = t->transform()->parent())
            parent->gameObject()->setActive(shown);
}

void ItemsDelivering::hideRunTexts()
{
    showRunTexts(false);
    show(CarControls, false);
}

void ItemsDelivering::nextBtn()
{
    // Delivered calls this on completion and it is also callable by name from the scene. paid_
    // makes the second call do nothing; a new start or a restart clears both flags.
    if (!completed_ || paid_)
        return;
    paid_ = true;
    StoryDay::showAdvert();
    const Reward* reward = RewardOf(index);
    UpdateStats(reward ? reward->money : 0, 0);
    Log::info("Wood delivery " + std::to_string(index) + " complete: paid " +
              std::to_string(reward ? reward->money : 0) + " money");
}

void ItemsDelivering::UpdateStats(int cash, int gold)
{
    StoryProgress::pay(cash, gold);
}

void ItemsDelivering::onUpdate()
{
    if (!isCounting)
        return;
    elapsedTime -= Time::frameTime();
    // The clock may run below zero, but the display stops at 00:00.
    UpdateTimeText(std::max(elapsedTime, 0.0f));
    if (elapsedTime > DecideAt)
        return;
    isCounting = false;
    // Kept for the log line below, since ResetTimer overwrites elapsedTime.
    const float limit = elapsedTime;
    ResetTimer();
    if (CollectWoods >= TotalCheckPointsCount) {
        show(MissionComplete, true);
        if (const Reward* reward = RewardOf(index)) {
            setText(MissionReward, std::to_string(reward->money));
            setText(TotalReward, std::to_string(reward->money));
        }
    } else {
        show(MissionFaild, true);
        if (TotalTime && FaildPanelTotalTime)
            FaildPanelTotalTime->text = TotalTime->text;
        StoryDay::showAdvert();
        Log::info("Wood delivery " + std::to_string(index) + " failed: " + std::to_string(CollectWoods) + " of " +
                  std::to_string(TotalCheckPointsCount) + " logs with " + std::to_string(limit) + " s left");
    }
    hideRunTexts();
    if (Slider* s = slider.get())
        s->gameObject()->setActive(false);
}

void ItemsDelivering::MissionEnd()
{
    if (GameObject* truck = DeliveryMissionCar.get()) {
        // The truck steps back before the own vehicle takes over, so at no point do two vehicles
        // act as the player's.
        leavePlayer(*truck);
        GameObject::destroy(truck);
    }
    DeliveryMissionCar = MissionCar = nullptr;
    if (GameObject* own = PlayerCar.get()) {
        // Made active first, then entered into the loader; the helpers that ask the loader find
        // the own vehicle from here on.
        own->setActive(true);
        becomePlayer(*own);
    }
    isCounting = false;
    ResetTimer();
    showAll(TotalMission, true);
    showAll(OtherCheckPoints, true);
}

void ItemsDelivering::RestartMission()
{
    // Reuses the truck of the last run, so this does nothing unless a mission has been started and
    // not yet left.
    GameObject* truck = MissionCar.get();
    if (!truck)
        return;
    if (const Transform* at = MissionCarspawnPoint.get()) {
        truck->transform()->setPosition(at->position());
        truck->transform()->setRotation(at->rotation());
    }
    show(MissionComplete, false);
    show(MissionFaild, false);
    // ItemsCheckPoints still has the full set, while the collecting list lost a point with each
    // pick-up; the copy makes them all available again.
    ItemsCollectingPoints = ItemsCheckPoints;
    showAll(ItemsCollectingPoints, true);
    show(CarControls, true);
    DeliveringWoods = CollectWoods = 0;
    // With these cleared, the repeated run can be completed and paid in its own right.
    completed_ = paid_ = paused_ = false;
    isCounting = true;
    setText(ItemCollectedCount, "0");
    showRunTexts(true);
    destroyLoad();
    if (Slider* s = slider.get()) {
        s->gameObject()->setActive(true);
        s->setValue(0.0f);
    }
    show(PlayerCar, false);
    ResetTimer();
    guideTo(nullptr);
}

void ItemsDelivering::ContiniouMission()
{
    // Has to come first: placePlayer moves whatever the loader names, and only after MissionEnd is
    // that the own vehicle again.
    MissionEnd();
    placePlayer(PlayerCarspawnPoint.get());
    show(MissionComplete, false);
    show(MissionFaild, false);
    show(DummyCar, true);
    ItemsCollectingPoints = ItemsCheckPoints;
    showAll(ItemsCollectingPoints, false);
    show(CarControls, true);
    DeliveringWoods = CollectWoods = 0;
    setText(ItemCollectedCount, "0");
    destroyLoad();
    if (Slider* s = slider.get()) {
        s->setValue(0.0f);
        s->gameObject()->setActive(false);
    }
    show(CheckPoint, true);
    show(DliveryPoint, false);
    // Unlocks the zone for the next entry, in the same way the exit handler does when the vehicle
    // drives out.
    if (GameObject* zone = SelectMission.get())
        if (auto* control = zone->getComponent<DeliveringControlPoints>())
            control->EnterOneTime = false;
    guideTo(nullptr);
    Content::releaseUnused();
}

void ItemsDelivering::PauseBtn()
{
    if (!isCounting)
        return;
    // Besides the clock this also turns off the pick-ups. paused_ records that the stop was a
    // pause, so ResumeBtn cannot set a finished or failed run going again.
    isCounting = false;
    paused_ = true;
}

void ItemsDelivering::ResumeBtn()
{
    if (!paused_)
        return;
    paused_ = false;
    // Pausing does not hold the vehicle itself, but it may be held for another reason; resuming
    // releases it in either case.
    freeze(false);
    show(CarControls, true);
    isCounting = true;
}

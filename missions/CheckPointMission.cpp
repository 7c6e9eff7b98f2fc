/*
 * Runs a timed race through checkpoints, one at a time. Entering a mission zone copies that zone's
 * settings into the single CheckPointMission instance and offers the start button; pressing it
 * schedules the setup and then the start of the clock. Checkpoint triggers advance the count, and
 * onUpdate() judges the result: a win is paid once through NextBtn(), while running out of time
 * opens the failure panel. isCounting decides whether the clock runs, and paused_, completed_ and
 * paid_ decide which buttons have an effect.
 */
#include "missions/CheckPointMission.h"

#include "missions/FreeRoamMission.h"
#include "missions/PlayerStoryScript.h"
#include "missions/StoryDay.h"
#include "missions/StoryProgress.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CarUIControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;
using namespace FreeRoamMission;

// invoke() in MissionPlayBtnDown() names StartMission and MissionPlayBtnUp by these strings, so a
// renamed method has to keep its string or have both places changed.
ENGINE_CALLABLE(CheckPointMission, "MissionPlayBtnDown", &CheckPointMission::MissionPlayBtnDown);
ENGINE_CALLABLE(CheckPointMission, "StartMission", &CheckPointMission::StartMission);
ENGINE_CALLABLE(CheckPointMission, "MissionPlayBtnUp", &CheckPointMission::MissionPlayBtnUp);
ENGINE_CALLABLE(CheckPointMission, "LeaveMission", &CheckPointMission::LeaveMission);
ENGINE_CALLABLE(CheckPointMission, "ContiniouMission", &CheckPointMission::ContiniouMission);
ENGINE_CALLABLE(CheckPointMission, "RestartMission", &CheckPointMission::RestartMission);
ENGINE_CALLABLE(CheckPointMission, "PauseBtn", &CheckPointMission::PauseBtn);
ENGINE_CALLABLE(CheckPointMission, "ResumeBtn", &CheckPointMission::ResumeBtn);
ENGINE_CALLABLE(CheckPointMission, "NextBtn", &CheckPointMission::NextBtn);

namespace {

CapsuleCollider* capsuleOf(GameObject& checkpoint)
{
    return checkpoint.getComponent<CapsuleCollider>();
}

// The bool exists only so that its initializer registers the zone handlers once. No mission need
// exist at that time, so each handler fetches _instance when it fires.
const bool zoneRows = [] {
    using Zones = PlayerStoryScript::Zones;
    Zones::onEnter(CheckPointMission::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        auto* control = zone.getComponent<CheckPointMissionsControl>();
        CheckPointMission* mission = CheckPointMission::_instance.get();
        // EnterOneTime stops repeated enter events from copying the settings again; leaving the
        // zone or ContiniouMission() clears it. Nothing is offered during a route race.
        if (!control || !mission || control->EnterOneTime || inRouteRace())
            return;
        show(mission->StartMissionBtn, true);
        control->AssigeValue();
        control->EnterOneTime = true;
    });
    Zones::onExit(CheckPointMission::ZoneTag, [](PlayerStoryScript&, GameObject& zone) {
        if (CheckPointMission* mission = CheckPointMission::_instance.get())
            show(mission->StartMissionBtn, false);
        if (auto* control = zone.getComponent<CheckPointMissionsControl>())
            control->EnterOneTime = false;
    });
    Zones::onEnter(CheckPointMission::CheckpointTag, [](PlayerStoryScript&, GameObject& checkpoint) {
        if (CheckPointMission* mission = CheckPointMission::_instance.get())
            mission->CheckpointPassed(checkpoint);
    });
    return true;
}();

} // namespace

// Mission numbers start at 1: index 3 gives 2000 and "1:10". Any number outside 1 to 4 gives null,
// which callers must handle. The time is display text only; the clock runs on elapsedTime.
const CheckPointMission::Reward* CheckPointMission::RewardOf(int index)
{
    static constexpr Reward rewards[] = {{2500, "1:30"}, {1500, "1:00"}, {2000, "1:10"}, {3000, "3:00"}};
    return index >= 1 && index <= 4 ? &rewards[index - 1] : nullptr;
}

void CheckPointMissionsControl::AssigeValue()
{
    CheckPointMission* mission = CheckPointMission::_instance.get();
    if (!mission)
        return;
    // Falls back to this object so that ContiniouMission() can find the control again and clear
    // its EnterOneTime.
    mission->SelectMission = SelectMission ? SelectMission : Ref<GameObject>(gameObject());
    mission->index = index;
    mission->MissionCheckPoints = MissionCheckPoints;
    mission->StartCheckPoint = MainCheckPoint;
    mission->CurrentMissions = CurrentMissions;
    mission->RestartCarPosition = RestartCarPosition;
    mission->LeaveCarPosition = LeaveCarPosition;
    mission->ContinousCarPosition = ContinousCarPosition;
    mission->elapsedTime = elapsedTime;
    mission->TotalCheckPointsCount = TotalCheckPointsCount;
    if (const CheckPointMission::Reward* reward = CheckPointMission::RewardOf(index)) {
        setText(mission->RewardMission, std::to_string(reward->money));
        setText(mission->TotalTime, reward->timeText);
    }
}

void CheckPointMission::onCreate()
{
    // The first instance keeps the role. onDestroy() clears the pointer only if it is its own, so
    // a duplicate going away does not disturb the active one.
    if (!_instance)
        _instance = this;
}

void CheckPointMission::onDestroy()
{
    if (_instance.get() == this)
        _instance = nullptr;
}

void CheckPointMission::UpdateTimeText(float seconds)
{
    char text[16];
    // Both parts are rounded down, so 75.9 shows as 01:15 and the seconds never reach 60.
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(std::floor(seconds / 60.0f)),
                  static_cast<int>(std::floor(std::fmod(seconds, 60.0f))));
    setText(ShowTimer, text);
}

// Goes back to the time saved when the play button was pressed, and also ends the freeze(true)
// that RestartMission() and ContiniouMission() set before calling it.
void CheckPointMission::ResetTimer()
{
    freeze(false);
    elapsedTime = StoreMissionTime;
    UpdateTimeText(elapsedTime);
}

void CheckPointMission::MissionPlayBtnDown()
{
    if (inRouteRace())
        return;
    show(StartCheckPoint, false);
    show(StartMissionBtn, false);
    // Saved before the clock starts, because onUpdate() counts elapsedTime itself down and the
    // full time would be lost to later resets.
    StoreMissionTime = elapsedTime;
    show(MissionStartPanel, true);
    // The order of the delays matters: after 1 second the player and checkpoints are set up behind
    // the start panel, and after 3 the panel goes and the clock starts.
    invoke("StartMission", 1.0f);
    invoke("MissionPlayBtnUp", 3.0f);
}

// The checkpoints shown with their triggers off, the first of them lit as the target.
void CheckPointMission::lightCheckpoints()
{
    // An empty CurrentCheckpoint is how the loop recognises the first valid checkpoint, so the old
    // target has to be cleared first. Once a target is set, later checkpoints keep their triggers
    // off, which enforces the order.
    guideTo(nullptr);
    for (const Ref<GameObject>& ref : MissionCheckPoints) {
        GameObject* checkpoint = ref.get();
        if (!checkpoint)
            continue;
        checkpoint->setActive(true);
        CapsuleCollider* trigger = capsuleOf(*checkpoint);
        if (trigger)
            trigger->setEnabled(false);
        const CarUIControl* hud = CarUIControl::Instance.get();
        if (hud && !hud->CurrentCheckpoint) {
            guideTo(checkpoint->transform());
            if (trigger)
                trigger->setEnabled(true);
        }
    }
}

void CheckPointMission::StartMission()
{
    placePlayer(RestartCarPosition.get());
    lightCheckpoints();
    setText(TotelCheckPoints, " /" + text::formatGeneral(TotalCheckPointsCount) + "  ");
    showAll(OtherCheckPoints, false);
    showAllBut(TotalMission, CurrentMissions.get(), false);
}

// Starts the run proper. Clearing paid_ and completed_ here lets a mission played again pay again.
void CheckPointMission::MissionPlayBtnUp()
{
    show(MissionStartPanel, false);
    showRunTexts(true);
    CollectCheckPoints = 0;
    setText(ItemCollectedCount, "0");
    paused_ = paid_ = completed_ = false;
    isCounting = true;
    Log::info("Checkpoint mission " + std::to_string(index) + " started");
}

// Only counts and moves the target on; whether the mission is won is decided in onUpdate().
void CheckPointMission::CheckpointPassed(GameObject& checkpoint)
{
    ++CollectCheckPoints;
    setText(ItemCollectedCount, std::to_string(CollectCheckPoints));
    if (Slider* s = slider.get())
        s->setValue(static_cast<float>(CollectCheckPoints) / TotalCheckPointsCount);
    checkpoint.setActive(false);
    Log::info("Mission checkpoint " + std::to_string(CollectCheckPoints) + " of " +
              text::formatGeneral(TotalCheckPointsCount));
    // The count passed doubles as the index of the next target: after the first checkpoint it is
    // 1, the second entry. After the last there is no next entry and no trigger is switched on.
    const size_t next = static_cast<size_t>(CollectCheckPoints);
    if (next < MissionCheckPoints.size())
        if (GameObject* target = MissionCheckPoints[next].get()) {
            guideTo(target->transform());
            if (CapsuleCollider* trigger = capsuleOf(*target))
                trigger->setEnabled(true);
        }
}

// Toggles the parents of the two texts, so whatever shares a parent with them appears and
// disappears too.
void CheckPointMission::showRunTexts(bool shown)
{
    if (Text* t = ShowTimer.get())
        if (Transform* parent = t->transform()->parent())
            parent->gameObject()->setActive(shown);
    if (Text* t = ItemCollectedCount.get())
        if (Transform* parent = t->transform()->parent())
            parent->gameObject()->setActive(shown);
    if (Slider* s = slider.get())
        s->gameObject()->setActive(shown);
}

void CheckPointMission::hideRunTexts()
{
    showRunTexts(false);
    show(CarControls, false);
}

void CheckPointMission::onUpdate()
{
    if (!isCounting)
        return;
    elapsedTime -= Time::frameTime();
    // The display stops at zero, although elapsedTime itself can drop just below it on the final
    // frame.
    UpdateTimeText(std::max(elapsedTime, 0.0f));
    if (elapsedTime > 0.0f && TotalCheckPointsCount == static_cast<float>(CollectCheckPoints)) {
        isCounting = false;
        ResetTimer();
        show(MissionComplete, true);
        StoryDay::showAdvert();
        if (const Reward* reward = RewardOf(index)) {
            setText(MissionReward, std::to_string(reward->money));
            setText(TotalReward, std::to_string(reward->money));
        }
        hideRunTexts();
        guideTo(nullptr);
        // Must be set before NextBtn(), which pays nothing while completed_ is false.
        completed_ = true;
        NextBtn();
    }
    // isCounting is tested again because the win branch above may just have ended the run.
    if (isCounting && elapsedTime <= 0.0f && TotalCheckPointsCount > static_cast<float>(CollectCheckPoints)) {
        isCounting = false;
        ResetTimer();
        show(MissionFaild, true);
        StoryDay::showAdvert();
        if (TotalTime && FaildPanelTotalTime)
            FaildPanelTotalTime->text = TotalTime->text;
        hideRunTexts();
        guideTo(nullptr);
        Log::info("Checkpoint mission " + std::to_string(index) + " failed: " + std::to_string(CollectCheckPoints) +
                  " checkpoints in time");
    }
}

// Called on a win and also available to a button. paid_ makes the payment happen once per run, so
// a press after the automatic call does nothing. A mission without a reward entry pays 0.
void CheckPointMission::NextBtn()
{
    if (!completed_ || paid_)
        return;
    paid_ = true;
    const Reward* reward = RewardOf(index);
    const int money = reward ? reward->money : 0;
    UpdateStats(money, 0);
    Log::info("Checkpoint mission " + std::to_string(index) + " complete: paid " + std::to_string(money) + " money");
}

void CheckPointMission::UpdateStats(int cash, int gold)
{
    StoryProgress::pay(cash, gold);
}

// Starts over at once, without the start panel or its delays. Checkpoints already passed were
// deactivated, so they are shown again before lightCheckpoints() makes the first one the target.
void CheckPointMission::RestartMission()
{
    guideTo(nullptr);
    freeze(true);
    placePlayer(RestartCarPosition.get());
    show(MissionComplete, false);
    show(MissionFaild, false);
    show(CarControls, true);
    showAll(MissionCheckPoints, true);
    CollectCheckPoints = 0;
    paused_ = paid_ = completed_ = false;
    isCounting = true;
    setText(ItemCollectedCount, "0");
    showRunTexts(true);
    ResetTimer();
    if (Slider* s = slider.get())
        s->setValue(0.0f);
    lightCheckpoints();
}

// Ends the mission and returns to free roam: the clock stops, its checkpoints are hidden, and the
// start marker and the other missions hidden by StartMission() come back.
void CheckPointMission::ContiniouMission()
{
    freeze(true);
    show(CarControls, true);
    show(MissionComplete, false);
    show(MissionFaild, false);
    showAll(MissionCheckPoints, false);
    isCounting = false;
    paused_ = false;
    CollectCheckPoints = 0;
    show(StartCheckPoint, true);
    setText(ItemCollectedCount, " 0");
    ResetTimer();
    if (Slider* s = slider.get())
        s->setValue(0.0f);
    showAll(OtherCheckPoints, true);
    showAll(TotalMission, true);
    if (GameObject* zone = SelectMission.get())
        if (auto* control = zone->getComponent<CheckPointMissionsControl>())
            control->EnterOneTime = false;
    guideTo(nullptr);
}

void CheckPointMission::LeaveMission()
{
    show(CurrentMissions, false);
    showAll(TotalMission, true);
}

void CheckPointMission::PauseBtn()
{
    // Only a running mission can be paused. paused_ therefore marks a run to return to, and
    // ResumeBtn() cannot restart the clock after a win or a failure.
    if (!isCounting)
        return;
    isCounting = false;
    paused_ = true;
}

void CheckPointMission::ResumeBtn()
{
    if (!paused_)
        return;
    paused_ = false;
    freeze(false);
    show(CarControls, true);
    isCounting = true;
}

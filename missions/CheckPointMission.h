#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Slider;
class Text;
class Transform;
} // namespace engine

// One timed checkpoint run's zone in free roam: the run's settings, copied into the scene's controller when the
// vehicle drives in.
class CheckPointMissionsControl : public engine::Component
{
public:
    engine::Ref<engine::GameObject> SelectMission;
    std::vector<engine::Ref<engine::GameObject>> MissionCheckPoints;
    engine::Ref<engine::GameObject> MainCheckPoint;
    engine::Ref<engine::GameObject> CurrentMissions;
    engine::Ref<engine::Transform> RestartCarPosition, LeaveCarPosition, ContinousCarPosition;
    float elapsedTime = 90.0f;
    float TotalCheckPointsCount = 0.0f;
    int index = 1;
    bool EnterOneTime = false;

    void AssigeValue();
};

// The scene's timed checkpoint runs: the player starts one in its zone, the vehicle is put at the run's start and
// the checkpoints must all be passed, one lit at a time, before the countdown runs out. Success pays by the run's
// index; a run that ran out shows the limit it missed and pays nothing.
//
// A run pays once and only when it succeeded: the result is decided once per run, the pay button pays a completed
// run that is not yet paid, and resuming is only for a paused run, so a finished or failed run cannot be set
// counting again to pay twice or to pay after a failure.
class CheckPointMission : public engine::Component
{
public:
    static inline engine::RuntimeRef<CheckPointMission> _instance;
    static constexpr const char* ZoneTag = "CheckPointsMission";
    static constexpr const char* CheckpointTag = "CheckPoints";

    struct Reward
    {
        int money;
        const char* timeText;
    };
    // The pay and the limit shown at the zone, by the run's index 1 to 4; none for another index.
    static const Reward* RewardOf(int index);

    engine::Ref<engine::Text> RewardMission, TotalTime, FaildPanelTotalTime, MissionReward, TotalReward, ShowTimer,
        ItemCollectedCount, TotelCheckPoints;
    engine::Ref<engine::GameObject> StartMissionBtn, MissionComplete, MissionFaild, CarControls, MissionStartPanel;
    engine::Ref<engine::Slider> slider;
    std::vector<engine::Ref<engine::GameObject>> TotalMission, OtherCheckPoints;

    engine::Ref<engine::GameObject> SelectMission;
    int index = 0;
    std::vector<engine::Ref<engine::GameObject>> MissionCheckPoints;
    engine::Ref<engine::GameObject> StartCheckPoint, CurrentMissions;
    engine::Ref<engine::Transform> RestartCarPosition, LeaveCarPosition, ContinousCarPosition;
    float elapsedTime = 0.0f;
    float TotalCheckPointsCount = 0.0f;
    float StoreMissionTime = 0.0f;
    int CollectCheckPoints = 0;
    bool isCounting = false;

    void MissionPlayBtnDown();
    void StartMission();
    void MissionPlayBtnUp();
    void LeaveMission();
    void ContiniouMission();
    void RestartMission();
    void PauseBtn();
    void ResumeBtn();
    void NextBtn();
    void UpdateStats(int cash, int gold);
    void UpdateTimeText(float seconds);
    void ResetTimer();
    // A checkpoint of the run passed.
    void CheckpointPassed(engine::GameObject& checkpoint);

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void lightCheckpoints();
    // The clock, the count and the progress bar of a running run.
    void showRunTexts(bool shown);
    void hideRunTexts();
    bool paused_ = false;
    bool completed_ = false;
    bool paid_ = false;
};

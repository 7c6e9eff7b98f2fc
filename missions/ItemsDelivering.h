#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Slider;
class Text;
class Transform;
} // namespace engine

// One wood delivery's zone: the parked mission truck, the log load, the pick-up and delivery markers, the logs to
// deliver and the time limit.
class DeliveringControlPoints : public engine::Component
{
public:
    static inline engine::RuntimeRef<DeliveringControlPoints> _instance;

    engine::Ref<engine::GameObject> DummyCar;
    engine::Ref<engine::GameObject> SelectMission;
    int index = 1;
    float elapsedTime = 120.0f;
    int TotalCheckPointsCount = 0;
    engine::Ref<engine::GameObject> MissionNo;
    engine::Ref<engine::GameObject> CheckPoint;
    engine::Ref<engine::GameObject> templateItemsToSpawn;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::GameObject> DliveryPoint;
    engine::Ref<engine::Transform> MissionCarspawnPoint, PlayerCarspawnPoint;
    std::vector<engine::Ref<engine::GameObject>> ItemsCheckPoints;
    std::vector<engine::Ref<engine::GameObject>> ItemsCollectingPoints;
    bool EnterOneTime = false;

    void AssigeValue();

    void onCreate() override;
    void onDestroy() override;
};

// The bed of a delivery truck: counts the logs lying in it.
//
// It counts logs, not the touches of their colliders: a log is in the bed while any collider of it is, so a log of
// several pieces, or one whose collider is reported twice, counts once, and a log destroyed in the bed drops out.
class DelivertemControler : public engine::Component
{
public:
    static inline engine::RuntimeRef<DelivertemControler> _instance;
    static constexpr const char* LogTag = "ControleItemsConut";

    std::vector<engine::Ref<engine::GameObject>> itemList;
    int itemCount = 0;

    // The logs in the bed now.
    int logs();

    void onCreate() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    std::vector<std::pair<engine::Ref<engine::Collider>, engine::Ref<engine::GameObject>>> inside_;
};

// The scene's wood deliveries: the player swaps into the mission truck, collects a load of logs at a pick-up point
// and is credited at the delivery point with the logs still on the bed, until the mission's total is delivered
// before the clock runs out. While the truck is the player's vehicle, everything that reaches the player's vehicle
// through the loader reaches the truck.
//
// A delivery run pays once: only when the delivered logs reach the total, and the pay button pays a completed run
// that is not yet paid.
class ItemsDelivering : public engine::Component
{
public:
    static inline engine::RuntimeRef<ItemsDelivering> _instance;
    static constexpr const char* ZoneTag = "ItemsDeliverMission";
    static constexpr const char* PickUpTag = "WoodItemsPoint";
    static constexpr const char* DeliveryTag = "DeliveringPoint";
    static constexpr float DecideAt = 1.0f;

    struct Reward
    {
        int money;
        const char* timeText;
    };
    static const Reward* RewardOf(int index);

    engine::Ref<engine::GameObject> SpwanMissionVehicle;
    engine::Ref<engine::Text> RewardMission, TotalTime, MissionReward, TotalReward, FaildPanelTotalTime,
        TotelCheckPoints, ShowTimer, ItemCollectedCount;
    engine::Ref<engine::GameObject> StartMissionBtn, MissionComplete, MissionFaild, CarControls;
    engine::Ref<engine::Slider> slider;
    std::vector<engine::Ref<engine::GameObject>> OtherCheckPoints, TotalMission;

    engine::Ref<engine::GameObject> DummyCar, SelectMission;
    int index = 0;
    float elapsedTime = 0.0f;
    int TotalCheckPointsCount = 0;
    engine::Ref<engine::GameObject> MissionNo, CheckPoint, templateItemsToSpawn;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::GameObject> DliveryPoint;
    engine::Ref<engine::Transform> MissionCarspawnPoint, PlayerCarspawnPoint;
    std::vector<engine::Ref<engine::GameObject>> ItemsCheckPoints, ItemsCollectingPoints;

    engine::Ref<engine::GameObject> PlayerCar, MissionCar, DeliveryMissionCar, InstantiateObject;
    float StoreMissionTime = 0.0f;
    int CollectWoods = 0;
    int DeliveringWoods = 0;
    bool isCounting = false;

    void StorePlayerCar();
    void StartMission();
    void InstantiateTemplate();
    // The delivery point reached with the load.
    void Delivered(engine::GameObject& point);
    void MissionEnd();
    void RestartMission();
    void ContiniouMission();
    void nextBtn();
    void PauseBtn();
    void ResumeBtn();
    void UpdateStats(int cash, int gold);
    void UpdateTimeText(float seconds);
    void ResetTimer();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void becomePlayer(engine::GameObject& vehicle);
    void leavePlayer(engine::GameObject& vehicle);
    // The clock and the count of a running delivery.
    void showRunTexts(bool shown);
    void hideRunTexts();
    void destroyLoad();
    bool completed_ = false;
    bool paid_ = false;
    bool paused_ = false;
};

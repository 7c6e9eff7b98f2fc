#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

namespace CustomVP {
class CarController1;
}
namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine
class TrailerController;

// One trailer transport's zone: the mission trailer with its load and home pose, where the vehicle is put in front
// of it, and the goal.
class TeliPoteMissionControls : public engine::Component
{
public:
    engine::Ref<engine::GameObject> SelectMission;
    int index = 1;
    engine::Ref<engine::GameObject> MissionNo;
    engine::Ref<engine::GameObject> Tralier;
    engine::Ref<engine::Transform> VehicalPosition;
    engine::Ref<engine::GameObject> CheckPoint;
    engine::Ref<engine::Transform> TralierSpwanPoint, PlayerCarspawnPoint, CarSpawnPointOut;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> templateItemsToSpawn;
    engine::Ref<engine::Transform> templatespawnPoint;
    bool EnterOneTime = false;

    void AssigeValue();
};

// The scene's trailer transports: the vehicle is put in front of a loaded mission trailer, hitched to it, and tows
// it to the goal, which pays by the mission's index. There is no clock.
//
// The goal pays only for a trailer that arrives: reached with the trailer unhitched (left behind or torn off), it
// asks for the trailer and stays, and one transport pays once.
class TeliPoteMission : public engine::Component
{
public:
    static inline engine::RuntimeRef<TeliPoteMission> _instance;
    static constexpr const char* ZoneTag = "TeliPoteMission";
    static constexpr const char* EndTag = "EndTeliMission";
    static constexpr const char* BringTheTrailer = "Bring the trailer to the goal!";

    // The pay by the mission's index 1 to 4; 0 for another index.
    static int RewardOf(int index);

    engine::Ref<engine::Text> RewardMission, MissionReward, TotalReward;
    engine::Ref<engine::GameObject> StartMissionBtn, MissionComplete, CarControls, FaidOutPanel;
    std::vector<engine::Ref<engine::GameObject>> OtherCheckPoints, TotalMission;
    // Where the hitch's connected anchor sits in height on the towing vehicle, set a moment after the hitch.
    float JointAnchorHeight = -0.24f;

    engine::Ref<engine::GameObject> SelectMission;
    int index = 0;
    engine::Ref<engine::GameObject> MissionNo, Tralier, CheckPoint, target, templateItemsToSpawn;
    engine::Ref<engine::Transform> VehicalPosition, TralierSpwanPoint, PlayerCarspawnPoint, CarSpawnPointOut,
        templatespawnPoint;
    engine::Ref<CustomVP::CarController1> carControllerScript;
    engine::Ref<engine::GameObject> InstantiateObject;

    void RaffaranceDayStartMethod();
    void FaidOutPlay();
    void StartMission();
    void FaidOutStop();
    void SetTruckJointPoint();
    void MissionEnd();
    void InstantiateTemplate();
    void NaviagationRaffrancePass();
    void NextBtn();
    void ContiniouMission();
    void RestartMission();
    void ResumeBtn();
    void UpdateStats(int cash, int gold);
    // Whether the mission trailer is hitched to the player's vehicle now.
    bool trailerHitched() const;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    TrailerController* trailer() const;
    bool running_ = false;
    bool paid_ = false;
    bool subscribed_ = false;
};

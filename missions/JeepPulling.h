#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
class LineRenderer;
class Outline;
class RigidBody;
class Slider;
class Text;
class Transform;
} // namespace engine

// One pulling site: the stuck vehicle with its line, the point it is pulled to, and where the player's vehicle
// stands to pull.
class PullingCarDetection : public engine::Component
{
public:
    int index = 1;
    engine::Ref<engine::GameObject> shake;
    engine::Ref<engine::GameObject> MissionNo;
    engine::Ref<engine::GameObject> pullcar;
    engine::Ref<engine::GameObject> PullCamera;
    engine::Ref<engine::GameObject> CheckPoints;
    engine::Ref<engine::Transform> pullcarpoint;
    engine::Ref<engine::Transform> VahicalPosition;
    engine::Ref<engine::RigidBody> pullcarRigdbody;
    engine::Ref<engine::Collider> VahicalBariar;
    int Reward = 0;
    engine::Ref<engine::GameObject> PullTruck;
    engine::Ref<engine::Transform> PullTruckSpwan;

    void AssigeValue();
};

// The scene's pulling missions: the player's vehicle stands before a stuck vehicle with a line between them, the
// player holds the pull button while a gauge fills and the vehicle strains, and once the gauge is full the stuck
// vehicle is dragged to the pull point, which pays by the site's index.
class JeepPulling : public engine::Component
{
public:
    static inline engine::RuntimeRef<JeepPulling> _instance;
    static constexpr const char* SiteTag = "Pulljeep1";
    static constexpr float ArrivalDistance = 2.0f;
    static constexpr float FreezeAtGauge = 0.04f;

    // The pay by the site's index 1 to 4; 0 for another index.
    static int RewardOf(int index);

    engine::Ref<engine::GameObject> MinimapRanderCanves, MinimapRanderBtn;
    engine::Ref<engine::Text> MissionReward, TotalReward;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> FaidandFaidOutPanel;
    engine::Ref<engine::GameObject> PullingBtn;
    engine::Ref<engine::GameObject> PullingCanv, VahicalControls, MissionCompleted;
    engine::Ref<engine::Transform> SpwanPoint;
    std::vector<engine::Ref<engine::GameObject>> TotalMission, OtherCheckPoints;
    float incrementSpeed = 0.01f;
    float shakeDistance = 0.1f;
    float shakeSpeed = 5.0f;
    float pullForce = 0.0f;

    engine::Ref<engine::GameObject> shake, PullTruck;
    engine::Ref<engine::Transform> PullTruckSpwan;
    int index = 0;
    engine::Ref<engine::GameObject> MissionNo;
    engine::Ref<engine::RigidBody> carrigidbody;
    engine::Ref<engine::GameObject> PullingCar;
    engine::Ref<engine::Transform> VahicalPositon, PullPosition;
    engine::Ref<engine::GameObject> Cameras, CheckPoint;
    engine::Ref<engine::Collider> Vahicalbariar;
    engine::Ref<engine::LineRenderer> Line;

    engine::Vector3 originalPosition;
    bool isButtonPressed = false;
    bool FreezVahicalPos = false;
    bool Vahicaltrigger = false;
    bool isPulling = false;

    void OnButtonPress();
    void OnButtonUnpress();
    void NextBtn();
    void spwanPoint();
    void UpdateStats(int cash, int gold);
    void WaitForSecondsss();
    void MakeStoneKinamatic();
    void GiveReward();
    void OnCheckPoint();
    // The site's entry and the placement a second later, with the fade.
    void SiteEntered(engine::GameObject& site);
    void FaidoutOff();
    void SetCarPosition();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void drawLine();
    void arrive();
    void beginPull();
    void stopShake();
    engine::Routine shakeStep();
    engine::RoutineHandle lastShake_;
    bool rewarded_ = false;
};

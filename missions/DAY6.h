#pragma once

#include "missions/SandDay.h"

// Story day 6 in the desert: from home to the well, on foot to draw a bucket of water by holding the pull button,
// back to the vehicle with the bucket in hand, home again, and the final talk at the house, which pays.
//
// The bucket rises while the well's handle turns ("Rotating") and the character pulls ("Pulling"); letting go
// pauses both where they are, and the next press resumes both from there. The pull ends as soon as the bucket's
// height reaches distanceThreshold.
class DAY6 : public SandDay
{
public:
    static inline engine::Ref<DAY6> _instance;
    static constexpr int Day = 6;
    static constexpr int Reward = 5000;

    DAY6() : SandDay({Day, Reward, true, true}) {}

    // The goals in turn: the well, the spot at the well, back to the vehicle, home, the house.
    engine::Ref<engine::GameObject> Welltarget, Welltarget1, BackToVehicalCheckPoint, HouseCheckPoint2,
        HouseCheckPoint3;
    engine::Ref<engine::Figure> WallHandel;
    engine::Ref<engine::Transform> playerTransform1, playerCamera1, playerCamera2;
    engine::Ref<engine::Transform> WELLNearPosition, BackWELLNearPosition, playerCharacterFinalTalk;
    // The bucket in the well, and the one in the character's hand.
    engine::Ref<engine::Transform> WaterPoot;
    engine::Ref<engine::GameObject> HandWaterPoot;
    engine::Ref<engine::GameObject> PullBtn, GuidingPlayerText, FinalDialioge, dialogeJackCollider;
    engine::Ref<engine::GameObject> Splings1, Spling2;

    bool WaterPulling = false;
    float stopTime = 0.0f;
    // The bucket's height (world) that ends the pull.
    float distanceThreshold = 1.0f;

    // Zones of the vehicle and of the character on foot.
    void ReachAtWellNearPosition();
    void BackToHome();
    void PlayerTransform();
    void BackToVehical();

    void PressBtnDown();
    void PressBtnUp();
    void HouseDialogeStart();
    void HouseDialogeEnd();
    void FinalHouseDialoge();
    void ShowResults();
    void PlayAnimation(int index);
    void IdlePlayAnimation();
    void IdlePlayAnimation(int index);

    // Delayed steps.
    void SetCarPosition();
    void OffFaidOut();
    void SetPlayerPosition();
    void PullWaterDone();
    void SetWatePootPosition();
    void OffFaidOutWhenPullDone();
    void SitBackInVehical();
    void OffFaidOutWhenSitDone();
    void ExitBackfromVehical();
    void OffFaidOutWhenleaveCar();
    void HideGuidingText();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    engine::Routine jackRoutine();
    engine::RigidBody* characterBody() const;
    void setPulling(bool pulling);
};

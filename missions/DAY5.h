#pragma once

#include "missions/StoryDayScript.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

namespace engine {
class Figure;
class GameObject;
class RigidBody;
class Transform;
} // namespace engine
class FadeOverlay;
class PlayerStoryScript;

// Story day 5 by the river: the player tows an animal truck as a trailer, a boy seeing them off. At a stuck point
// the boy's father gets out, talks and climbs back in; at the end an ending camera shows the truck delivered with
// its animals unloaded, a last talk follows and the day pays. The stuck point and the delivery run as delayed
// steps on the vehicle's story component. Day 5's cut-scenes leave the driving controls hidden: the day's next step
// brings them back.
class DAY5 : public StoryDayScript
{
public:
    static inline engine::RuntimeRef<DAY5> _instance;
    static constexpr int Day = 5;
    static constexpr int Reward = 4500;
    static constexpr float FirstDialogueDelay = 5.0f;
    static constexpr float HitchSettles = 0.3f;
    // Where the truck's hitch sits on the vehicle's tow point, height in the vehicle's frame.
    static constexpr float HitchHeight = -0.24f;
    static constexpr float FatherOutAt = 1.0f;
    static constexpr float StuckTalkAt = 2.2f;
    static constexpr float DoorFadeAt = 0.5f;
    static constexpr float BackInSeconds = 2.0f;
    static constexpr float DeliveredAt = 1.0f;
    static constexpr float EndingClearAt = 4.0f;
    static constexpr float EndingFadeAt = 6.0f;
    static constexpr float LastTalkAt = 7.0f;

    engine::Ref<engine::GameObject> trailerCheckpointMarker, navigationCanvas;
    engine::Ref<engine::Figure> boyAnimator, Father;
    // The stuck point's fade, and the fade of the door and the end.
    engine::Ref<FadeOverlay> FaidandFaidOutPanel, FaidandFaidOutPanel1;
    // The hitched animal truck (its joint and body) and the truck as delivered.
    engine::Ref<engine::GameObject> Trailer1, Trailer2, Animals;
    engine::Ref<engine::RigidBody> TrailerRb;
    engine::Ref<engine::GameObject> StartDialoge, EndPoint, EndDialogeObj, StuckPointDialoge, StuckPointDialoge2;
    engine::Ref<engine::Transform> AnimaltruckEndpoint, spawnPoint;
    engine::Ref<engine::GameObject> EndingCamera, EndingCamera2;

    DAY5() : StoryDayScript({Day, Reward, false, false}) {}

    // Dialogue and scene bindings.
    void InitialDialogeEnd();
    void PlayAnimation(int i);
    void PlayAnimationfather(int i);
    void OpenCarDoor();
    void AttackAnimaltruck();
    void SetEndPointDis();
    void EndMission5();
    void DialogeAtStuckPoint() {}
    void EnableFirstDialoge();
    void LowerTheHitch();

    // The stuck-point and delivery zones, and their steps on the vehicle's story component.
    void StuckPoint(PlayerStoryScript& story, engine::GameObject& zone);
    void FadeAtStuckPoint(PlayerStoryScript& story);
    void CharacterOutCar();
    void OFFFaidOutPanel();
    void Delivery(PlayerStoryScript& story);
    void CharacterOutFromCar1();
    void OnDialoge1();
    void OffEndCamera();
    void OnEndDialoge();

    void onCreate() override;
    void onDestroy() override;

protected:
    void dayStarts() override;

private:
    engine::Routine backIntoTheCar();
    void freezeTheTow(bool frozen);
    bool delivered_ = false;
};

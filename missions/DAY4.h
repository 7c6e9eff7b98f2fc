#pragma once

#include "missions/StoryDayScript.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"

#include <vector>

namespace engine {
class Figure;
class GameObject;
class Transform;
} // namespace engine
class FadeOverlay;
class LessonHighlight;
class PlayerStoryScript;

// Story day 4 by the river: a passenger walks up to the car, talks, walks round to the passenger door along a path
// of waypoints and gets in; the player pulls a rock out of the road with a rope (RockPullScript) and drives the
// passenger to the drop-off, where the passenger gets out and a last talk ends the day with the pay. The drop-off
// runs as delayed steps on the vehicle's story component.
class DAY4 : public StoryDayScript
{
public:
    static inline engine::RuntimeRef<DAY4> _instance;
    static constexpr int Day = 4;
    static constexpr int Reward = 4000;
    static constexpr const char* WinchLessonKey = "Tatorial1";
    static constexpr float WalkUpDelay = 5.5f;
    static constexpr float GreetingReach = 1.3f;
    static constexpr float WalkSpeed = 2.0f;
    static constexpr float TurnRate = 3.0f;
    static constexpr float WaypointReach = 0.1f;
    // The waypoint at the passenger door.
    static constexpr int DoorPoint = 4;
    static constexpr float AfterGreeting = 0.6f;
    static constexpr float SeatingSeconds = 2.0f;
    static constexpr float OutAt = 1.0f;
    static constexpr float TalkAt = 4.0f;

    // The passenger's path to the car door; entry 4 (the fifth) is the door.
    std::vector<engine::Ref<engine::Transform>> points;
    engine::Ref<engine::GameObject> StonebullBtn, VahecalsControls, StartDialogeObj, EndDialogeObj, EndPoint;
    engine::Ref<engine::Transform> TargetPoint;
    // The tap hint over the rock and the pull button's highlight.
    engine::Ref<LessonHighlight> HandIcon, PullingBtn;
    // The passenger.
    engine::Ref<engine::Figure> Character;
    engine::Ref<FadeOverlay> FaidandFaidOutPanel;

    bool endDialoge = false;
    bool CharacterSit = false;
    int currentPointIndex = 0;

    DAY4() : StoryDayScript({Day, Reward, false, true}) {}

    // Dialogue bindings.
    void EndInitialDialoge();
    void PlayAnimation(int i);
    void EndMission4();
    void PlayerMovingBool();

    // Whether the passenger rides in the car.
    bool passengerAboard() const { return aboard_; }
    // The drop-off zone, and its steps on the vehicle's story component.
    void DropOff(PlayerStoryScript& story);
    void CharacterOutFromCar();
    void OnDialoge();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void walkToGreeting();
    void walkToDoor();
    void openCarDoor();
    engine::Routine seat();
    engine::Routine afterGreeting();
    bool aboard_ = false;
    bool droppedOff_ = false;
};

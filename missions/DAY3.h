#pragma once

#include "missions/StoryDayScript.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

namespace engine {
class Canvas;
class GameObject;
class Transform;
} // namespace engine
class DialogueManager;
class FadeOverlay;
class PlayerStoryScript;

// Story day 3 by the river: the player starts in the car and drives home. On the first play the engine starts to
// smoke on the way, and at home an ending camera shows the vehicle parked before the day pays and a tutorial
// dialogue sends the player to the garage (the garage tutorial then opens). A replay pays as the goal is reached.
// The end runs as delayed steps on the vehicle's story component, so it stops with the vehicle.
class DAY3 : public StoryDayScript
{
public:
    static inline engine::RuntimeRef<DAY3> _instance;
    static constexpr int Day = 3;
    static constexpr int Reward = 3500;
    // The garage tutorial opens while this reads 1 (and its own end key 0).
    static constexpr const char* BuyTutorialKey = "BuyTutorial";
    // The winch lesson of day 1 counts as done from day 3 on.
    static constexpr const char* WinchLessonKey = "Tatorial1";
    static constexpr float ParkAt = 1.0f;
    static constexpr float ClearAt = 2.5f;
    static constexpr float EndingCameraSeconds = 2.0f;
    static constexpr float BackToCarCameraSeconds = 1.0f;

    engine::Ref<engine::GameObject> TutorialPanel;
    // The tutorial's dialogue zone, started from code at the end, and the dialogue's canvas (child 0 is the window).
    engine::Ref<engine::GameObject> TutorialDialoge;
    engine::Ref<engine::Canvas> TutorialDialogeUi;
    // Where the tutorial's canvas sorts to be drawn above the results panel.
    int TutorialSortingOrder = 2;
    engine::Ref<engine::GameObject> SmokeOnPoint, EndingCam, EndPoint;
    engine::Ref<engine::Transform> EndVehiclePoint;
    engine::Ref<FadeOverlay> FaidandFaidOutPanel;

    bool OnDialogeUi = false;

    DAY3() : StoryDayScript({Day, Reward, true, true}) {}

    void HomeBtn();

    // The goal zone: the first play's ending, or a replay's pay at once.
    void EndReached(PlayerStoryScript& story, engine::GameObject& zone);
    // The steps of the first play's ending, on the vehicle's story component.
    void SetVehiclePosition();
    void ControlFaidIn(PlayerStoryScript& story);
    void OffEndingCamera(PlayerStoryScript& story);
    void ControlFaidOut();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

protected:
    void dayStarts() override;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "scenes/Cutscene.h"

namespace CustomVP {
class CarController1;
}
namespace engine {
class Camera;
class GameObject;
class RigidBody;
} // namespace engine
class IntelligentDistanceCalculator;
class VCarControl;

// What the days started from the selection screen's later cards share (days 3 to 7, each a scene script with its
// own instance): the story hub's day start, cut-scene, get-in and get-out handlers, the day's start with the
// character put into the car and the back lights on, the guidance to the day's goal, the restart through the
// transit scene, the way back to the jungle, and the day's pay.
//
// Design: the days' content comes in while the scene's loading picture is up, often before the vehicle loader has
// spawned the vehicle, so the day's start is counted from the later of the two: the content's creation and the
// vehicle's day-start signal. A start that ran without a vehicle would leave the character on foot with no car to
// get into, and the day could not be played.
class StoryDayScript : public engine::Component
{
public:
    static constexpr float DayStartDelay = 1.01f;
    static constexpr float SeatedDelay = 2.0f;

    engine::Ref<CustomVP::CarController1> carControllerScript;
    engine::Ref<engine::RigidBody> rbScript;
    engine::Ref<engine::GameObject> playercamera, carCamera, carcontrolsUI, playerControlsUI, levelComplete;
    engine::Ref<engine::Camera> VahicleCamera;
    // The HUD's guidance toward the day's goal: its system, its canvas and the goal's marker.
    engine::Ref<IntelligentDistanceCalculator> navigation_Rafarance;
    engine::Ref<engine::GameObject> navigation_Rafarance_Canvas, target;

    // Hub handlers.
    void RaffaranceDayStartMethod();
    void StartCutScene(Cutscene cutscene);
    void EnterInCar();
    void ExitInCar();

    // Scene bindings.
    void NaviagationRaffrancePass();
    void Restart();
    void NextBtn();
    void SceneLoadJungle();
    void CutSenePlayMethod(engine::GameObject* object, float seconds);

    void WaitForSecondsss();
    void EnterInCarLater();
    void ExitInCarLater();

    int day() const { return shape_.day; }
    int reward() const { return shape_.reward; }
    bool paid() const { return paid_; }

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

protected:
    struct Shape
    {
        int day;
        int reward;
        // Whether the driving controls come back 2 s after the character got in, and after a cut-scene.
        bool controlsAfterGettingIn;
        bool controlsAfterCutScene;
    };
    explicit StoryDayScript(Shape shape) : shape_(shape) {}

    // The day's own steps at its start, after the character got in and the lights came on.
    virtual void dayStarts() {}
    // The day's money, once per drive: the first finish also moves the progress keys. False when already paid.
    bool payTheDay();

    static engine::RigidBody* vehicleBody();
    static engine::GameObject* vehicle();
    static VCarControl* vehicleAnchors();

private:
    Shape shape_;
    bool subscribed_ = false;
    bool startScheduled_ = false;
    bool paid_ = false;
};

#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "scenes/Cutscene.h"

#include <memory>
#include <string>
#include <vector>

namespace CustomVP {
class CarController1;
class SurfaceManager;
} // namespace CustomVP
namespace engine {
class Camera;
class Figure;
class GameObject;
class RigidBody;
class TerrainLayer;
class Text;
class Transform;
} // namespace engine
class Intelligent2DArrow;
class IntelligentDistanceCalculator;
class LessonHighlight;
class PlayerStoryScript;
class TrailerController;

// Story day 1 in the jungle: on foot to the car, the four-wheel-drive lesson, the stuck jeep and its stranded
// owners, hitching the jeep, the gear and winch lessons, the river (its terrain swapped in), handing the jeep back,
// parking and the pay. Its steps advance by the vehicle's and the character's zones, the story hub's events, the
// scene's dialogue and button bindings, delayed calls and short routines.
class DAY1 : public engine::Component
{
public:
    static inline engine::RuntimeRef<DAY1> _instance;
    static constexpr int Day = 1;
    static constexpr int Reward = 2500;
    static constexpr float DayStartDelay = 1.5f;
    static constexpr float JeepCutsceneSeconds = 9.5f;
    static constexpr float RiverCutsceneSeconds = 17.3f;
    static constexpr float ParkDelay = 0.5f;
    static constexpr const char* FourWheelLessonKey = "Tatorail";
    static constexpr const char* WinchLessonKey = "Tatorial1";
    static constexpr const char* AttachButtonKey = "firsttimeaattachbutton";

    engine::Ref<Intelligent2DArrow> _intelligent2DArrow;
    // The on-screen guidance that follows the car camera.
    engine::Ref<IntelligentDistanceCalculator> navigation_Rafarance;
    engine::Ref<CustomVP::SurfaceManager> _surfaceManager;
    engine::Ref<CustomVP::CarController1> carControllerScript;
    engine::Ref<engine::RigidBody> rbScript;
    engine::Ref<engine::GameObject> Spling;

    // Three terrain textures of the river environment: the surfaces' kinds 0, 1 and 3 take them at the river.
    std::vector<std::shared_ptr<engine::TerrainLayer>> riverEnvTexture;
    engine::Ref<engine::Figure> girleAnimator, boyAnimator, oldMan;
    engine::Ref<LessonHighlight> fourwhealerBtn, winchButton, attachButton, towBtn;
    engine::Ref<engine::GameObject> door_anm;
    engine::Ref<engine::GameObject> playercamera, carCamera, endPoint, rivershow, stuckPeople;
    engine::Ref<engine::Transform> finalPoint;
    engine::Ref<engine::GameObject> jeepAttachPointCamera, jeepAttachPoint, caveHurdles, talkpeopleCamera;
    engine::Ref<engine::GameObject> jeepstuckTimeline;
    engine::Ref<TrailerController> stuckJeep;
    engine::Ref<engine::GameObject> dialogeJackCollider;
    engine::Ref<engine::Transform> playerTransform, playerTransform1;
    engine::Ref<engine::Text> messageAlertText;
    engine::Ref<engine::GameObject> dilogueBtnOk, alertBox, carcontrolsUI, playerControlsUI, directionarrow;
    engine::Ref<engine::GameObject> destinationArrowPointer;
    engine::Ref<engine::Transform> tutorialPanelParent, carExtrasPanel, winchPanel;
    engine::Ref<engine::GameObject> enterCar_Btn, map_Image;
    engine::Ref<engine::Transform> spawnPoint;
    engine::Ref<engine::GameObject> SitPoint, TutorialPanel, CarGare, PlayerMovingControls, FinalCheckPoint;
    // The virtual button of the on-screen gear button.
    std::string GareBtn = "GearButton";
    engine::Ref<engine::Camera> VahicleCamera;
    // The results panel shown once the car is parked.
    engine::Ref<engine::GameObject> completePanel;

    bool deattach = false;
    bool TrailorAttach = false;

    // Hub handlers.
    void RaffaranceDayStartMethod();
    void EnterInCar();
    void ExitInCar();
    void StartCutScene(Cutscene cutscene);
    void FourWheelerTrrigerMethod();
    void TutoialFourWheelDriveMehod();
    void WinchTrrigerMethod();
    void RiverWinchTerrainMethod();

    // Scene bindings.
    void SitInCar();
    void DialogeMethodplay();
    void ControlSpling();
    void IdlePlayAnimation();
    void IdlePlayAnimation(int i);
    void PlayerTransform();
    void PlayAnimation(int i);
    void AttachTrailor();
    void PlayAttachTutorial();
    void WinchClick();
    void AttachButton();
    void TowBtnClick();
    void TutoialFourWinchMehod();
    void DeAttachTrailor();
    void DialogueCall(const std::string& text, bool active);
    void NaviagationRaffrancePass();
    void SavePlayerPrefs();
    void Restart();
    void NextBtn();
    void CutSenePlayMethod(engine::GameObject* object, float seconds);
    void Event(float, engine::GameObject*) {}
    void StartEvent() {}

    // Called by the vehicle's zones; the two talks run as routines of the vehicle's story component.
    static engine::Routine TalkWithProblemPeople(engine::Ref<DAY1> day);
    static engine::Routine TalkWithThanksPeople(engine::Ref<DAY1> day);
    void AttachTutorialPanelsOn();
    static engine::Routine Parkcar(engine::Ref<DAY1> day);

    void WaitForSecondsss();
    void EnterInCarLater();
    void ExitInCarLater();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine doorRoutine();
    engine::Routine jackRoutine();
    void lesson(const engine::Ref<LessonHighlight>& button, bool on, engine::Transform* home);
    void endFourWheelLesson(bool stop);
    // The dimmed overlay a lesson's button is moved above.
    void showOverlay(bool shown);
    void say(const std::string& text);
    void girl(const char* state);
    bool subscribed_ = false;
    bool paid_ = false;
};

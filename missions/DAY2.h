#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "scenes/Cutscene.h"

#include <memory>
#include <string>

namespace CustomVP {
class CarController1;
}
namespace engine {
class Camera;
class Figure;
class GameObject;
class Material;
class MeshRenderer;
class RigidBody;
class Transform;
} // namespace engine
class IntelligentDistanceCalculator;

// Story day 2 in the jungle: the day starts in the car in rear-wheel drive; the player hitches a trailer and
// drives to a broken bridge, which is built when the vehicle reaches it with the trailer hitched; the day ends
// with the vehicle stopped at the goal and the pay.
class DAY2 : public engine::Component
{
public:
    static inline engine::RuntimeRef<DAY2> _instance;
    static constexpr int Day = 2;
    static constexpr int Reward = 3000;
    static constexpr float DayStartDelay = 1.01f;

    engine::Ref<CustomVP::CarController1> carControllerScript;
    engine::Ref<engine::RigidBody> rbScript;
    // The broken bridge (tagged "bridge") and the two bridges (tagged "Bridge": child 0 built, child 1 broken).
    engine::Ref<engine::MeshRenderer> meshRender;
    engine::Ref<engine::GameObject> BuildBrig;

    engine::Ref<IntelligentDistanceCalculator> navigation_Rafarance;
    engine::Ref<engine::GameObject> trailerCheckpointMarker;
    engine::Ref<engine::Figure> boyAnimator;
    engine::Ref<engine::GameObject> playercamera, carCamera;
    engine::Ref<engine::Camera> VehicleCamera;
    engine::Ref<engine::GameObject> dialogeJackCollider, dialogeJackCollider1;
    engine::Ref<engine::GameObject> Trailer1, Trailer2;
    engine::Ref<engine::GameObject> carcontrolsUI, playerControlsUI, fadeInFadeOut_anm, navigationCanvas;
    std::shared_ptr<engine::Material> mat2;
    engine::Ref<engine::Transform> spawnPoint;
    std::string GareBtn = "GearButton";
    // The results panel shown once the vehicle stops at the goal.
    engine::Ref<engine::GameObject> completePanel;

    bool trailerAttach = false;

    void RaffaranceDayStartMethod();
    void StartCutScene(Cutscene cutscene);
    void EnterInCar();
    void ExitInCar();

    void AttachTrailermethod();
    void StopMyVehicle();
    void SavePlayerPrefs();
    void PlayAnimation(int i);
    void NaviagationRaffrancePass();
    void Restart();
    void NextBtn();
    void CutSenePlayMethod(engine::GameObject* object, float seconds);
    // The bridge zone with the trailer hitched: the bridge is built.
    void BuildBridge(engine::GameObject& zone);

    void WaitForSecondsss();
    void EnterInCarLater();
    void ExitInCarLater();

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine boyRoutine();
    bool subscribed_ = false;
    bool paid_ = false;
};

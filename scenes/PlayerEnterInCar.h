#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "scenes/Cutscene.h"

namespace engine {
class Camera;
}

// The story scene's switch between the on-foot character and the car: cameras and controls follow the hub's
// "EnterInCar" and "ExitInCar" (the new controls 2 s later, once the character is through the door), cut-scenes
// hide the car camera and controls for their length, and the character gets in on its own 1.01 s after the start.
class PlayerEnterInCar : public engine::Component
{
public:
    static inline engine::RuntimeRef<PlayerEnterInCar> _instance;
    static constexpr float AutoEnterDelay = 1.01f;
    static constexpr float ControlsDelay = 2.0f;

    engine::Ref<engine::GameObject> carCamera;
    engine::Ref<engine::GameObject> playercamera;
    engine::Ref<engine::GameObject> playerControlsUI;
    engine::Ref<engine::GameObject> carcontrolsUI;
    engine::Ref<engine::Camera> VehicleCamera;

    void StartCutScene(Cutscene cutscene);
    void EnterInCar();
    void ExitInCar();
    void CutSenePlayMethod(engine::GameObject* object, float seconds);
    engine::Routine CutScenePlay(engine::Ref<engine::GameObject> object, float seconds);
    engine::Routine DealyKinematic(bool EnterOrNot);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine autoEnter();
};

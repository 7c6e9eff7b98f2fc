#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/RuntimeRef.h"
#include "platform/core/Transform.h"

#include "scenes/VCarControl.h"

#include <string>

namespace engine {
class Animator;
class CharacterController;
class Figure;
class LimbIK;
} // namespace engine

// Tag names of the vehicle's door triggers; nothing reads them.
struct vTagSystem
{
    std::string car_Tag = "carDoor";
    std::string Usercustom_Tag;
};

// The on-foot character getting into and out of the player's vehicle, on the character's object. Getting in: the
// controller and physics go off, the character stands at the door point while the door opens, and 2.5 s later it
// sits in the seat with hands on the grips and feet on the pedals. Getting out: from the seat, 2.5 s, then on foot
// at the door point, upright and facing the world's forward axis. Both are announced on the story hub.
class VCarEnterExit : public engine::Component
{
public:
    static inline engine::RuntimeRef<VCarEnterExit> _instance;
    static constexpr const char* EnterExitLayerName = "EnterExitCar";
    static constexpr const char* GetInCarParameter = "GetInCar";
    static constexpr float SeatSeconds = 2.5f;
    static constexpr float VehicleLookupDelay = 1.0f;
    // The constraints of Rig, by slot.
    static constexpr int LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3;

    engine::Ref<engine::CharacterController> _charCtrl;
    engine::Ref<VCarControl> currentVCarContol;
    vTagSystem CarTagSystem;
    bool _getInCar = false;
    bool _getInLowCar = false;
    bool driving = false;
    int EnterExitLayer = -1;
    engine::Ref<engine::Figure> _animator;
    // Seated hands and feet: four limbs on the car's grips and pedals, on while driving.
    engine::Ref<engine::LimbIK> Rig;
    float handWeight = 1.0f;
    float legWeight = 1.0f;
    engine::Ref<engine::Transform> rHand, lHand, rLeg, lLeg, lKnee, rKnee;
    bool allowIK = false;
    bool allowRh = false;
    // The animator's own goals, from the six targets above.
    engine::Ref<engine::LimbIK> AnimatorGoals;

    void EnterCar();
    // Gets out of the player's vehicle; without its anchors there is nowhere to get out to, and nothing happens.
    void ExitVehicle();
    void SetCarIkTransform(engine::Transform* rHand, engine::Transform* lHand, engine::Transform* rLeg,
                           engine::Transform* lLeg, engine::Transform* rKne, engine::Transform* lKne, float handWeight,
                           float legWeight);

    engine::Routine GetInCar();
    engine::Routine GetOutCar();
    void HandleEnterVehicle();
    void HandleExitVehicle();
    void SetVehicleAnimator();
    engine::Routine DelayCallStart();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onDestroy() override;

private:
    engine::Animator* animator() const;
    void hideChild(bool hidden);
    void setDoor(bool open);
};

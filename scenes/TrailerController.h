#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <functional>
#include <vector>

namespace engine {
class Collider;
class ConfigurableJoint;
class GameObject;
class LineRenderer;
class RigidBody;
class Transform;
} // namespace engine

namespace CustomVP {
class TrailerWheelCollider;
class WheelComponent;
} // namespace CustomVP

class CarUIControl;
class VehicleDataManager;
class VehicleNetView;

// On every trailer template. The player's trailer hitches to the player's vehicle with a joint, spins its visible
// wheels with its wheel colliders, brakes with the vehicle while hitched and holds itself unhitched, straps down a
// vehicle carried on the deck and offers the HUD's attach and swap buttons. Another player's replica only follows
// its owner and goes away with the owner's vehicle.
//
// Several trailers can stand in one scene: one tap on attach hitches only the nearest trailer that offers it, detach
// unhitches only the hitched one, and each button shows when any trailer offers it.
class TrailerController : public engine::Component
{
public:
    static constexpr float UnhitchedBrakeTorque = 1000.0f;
    static constexpr float AttachDistance = 2.0f;
    static constexpr float SwapDistance = 10.0f;
    static constexpr float Drag = 0.4f;

    std::vector<engine::Ref<CustomVP::TrailerWheelCollider>> wc;
    std::vector<engine::Ref<engine::Transform>> wheels;
    std::vector<engine::Ref<engine::LineRenderer>> straps;
    std::vector<engine::Ref<engine::Transform>> strapsMounts;
    engine::Ref<engine::Collider> supportCollider;
    engine::Vector3 connectPoint;
    engine::Vector3 center;
    bool gooseneck = false;

    bool connected = false;
    engine::Ref<engine::ConfigurableJoint> joint;
    bool multiplayerTrailer = false;
    engine::Ref<VehicleNetView> playerView;
    bool mpConnected = false;
    engine::Ref<engine::GameObject> mpCarOnMe;
    engine::Ref<VehicleDataManager> loadedVehicle;
    std::vector<engine::Ref<CustomVP::WheelComponent>> loadedVehicleWheelColliders;

    // Told the hitched state on every hitch and unhitch, for the room to pass on to the other players.
    std::function<void(bool connected)> onHitchChanged;

    CarUIControl* ui();
    engine::RigidBody* rb();

    void ConnectToCar();
    void Attach();
    void Detach();
    // Told by a vehicle that has been loaded onto the deck.
    void VehicleLoadedOnMe(engine::GameObject* vehicle);

    // What the attach and swap buttons hang on, read from the scene each frame.
    struct Situation
    {
        bool trailerGooseneck = false;
        bool vehicleHasGooseneckMount = false;
        bool vehicleIsAtv = false;
        bool hitched = false;
        bool upright = true;
        bool vehicleLoaded = false;
        bool winchBusy = false;
        bool ridingOtherTrailer = false;
        engine::Vector3 vehicleMount;
        engine::Vector3 trailerHitch;
        engine::Vector3 vehiclePosition;
        engine::Vector3 trailerPosition;
    };
    static bool attachOffered(const Situation& s);
    static bool swapOffered(const Situation& s);
    // This trailer's situation against the player's vehicle; false without one.
    bool situation(Situation& s);

    void onCreate() override;
    void onDestroy() override;
    void onStart() override;
    void onUpdate() override;

private:
    engine::Ref<CarUIControl> ui_;
    engine::Ref<engine::RigidBody> rb_;

    void updateStraps();
    void updateWheels();
    // Run by the first trailer each frame for all of them: the attach tap and the HUD's buttons.
    static void updateShared();
};

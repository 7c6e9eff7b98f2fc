#pragma once

#include "platform/core/Object.h"
#include "platform/core/Services.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <optional>
#include <string>

class DroneController;
class IKDriverController;
class PlayerInfoUI;
class VehicleNetView;
namespace engine {
class GameObject;
class Transform;
} // namespace engine

// What the game below the driving scene (the vehicles and the rooms) asks of it: the HUD, the camera, the driver or
// rider figure, the trailer hitch, the camera drone, the winch, the weather and the story hub. The driving scene
// provides it as its objects start; a test may provide its own first. Where the scene lacks the HUD, camera or weather,
// or an object lacks the part asked about, a call does nothing and a question has its stated answer; those are also
// what every call does unless a provider overrides it, so a test's own overrides only what it watches.
//
// Design: the layers below cannot know the scene's types. The driver and the drone are held as references to types
// only declared here and handed back in; a trailer is asked about by its object.
class DrivingSceneServices
{
public:
    virtual ~DrivingSceneServices() = default;

    // This runtime's driving scene; none outside one.
    static DrivingSceneServices* get() { return engine::Service<DrivingSceneServices>::get(); }

    // The driving HUD.
    virtual bool HasHud() const { return false; }
    virtual void ShowNotification(const std::string& text, bool blinking) {}
    virtual void SwitchFlipButton(bool show) {}
    virtual void UpdateThermometer(float temperatureRatio) {}
    virtual void SetCurrentGear(int number) {}
    virtual void SetupGearButton(int selectedPosition) {}
    virtual void SetupDiffLockButton(int selectedPosition) {}
    virtual void SetupDriveButton(int selectedPosition) {}
    virtual void HideAllDrivetrainOptions() {}
    virtual void ToggleEbrake(bool show) {}
    virtual void ToggleGearShifter(bool show) {}
    virtual void SwitchWinchToggleButton(bool show) {}
    virtual void ToggleRepairButton(bool show) {}
    virtual void UpdateSwapButtonText(int swapTimer) {}
    virtual void DroneModeChanged(bool droneMode) {}
    virtual void ShowLoadingScreen(bool show) {}
    virtual void ShowFollowVehicleWindow(const std::string& playerName) {}
    // The panels a wait for another player's answer hides: the extras, the driving controls, the winch's.
    virtual void ToggleCarExtras(bool show) {}
    virtual void ToggleCarControls(bool show) {}
    virtual void ToggleWinchControls(bool show) {}
    // Riding on another player's trailer: the load and unload buttons, the rider's wait for the answer and the
    // trailer owner's question.
    virtual void ShowLoadOnOtherTrailerButton(bool show) {}
    virtual void ShowUnloadFromOtherTrailerButton(bool show) {}
    virtual void ShowWaitingForTrailerResponse(bool show) {}
    virtual void ShowTraileringRequest(bool show) {}

    // The camera: a shake of a hit, the drone's view, and back to following the vehicle.
    virtual void ShakeCamera() {}
    virtual void SetDroneCamera(const engine::Ref<DroneController>& drone) {}
    virtual void FollowCamera() {}

    // The driver or rider figure on a vehicle's root; none on a vehicle without one.
    virtual engine::Ref<IKDriverController> DriverOf(const engine::GameObject& vehicle) const { return nullptr; }
    // Thrown off the vehicle; false without a figure.
    virtual bool DriverKnockedOut(const engine::Ref<IKDriverController>& driver) const { return false; }
    // The figure's component is on; false without a figure.
    virtual bool DriverSeated(const engine::Ref<IKDriverController>& driver) const { return false; }
    virtual void ToggleDriver(const engine::Ref<IKDriverController>& driver, bool show, bool showHands) {}
    // A vehicle carried on a trailer: its figure hidden and switched off.
    virtual void PutAwayDriver(const engine::Ref<IKDriverController>& driver) {}
    // A vehicle turned into a carried dummy loses its figure.
    virtual void RemoveDriver(engine::GameObject& vehicle) {}

    // The trailer hitch on a trailer's root object (a template's too); none on any other object.
    struct Trailer
    {
        bool connected = false;
        bool gooseneck = false;
        // Where a carried vehicle stands, in the trailer's space.
        engine::Vector3 center;
        // Another player's trailer as this client shows it: hitched to its owner's vehicle, and carrying a rider.
        bool mpConnected = false;
        bool carrying = false;
    };
    virtual std::optional<Trailer> TrailerOf(const engine::GameObject& trailer) const { return std::nullopt; }
    virtual void ConnectTrailerToCar(engine::GameObject& trailer) {}
    virtual void AttachTrailer(engine::GameObject& trailer) {}
    virtual void DetachTrailer(engine::GameObject& trailer) {}
    virtual void VehicleLoadedOnTrailer(engine::GameObject& trailer, engine::GameObject& vehicle) {}
    // The copy of another player's vehicle that rides the trailer now; none when it left.
    virtual void SetTrailerRider(engine::GameObject& trailer, engine::GameObject* rider) {}

    // The camera drone's controller on a drone object; none on any other.
    virtual engine::Ref<DroneController> DroneOf(const engine::GameObject& drone) const { return nullptr; }

    // Other players' vehicles as the rooms show them: name tags and drone labels under the HUD (none without a HUD),
    // the ramming question, the replicas of their drones and trailers, and their riders thrown off.
    virtual engine::Ref<PlayerInfoUI> CreatePlayerInfoBox(VehicleNetView& view) { return nullptr; }
    // The drone's label object, for the owner's view to show only while the drone flies; none without a HUD.
    virtual engine::Ref<engine::GameObject> CreateDroneInfoBox(const engine::Ref<DroneController>& drone,
                                                               VehicleNetView& ownerView)
    {
        return nullptr;
    }
    virtual void ShowRammingWindow(const std::string& playerName) {}
    virtual void MakeMultiplayerDrone(const engine::Ref<DroneController>& drone, VehicleNetView& view) {}
    virtual void UpdateMpTilt(const engine::Ref<DroneController>& drone, float side, float forward) {}
    // The drone's side and forward tilt; zero without a drone.
    virtual engine::Vector2 DroneTilt(const engine::Ref<DroneController>& drone) const { return {}; }
    virtual void MakeTrailerReplica(engine::GameObject& trailer, VehicleNetView& owner, bool mpConnected) {}
    virtual void SetTrailerMpConnected(engine::GameObject& trailer, bool mpConnected) {}
    virtual void DoKnockOut(const engine::Ref<IKDriverController>& driver, const engine::Vector3& force) {}

    // The winch, and what the other players' winch messages tell it; false and nothing without one.
    virtual bool HasWinch() const { return false; }
    // The player's winch is out, aiming or pulling.
    virtual bool WinchMode() const { return false; }
    virtual void AddWinchTarget(const engine::Vector3& position, engine::Transform* parent, bool dynamicTarget) {}
    virtual void OnWinchRequest(VehicleNetView& requester, const std::string& displayName) {}
    virtual void OnWinchRequestAccepted(VehicleNetView& acceptingCar) {}
    virtual void OnWinchRequestDeclined(VehicleNetView& decliningCar) {}
    virtual void OnOtherCarAttachedToUs(VehicleNetView& attachingCar) {}
    virtual void OnOtherCarDetachedFromUs(VehicleNetView& detachingCar) {}
    virtual void OnDynamicCableCreated(const std::string& cableID, VehicleNetView& car1, VehicleNetView& car2) {}
    virtual void OnStaticCableCreated(const std::string& cableID, VehicleNetView& car, const engine::Vector3& target) {}
    virtual void OnCableDestroyed(const std::string& cableID, int ownerActor) {}

    // The weather's rain, as a room's master shares it; none without weather.
    virtual std::optional<bool> Rainy() const { return std::nullopt; }
    virtual void SetRainy(bool rainy) {}
    virtual void ChangeWeatherImmediately(bool rainy) {}

    // The sky: 0 clear to 1 fully overcast and raining; 0 without weather.
    virtual float Overcast() const { return 0.0f; }
    // The story hub's terrain hand-over to the surface manager; nothing without a hub.
    virtual void SurfaceManagerAssignTerrainMethod() {}
};

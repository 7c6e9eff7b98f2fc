/*
 * Lets vehicle code question and command the driving scene through one interface. The class has no
 * data members, so it remembers nothing between calls and two equal questions can get different
 * answers as the scene changes. Control starts at Provide, which DroneController calls from
 * onCreate; after that, calls arrive through DrivingSceneServices.
 */
#pragma once

#include "vehicle/services/DrivingSceneServices.h"

// The driving scene's side of DrivingSceneServices: each call goes to the scene's HUD, camera, weather and story hub
// as they are at that moment, and to the figure, trailer or drone component asked about.
class DrivingSceneProvider final : public DrivingSceneServices
{
public:
    // Provides this runtime's driving scene services unless it has them; every scene object that serves them calls
    // this as it is made.
    static void Provide();

    // The HUD orders below return nothing, so this is the way to learn whether a HUD is there
    // before relying on one.
    bool HasHud() const override;
    void ShowNotification(const std::string& text, bool blinking) override;
    void SwitchFlipButton(bool show) override;
    void UpdateThermometer(float temperatureRatio) override;
    void SetCurrentGear(int number) override;
    void SetupGearButton(int selectedPosition) override;
    void SetupDiffLockButton(int selectedPosition) override;
    void SetupDriveButton(int selectedPosition) override;
    void HideAllDrivetrainOptions() override;
    void ToggleEbrake(bool show) override;
    void ToggleGearShifter(bool show) override;
    void SwitchWinchToggleButton(bool show) override;
    void ToggleRepairButton(bool show) override;
    void UpdateSwapButtonText(int swapTimer) override;
    void DroneModeChanged(bool droneMode) override;
    void ShowLoadingScreen(bool show) override;
    void ShowFollowVehicleWindow(const std::string& playerName) override;
    void ToggleCarExtras(bool show) override;
    void ToggleCarControls(bool show) override;
    void ToggleWinchControls(bool show) override;
    void ShowLoadOnOtherTrailerButton(bool show) override;
    void ShowUnloadFromOtherTrailerButton(bool show) override;
    void ShowWaitingForTrailerResponse(bool show) override;
    void ShowTraileringRequest(bool show) override;

    void ShakeCamera() override;
    void SetDroneCamera(const engine::Ref<DroneController>& drone) override;
    void FollowCamera() override;

    // The reference returned here is what DriverKnockedOut, DriverSeated, ToggleDriver,
    // PutAwayDriver and DoKnockOut take; RemoveDriver starts from the vehicle instead.
    engine::Ref<IKDriverController> DriverOf(const engine::GameObject& vehicle) const override;
    bool DriverKnockedOut(const engine::Ref<IKDriverController>& driver) const override;
    bool DriverSeated(const engine::Ref<IKDriverController>& driver) const override;
    void ToggleDriver(const engine::Ref<IKDriverController>& driver, bool show, bool showHands) override;
    void PutAwayDriver(const engine::Ref<IKDriverController>& driver) override;
    void RemoveDriver(engine::GameObject& vehicle) override;

    // An empty optional is an answer of its own, so test it before reading the Trailer.
    std::optional<Trailer> TrailerOf(const engine::GameObject& trailer) const override;
    void ConnectTrailerToCar(engine::GameObject& trailer) override;
    void AttachTrailer(engine::GameObject& trailer) override;
    void DetachTrailer(engine::GameObject& trailer) override;
    void VehicleLoadedOnTrailer(engine::GameObject& trailer, engine::GameObject& vehicle) override;
    // The rider is a pointer where the other trailer calls take references, so the signature
    // admits null.
    void SetTrailerRider(engine::GameObject& trailer, engine::GameObject* rider) override;

    engine::Ref<DroneController> DroneOf(const engine::GameObject& drone) const override;

    engine::Ref<PlayerInfoUI> CreatePlayerInfoBox(VehicleNetView& view) override;
    engine::Ref<engine::GameObject> CreateDroneInfoBox(const engine::Ref<DroneController>& drone,
                                                       VehicleNetView& ownerView) override;
    void ShowRammingWindow(const std::string& playerName) override;
    // DroneController::MakeMultiplayer switches a drone to the leans its owner streams: it then
    // ignores the stick, adds no force to its body and destroys itself once the view is gone.
    void MakeMultiplayerDrone(const engine::Ref<DroneController>& drone, VehicleNetView& view) override;
    // DroneController limits each value to -1..1 and skips a non-finite one, so a side of 1.7 is
    // kept as 1 while NaN leaves the last lean in place.
    void UpdateMpTilt(const engine::Ref<DroneController>& drone, float side, float forward) override;
    engine::Vector2 DroneTilt(const engine::Ref<DroneController>& drone) const override;
    void MakeTrailerReplica(engine::GameObject& trailer, VehicleNetView& owner, bool mpConnected) override;
    void SetTrailerMpConnected(engine::GameObject& trailer, bool mpConnected) override;
    void DoKnockOut(const engine::Ref<IKDriverController>& driver, const engine::Vector3& force) override;

    bool HasWinch() const override;
    bool WinchMode() const override;
    void AddWinchTarget(const engine::Vector3& position, engine::Transform* parent, bool dynamicTarget) override;
    void OnWinchRequest(VehicleNetView& requester, const std::string& displayName) override;
    void OnWinchRequestAccepted(VehicleNetView& acceptingCar) override;
    void OnWinchRequestDeclined(VehicleNetView& decliningCar) override;
    void OnOtherCarAttachedToUs(VehicleNetView& attachingCar) override;
    void OnOtherCarDetachedFromUs(VehicleNetView& detachingCar) override;
    void OnDynamicCableCreated(const std::string& cableID, VehicleNetView& car1, VehicleNetView& car2) override;
    void OnStaticCableCreated(const std::string& cableID, VehicleNetView& car, const engine::Vector3& target) override;
    // The cable is named by its ID and the owner by a number, so unlike the two creation calls
    // this one needs no VehicleNetView.
    void OnCableDestroyed(const std::string& cableID, int ownerActor) override;

    // Three answers are possible: true, false and no value. Testing the optional itself only asks
    // whether there is a value, so an answer of false would still pass; read the contents to learn
    // if it rains.
    std::optional<bool> Rainy() const override;
    void SetRainy(bool rainy) override;
    void ChangeWeatherImmediately(bool rainy) override;

    float Overcast() const override;
    void SurfaceManagerAssignTerrainMethod() override;
};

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

    void ShakeCamera() override;
    void SetDroneCamera(const engine::Ref<DroneController>& drone) override;
    void FollowCamera() override;

    engine::Ref<IKDriverController> DriverOf(const engine::GameObject& vehicle) const override;
    bool DriverKnockedOut(const engine::Ref<IKDriverController>& driver) const override;
    bool DriverSeated(const engine::Ref<IKDriverController>& driver) const override;
    void ToggleDriver(const engine::Ref<IKDriverController>& driver, bool show, bool showHands) override;
    void PutAwayDriver(const engine::Ref<IKDriverController>& driver) override;
    void RemoveDriver(engine::GameObject& vehicle) override;

    std::optional<Trailer> TrailerOf(const engine::GameObject& trailer) const override;
    void ConnectTrailerToCar(engine::GameObject& trailer) override;
    void AttachTrailer(engine::GameObject& trailer) override;
    void DetachTrailer(engine::GameObject& trailer) override;
    void VehicleLoadedOnTrailer(engine::GameObject& trailer, engine::GameObject& vehicle) override;

    engine::Ref<DroneController> DroneOf(const engine::GameObject& drone) const override;

    float Overcast() const override;
    void SurfaceManagerAssignTerrainMethod() override;
};

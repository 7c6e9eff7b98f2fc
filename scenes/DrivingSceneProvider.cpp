/*
 * Implements the DrivingSceneServices calls on top of the objects of the driving scene: the HUD,
 * the camera, the winch, the weather, the story hub, and the driver, trailer and drone components.
 * Singletons and trailer components are looked up anew at each call, while drivers and drones are
 * found once by DriverOf and DroneOf and handed back by the caller as a Ref. Where the target is
 * missing, commands do nothing and queries answer with false, null, an empty optional or a default
 * value. Callers therefore need no checks of their own before a command, but get no sign that it
 * was dropped.
 */
#include "scenes/DrivingSceneProvider.h"

#include "multiplayer/VehicleNetView.h"
#include "platform/core/GameObject.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/DroneController.h"
#include "scenes/DroneInfoUI.h"
#include "scenes/GameManager.h"
#include "scenes/IKDriverController.h"
#include "scenes/TrailerController.h"
#include "scenes/WeatherController.h"
#include "scenes/WinchManager.h"

#include <memory>

namespace {

CarUIControl* hud()
{
    return CarUIControl::Instance.get();
}

// Takes a const object yet returns a mutable component, so that the TrailerOf query and the
// commands can share it. Null means the object has no TrailerController.
TrailerController* hitchOf(const engine::GameObject& trailer)
{
    return trailer.getComponent<TrailerController>();
}

WinchManager* winch()
{
    return WinchManager::Instance.get();
}

} // namespace

void DrivingSceneProvider::Provide()
{
    // The lambda builds a provider only when the service calls it, and the unique_ptr passes
    // ownership to the service.
    engine::Service<DrivingSceneServices>::provideOnce([] { return std::make_unique<DrivingSceneProvider>(); });
}

// The way to learn whether HUD commands have any effect, since they return nothing.
bool DrivingSceneProvider::HasHud() const
{
    return hud() != nullptr;
}

// Without a HUD the text is dropped, not queued. The same goes for the other HUD commands: a state
// set before the HUD exists has to be sent again afterwards.
void DrivingSceneProvider::ShowNotification(const std::string& text, bool blinking)
{
    if (CarUIControl* ui = hud())
        ui->ShowNotification(text, blinking);
}

void DrivingSceneProvider::SwitchFlipButton(bool show)
{
    if (CarUIControl* ui = hud())
        ui->SwitchFlipButton(show);
}

// The ratio goes on as it is, with no clamping here; the gear and button positions below are
// likewise passed unchecked.
void DrivingSceneProvider::UpdateThermometer(float temperatureRatio)
{
    if (CarUIControl* ui = hud())
        ui->UpdateThermometer(temperatureRatio);
}

void DrivingSceneProvider::SetCurrentGear(int number)
{
    if (CarUIControl* ui = hud())
        ui->SetCurrentGear(number);
}

void DrivingSceneProvider::SetupGearButton(int selectedPosition)
{
    if (CarUIControl* ui = hud())
        ui->SetupGearButton(selectedPosition);
}

void DrivingSceneProvider::SetupDiffLockButton(int selectedPosition)
{
    if (CarUIControl* ui = hud())
        ui->SetupDiffLockButton(selectedPosition);
}

void DrivingSceneProvider::SetupDriveButton(int selectedPosition)
{
    if (CarUIControl* ui = hud())
        ui->SetupDriveButton(selectedPosition);
}

void DrivingSceneProvider::HideAllDrivetrainOptions()
{
    if (CarUIControl* ui = hud())
        ui->HideAllDrivetrainOptions();
}

void DrivingSceneProvider::ToggleEbrake(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleEbrake(show);
}

void DrivingSceneProvider::ToggleGearShifter(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleGearShifter(show);
}

void DrivingSceneProvider::SwitchWinchToggleButton(bool show)
{
    if (CarUIControl* ui = hud())
        ui->SwitchWinchToggleButton(show);
}

void DrivingSceneProvider::ToggleRepairButton(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleRepairButton(show);
}

void DrivingSceneProvider::UpdateSwapButtonText(int swapTimer)
{
    if (CarUIControl* ui = hud())
        ui->UpdateSwapButtonText(swapTimer);
}

void DrivingSceneProvider::DroneModeChanged(bool droneMode)
{
    if (CarUIControl* ui = hud())
        ui->DroneModeChanged(droneMode);
}

void DrivingSceneProvider::ShowLoadingScreen(bool show)
{
    // The HUD can exist while its LoadingScreen reference is empty, hence two checks.
    if (CarUIControl* ui = hud())
        if (engine::GameObject* screen = ui->LoadingScreen.get())
            screen->setActive(show);
}

void DrivingSceneProvider::ShowFollowVehicleWindow(const std::string& playerName)
{
    if (CarUIControl* ui = hud())
        ui->ShowFollowVehicleWindow(playerName);
}

void DrivingSceneProvider::ToggleCarExtras(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleCarExtras(show);
}

void DrivingSceneProvider::ToggleCarControls(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleCarControls(show);
}

void DrivingSceneProvider::ToggleWinchControls(bool show)
{
    if (CarUIControl* ui = hud())
        ui->ToggleWinchControls(show);
}

namespace {

// Takes a pointer to a member, so callers can name a HUD field before it is known that a HUD
// exists; the field is read only after that check. An object already in the wanted state is left
// alone: with show true and activeSelf true, setActive is not called, so repeating a call costs
// little.
void showOnHud(engine::Ref<engine::GameObject> CarUIControl::*item, bool show)
{
    if (CarUIControl* ui = CarUIControl::Instance.get())
        if (engine::GameObject* object = (ui->*item).get(); object && object->activeSelf() != show)
            object->setActive(show);
}

} // namespace

void DrivingSceneProvider::ShowLoadOnOtherTrailerButton(bool show)
{
    showOnHud(&CarUIControl::loadOnOtherPlayerTrailerButton, show);
}

void DrivingSceneProvider::ShowUnloadFromOtherTrailerButton(bool show)
{
    showOnHud(&CarUIControl::unloadFromOtherPlayerTrailerButton, show);
}

void DrivingSceneProvider::ShowWaitingForTrailerResponse(bool show)
{
    showOnHud(&CarUIControl::waitingForLoadOnTrailerResponseWindow, show);
}

void DrivingSceneProvider::ShowTraileringRequest(bool show)
{
    showOnHud(&CarUIControl::traileringRequestWindow, show);
}

void DrivingSceneProvider::ShakeCamera()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->Shake();
}

// Unlike the other drone commands, this one does not stop at an empty reference: the camera
// controller receives a null pointer and decides what that means.
void DrivingSceneProvider::SetDroneCamera(const engine::Ref<DroneController>& drone)
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetDroneCamera(drone.get());
}

void DrivingSceneProvider::FollowCamera()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->cameraMode = CameraController::CameraMode::Follow;
}

// Callers may keep the result and pass it to the driver calls below, which test it again each time
// because the driver can be gone by then.
engine::Ref<IKDriverController> DrivingSceneProvider::DriverOf(const engine::GameObject& vehicle) const
{
    return vehicle.getComponent<IKDriverController>();
}

// False also when there is no driver, so a false answer does not prove that someone is at the
// wheel.
bool DrivingSceneProvider::DriverKnockedOut(const engine::Ref<IKDriverController>& driver) const
{
    return driver && driver->KnockedOut;
}

// Seated means that the component is enabled. PutAwayDriver clears that flag, so the answer is
// false from then on until something enables the component again.
bool DrivingSceneProvider::DriverSeated(const engine::Ref<IKDriverController>& driver) const
{
    return driver && driver->enabled();
}

void DrivingSceneProvider::ToggleDriver(const engine::Ref<IKDriverController>& driver, bool show, bool showHands)
{
    if (driver)
        driver->ToggleDriver(show, showHands);
}

// The component stays on the vehicle, only disabled, and can be enabled again; RemoveDriver takes
// it off altogether.
void DrivingSceneProvider::PutAwayDriver(const engine::Ref<IKDriverController>& driver)
{
    if (!driver)
        return;
    driver->ToggleDriver(false, false);
    driver->setEnabled(false);
}

void DrivingSceneProvider::RemoveDriver(engine::GameObject& vehicle)
{
    vehicle.removeComponent<IKDriverController>();
}

std::optional<DrivingSceneServices::Trailer> DrivingSceneProvider::TrailerOf(const engine::GameObject& trailer) const
{
    const TrailerController* hitch = hitchOf(trailer);
    // An empty optional says that the object is no trailer, which differs from a trailer with
    // connected false.
    if (!hitch)
        return std::nullopt;
    // The values are matched to the members of Trailer by position, so their order has to follow
    // that struct; two swapped flags would still compile. The rider is reduced to whether there is
    // one.
    return Trailer{hitch->connected, hitch->gooseneck, hitch->center, hitch->mpConnected,
                   static_cast<bool>(hitch->mpCarOnMe)};
}

void DrivingSceneProvider::ConnectTrailerToCar(engine::GameObject& trailer)
{
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->ConnectToCar();
}

void DrivingSceneProvider::AttachTrailer(engine::GameObject& trailer)
{
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->Attach();
}

void DrivingSceneProvider::DetachTrailer(engine::GameObject& trailer)
{
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->Detach();
}

void DrivingSceneProvider::VehicleLoadedOnTrailer(engine::GameObject& trailer, engine::GameObject& vehicle)
{
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->VehicleLoadedOnMe(&vehicle);
}

// A null rider clears the place, and TrailerOf then reports nobody on the trailer. This only
// writes the reference, whereas VehicleLoadedOnTrailer calls into the controller.
void DrivingSceneProvider::SetTrailerRider(engine::GameObject& trailer, engine::GameObject* rider)
{
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->mpCarOnMe = rider;
}

engine::Ref<DroneController> DrivingSceneProvider::DroneOf(const engine::GameObject& drone) const
{
    return drone.getComponent<DroneController>();
}

// The result is null without a HUD, so test it before use.
engine::Ref<PlayerInfoUI> DrivingSceneProvider::CreatePlayerInfoBox(VehicleNetView& view)
{
    CarUIControl* ui = hud();
    return ui ? ui->CreatePlayerInfoBox(view) : nullptr;
}

engine::Ref<engine::GameObject> DrivingSceneProvider::CreateDroneInfoBox(const engine::Ref<DroneController>& drone,
                                                                         VehicleNetView& ownerView)
{
    CarUIControl* ui = hud();
    // The condition groups as (ui && drone), so the drone is dereferenced only when both are
    // there. The tag can still be null if the HUD returns none, which the next line allows for.
    DroneInfoUI* tag = ui && drone ? ui->CreateDroneInfoBox(*drone, ownerView) : nullptr;
    return tag ? tag->gameObject() : nullptr;
}

void DrivingSceneProvider::ShowRammingWindow(const std::string& playerName)
{
    if (CarUIControl* ui = hud())
        ui->ShowRammingWindow(playerName);
}

void DrivingSceneProvider::MakeMultiplayerDrone(const engine::Ref<DroneController>& drone, VehicleNetView& view)
{
    if (drone)
        drone->MakeMultiplayer(&view);
}

void DrivingSceneProvider::UpdateMpTilt(const engine::Ref<DroneController>& drone, float side, float forward)
{
    if (drone)
        drone->UpdateMpTilt(side, forward);
}

// The x part is the side tilt and y the forward tilt, the argument order of UpdateMpTilt. A drone
// with sideTilt 0.2 and forwardTilt -0.5 gives (0.2, -0.5), which can be passed on in that order.
engine::Vector2 DrivingSceneProvider::DroneTilt(const engine::Ref<DroneController>& drone) const
{
    return drone ? engine::Vector2(drone->sideTilt, drone->forwardTilt) : engine::Vector2();
}

// Marks the trailer as a multiplayer one, ties it to its owner's view and sets the first
// connection state. Later changes of that state go through SetTrailerMpConnected, which leaves the
// mark and the owner alone.
void DrivingSceneProvider::MakeTrailerReplica(engine::GameObject& trailer, VehicleNetView& owner, bool mpConnected)
{
    if (TrailerController* hitch = hitchOf(trailer)) {
        hitch->multiplayerTrailer = true;
        hitch->playerView = &owner;
        hitch->mpConnected = mpConnected;
    }
}

void DrivingSceneProvider::SetTrailerMpConnected(engine::GameObject& trailer, bool mpConnected)
{
    // Only mpConnected changes; connected, which TrailerOf reports separately, is not touched.
    if (TrailerController* hitch = hitchOf(trailer))
        hitch->mpConnected = mpConnected;
}

void DrivingSceneProvider::DoKnockOut(const engine::Ref<IKDriverController>& driver, const engine::Vector3& force)
{
    if (driver)
        driver->DoKnockOut(force);
}

bool DrivingSceneProvider::HasWinch() const
{
    return winch() != nullptr;
}

// False can mean either no winch manager or a manager outside winch mode; HasWinch tells the two
// apart.
bool DrivingSceneProvider::WinchMode() const
{
    const WinchManager* manager = winch();
    return manager && manager->WinchMode;
}

void DrivingSceneProvider::AddWinchTarget(const engine::Vector3& position, engine::Transform* parent,
                                          bool dynamicTarget)
{
    if (WinchManager* w = winch())
        w->AddWinchTarget(position, parent, dynamicTarget);
}

void DrivingSceneProvider::OnWinchRequest(VehicleNetView& requester, const std::string& displayName)
{
    if (WinchManager* w = winch())
        w->OnWinchRequest(requester, displayName);
}

void DrivingSceneProvider::OnWinchRequestAccepted(VehicleNetView& acceptingCar)
{
    if (WinchManager* w = winch())
        w->OnWinchRequestAccepted(acceptingCar);
}

void DrivingSceneProvider::OnWinchRequestDeclined(VehicleNetView& decliningCar)
{
    if (WinchManager* w = winch())
        w->OnWinchRequestDeclined(decliningCar);
}

void DrivingSceneProvider::OnOtherCarAttachedToUs(VehicleNetView& attachingCar)
{
    if (WinchManager* w = winch())
        w->OnOtherCarAttachedToUs(attachingCar);
}

void DrivingSceneProvider::OnOtherCarDetachedFromUs(VehicleNetView& detachingCar)
{
    if (WinchManager* w = winch())
        w->OnOtherCarDetachedFromUs(detachingCar);
}

void DrivingSceneProvider::OnDynamicCableCreated(const std::string& cableID, VehicleNetView& car1, VehicleNetView& car2)
{
    if (WinchManager* w = winch())
        w->OnDynamicCableCreated(cableID, car1, car2);
}

void DrivingSceneProvider::OnStaticCableCreated(const std::string& cableID, VehicleNetView& car,
                                                const engine::Vector3& target)
{
    if (WinchManager* w = winch())
        w->OnStaticCableCreated(cableID, car, target);
}

// The owner is given as an actor number, not as a VehicleNetView like the cars in the two creation
// calls, so no view is needed to report a destroyed cable.
void DrivingSceneProvider::OnCableDestroyed(const std::string& cableID, int ownerActor)
{
    if (WinchManager* w = winch())
        w->OnCableDestroyed(cableID, ownerActor);
}

// There are three answers: rainy, dry, or empty without a weather controller. Test the value and
// not just the optional, because an optional holding false is itself true in a condition.
std::optional<bool> DrivingSceneProvider::Rainy() const
{
    const WeatherController* weather = WeatherController::Instance();
    // The type is spelled out because a plain bool and nullopt have no common type for the
    // conditional operator.
    return weather ? std::optional<bool>(weather->rainy) : std::nullopt;
}

// Just writes the flag that Rainy reads. ChangeWeatherImmediately is the one that calls a method
// of the controller.
void DrivingSceneProvider::SetRainy(bool rainy)
{
    if (WeatherController* weather = WeatherController::Instance())
        weather->rainy = rainy;
}

void DrivingSceneProvider::ChangeWeatherImmediately(bool rainy)
{
    if (WeatherController* weather = WeatherController::Instance())
        weather->ChangeWeatherImmediately(rainy);
}

// Zero is also the answer without a controller; where that matters, an empty Rainy reveals it.
float DrivingSceneProvider::Overcast() const
{
    const WeatherController* weather = WeatherController::Instance();
    return weather ? weather->overcast : 0.0f;
}

// Without a hub the request is lost and not repeated later, so it has to come once the hub exists.
void DrivingSceneProvider::SurfaceManagerAssignTerrainMethod()
{
    if (GameManager* hub = GameManager::Instance.get())
        hub->SurfaceManagerAssignTerrainMethod();
}

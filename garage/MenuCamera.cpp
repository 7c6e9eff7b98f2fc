/*
 * Holds the garage's camera presets and some small screen actions that the menu's buttons call by
 * name. SetCameraAngle and SetCameraYMin pass their values on to the shared CameraController and
 * do nothing while there is none. BackToGarage instead places the camera itself and raises a flag,
 * which TakeCameraPitch later turns into a pitch and clears.
 */
#include "garage/MenuManager.h"
#include "garage/PowerScreen.h"

#include "core/GameState.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Scrollbar.h"
#include "scenes/CameraController.h"

#include <string>

using namespace engine;

// The garage's camera and screen buttons, bound by name in the menu's screens.
ENGINE_CALLABLE(MenuManager, "SetCameraAngle", &MenuManager::SetCameraAngle);
ENGINE_CALLABLE(MenuManager, "BackToGarage", &MenuManager::BackToGarage);
// The quoted names are looked up as text, so an odd spelling has to stay the same here and in the
// screens that use it.
ENGINE_CALLABLE(MenuManager, "GoToTireMemu", &MenuManager::GoToTireMemu);
ENGINE_CALLABLE(MenuManager, "GoBackTireMemu", &MenuManager::GoBackTireMemu);
ENGINE_CALLABLE(MenuManager, "OutFromGarage", &MenuManager::OutFromGarage);
ENGINE_CALLABLE(MenuManager, "GoInBuyVehicle", &MenuManager::GoInBuyVehicle);
ENGINE_CALLABLE(MenuManager, "SetCameraYMin", &MenuManager::SetCameraYMin);
ENGINE_CALLABLE(MenuManager, "SelectFirstSprite", &MenuManager::SelectFirstSprite);
ENGINE_CALLABLE(MenuManager, "ControlforthLevelTutorial", &MenuManager::ControlforthLevelTutorial);
ENGINE_CALLABLE(MenuManager, "RandomSetUpCammera", &MenuManager::RandomSetUpCammera);
ENGINE_CALLABLE(MenuManager, "SetJeepLockforMoneyOrGold", &MenuManager::SetJeepLockforMoneyOrGold);

namespace {

// The garage's own view of the show place: from the front left, a little above the roof.
constexpr float GarageYaw = 325.0f;
// SetCameraAngle and TakeCameraPitch share this value, so a change tilts both ways back to the
// garage view alike.
constexpr float GaragePitch = 15.0f;
constexpr float GarageDistance = 5.9f;
constexpr float TyrePitch = 0.0f;
constexpr float LowestPitch = -3.0f;
const Vector3 GarageCameraPlace(3.599f, -0.738f, -4.099f);

} // namespace

void MenuManager::SetCameraAngle()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetCameraPos(GarageYaw, GaragePitch, GarageDistance);
}

// Moves the camera at once, and the raised flag makes the next TakeCameraPitch hand out a pitch to
// go with the new place.
void MenuManager::BackToGarage()
{
    SetCameraPositon = true;
    if (Transform* eye = MainCamera.get())
        eye->setPosition(GarageCameraPlace);
}

void MenuManager::GoInBuyVehicle()
{
    if (Scrollbar* slider = Garageslider.get())
        slider->setValue(1.0f);
}

void MenuManager::SetCameraYMin()
{
    if (CameraController* camera = CameraController::Instance.get())
        camera->YMin = LowestPitch;
}

void MenuManager::SelectFirstSprite(GameObject* section)
{
    SelecteSpriteSection = section;
}

void MenuManager::ControlforthLevelTutorial()
{
    if (PowerScreen* power = PowerScreen::Instance.get())
        power->Tutorial4Level = true;
}

void MenuManager::RandomSetUpCammera()
{
    if (!GarageVehiclePoints.empty() && GarageVehiclePoints.front())
        SetCameraTarget(GarageVehiclePoints.front()->position(), true);
}

// Hands out a pitch once per request. With both flags up, the first call returns 0 and lowers the
// tyre flag, the second returns 15 and lowers the other, and the third returns nothing.
std::optional<float> MenuManager::TakeCameraPitch()
{
    if (!SetCameraPositon)
        return std::nullopt;
    // The tyre flag counts only while SetCameraPositon is up; alone it has no effect.
    if (SetCameraPositonForTires) {
        SetCameraPositonForTires = false;
        return TyrePitch;
    }
    SetCameraPositon = false;
    return GaragePitch;
}

void MenuManager::SetJeepLockforMoneyOrGold(bool moneyOrNo)
{
    const StatsData stats = GameState::LoadStatsData();
    if (Money >= (moneyOrNo ? stats.Gold : stats.Money))
        StoredSettings::current().setInt("Jeeps" + std::to_string(SelectedTruckIDInSelector), 1);
}

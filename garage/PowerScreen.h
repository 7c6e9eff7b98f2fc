#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>
#include <vector>

class MenuManager;
namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

// The garage's power screen: engine, grip, weight and durability stages, the diesel swap, the manual gearbox, the
// e-brake, tank tracks, the blower and the turbo of the current vehicle, bought through the menu's spend rule and
// saved with the vehicle's record. Prices come from the performance-part table with the next stage.
//
// Design: the screen works on the menu's current vehicle and keeps only what it shows. A kind with no price row
// for the stage it would sell is not for sale: the purchase is refused rather than handed out free.
class PowerScreen : public engine::Component
{
public:
    static constexpr const char* NoVehicle = "No vehicle!";
    static constexpr const char* MaxedOut = "MAXED OUT!";

    static inline engine::RuntimeRef<PowerScreen> Instance;

    engine::Ref<MenuManager> menu;
    PowerPartType SelectedPowerPartType = PowerPartType::EnginePower;
    PowerPartType SelectedSubPowerPartType = PowerPartType::EngineBlock;
    int CurrentPowerPartStage = 0;
    int PowerSectionButtonIndex = 0;
    // The garage tutorial's power lesson: while set the screen neither opens Engine power by itself nor marks the
    // first kind; the next upgrade attempt clears it.
    bool Tutorial4Level = false;

    // Scene-set widgets; any of them may be missing.
    engine::Ref<engine::GameObject> DescriptionPanel, StatsPanel;
    engine::Ref<engine::Text> TypeText, DescriptionText, StageText;
    engine::Ref<engine::Image> TypeImage, StageIcon;
    engine::Ref<engine::Button> UpgradeButton, UpgradeButtonGold;
    engine::Ref<engine::GameObject> UninstallButton;
    engine::Ref<engine::Text> UpgradeCostText, UpgradeCostGoldText, UpgradeCostDieselText;
    engine::Ref<engine::Image> PowerBar, GripBar, WeightBar, DurabilityBar;
    // The kind list's pictures, the first one marked while no kind was pressed.
    std::vector<engine::Ref<engine::Image>> SelecteSpriteSection;
    // The stage icon shown: 0 for the first of the five (stage -1) up to 4 (stage 3).
    int StageIconIndex = 0;

    // Hands the screen to the menu: its entry work runs with the Power state.
    void attach(MenuManager& manager);

    void LoadPower(bool FromMainMenu);
    void Power_EngineBlock() { LoadPowerSubtypeScreen(PowerPartType::EngineBlock); }
    void Power_Head() { LoadPowerSubtypeScreen(PowerPartType::Head); }
    void Power_Valvetrain() { LoadPowerSubtypeScreen(PowerPartType::Valvetrain); }
    void Power_Grip() { LoadPowerSubtypeScreen(PowerPartType::Grip); }
    void Power_Weight() { LoadPowerSubtypeScreen(PowerPartType::Weight); }
    void Power_Diesel() { LoadPowerSubtypeScreen(PowerPartType::Diesel); }
    void Power_Durability() { LoadPowerSubtypeScreen(PowerPartType::Durability); }
    void Power_Gearbox() { LoadPowerSubtypeScreen(PowerPartType::Gearbox); }
    void Power_Ebrake() { LoadPowerSubtypeScreen(PowerPartType::Ebrake); }
    void Power_EnginePower() { LoadPowerSubtypeScreen(PowerPartType::EnginePower); }
    void Power_TankTracks() { LoadPowerSubtypeScreen(PowerPartType::TankTracks); }
    void Power_Blower() { LoadPowerSubtypeScreen(PowerPartType::Blower); }
    void Power_Turbo() { LoadPowerSubtypeScreen(PowerPartType::Turbo); }
    void LoadPowerSubtypeScreen(PowerPartType partType);
    void UpgradePower() { UpgradePowerPart(Currency::Money); }
    void UpgradePowerGold() { UpgradePowerPart(Currency::Gold); }
    // True when the stage was bought or the owned option toggled.
    bool UpgradePowerPart(Currency currency);
    void Power_Uninstall() { UninstallPowerPart(); }
    void UninstallPowerPart();
    void UpdatePowerStats();
    void PowerSectionButtons(int index) { PowerSectionButtonIndex = index; }

    // "$" and the amount with thousands separated, at least two digits: the money labels.
    static std::string MoneyText(int amount);
    // The kind's title on the screen.
    static const char* TitleOf(PowerPartType kind);

    void onCreate() override;
    void onDestroy() override;

private:
    void enter(bool fromMainMenu);
};

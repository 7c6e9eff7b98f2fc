#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <optional>
#include <string>
#include <vector>

class AdjustmentSlider;
class MenuManager;
class Suspension;
struct SuspensionControlLimit;
struct SuspensionValue;
struct WheelsControls;
namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The drivetrain menu's wheel and gearing screens. Per axle the player sets the rim size, wheel radius and wheel
// width inside the band the axle's wheel stage opens in its rig's limits, and buys the next stage; the gearing
// screen sets each forward gear and the low range inside the band of the vehicle's gearing stage, resets them to
// the gearbox defaults, and sells gearing stages for gold. A purchase stores the stage with the values tuned so far,
// and nothing else of the vehicle, so a rig or part still being previewed is not saved unpaid.
class WheelAndGearTuning : public engine::Component
{
public:
    static inline engine::RuntimeRef<WheelAndGearTuning> Instance;

    static constexpr const char* kTracksMessage = "Uninstall the tracks first!";
    static constexpr const char* kNoGearsMessage = "Can't tune gears on this!";
    static constexpr int MaxStage = 4;

    // The value on the wheel slider.
    enum class WheelValue
    {
        None,
        RimSize,
        WheelsRadius,
        WheelsWidth
    };

    // The movable part of a float slider's track: the whole range and the band the stage opens.
    struct Band
    {
        float min = 0.0f, max = 0.0f, low = 0.0f, high = 0.0f;
    };
    // [def - (def - min) / 5 x (stage + 1), def + (max - def) / 5 x (stage + 1)] in [min, max].
    static Band BandFor(float min, float max, float def, int stage);

    // Wheels.
    int currentSide = 0;
    WheelValue SelectedSuspensionValue = WheelValue::None;
    engine::Ref<engine::Text> WheelsSideText, WheelsStageText, WheelsUpgradeCostText, WheelsUpgradeCostGoldText;
    engine::Ref<engine::Button> WheelsUpgradeButton, WheelsUpgradeButtonGold;
    engine::Ref<engine::GameObject> rimTuneButton, tireWidthTuneButton, tireRadiusTuneButton;
    engine::Ref<AdjustmentSlider> WheelsAdjustmentSlider;
    engine::Ref<engine::GameObject> WheelAndTireMoneyBtn;

    // Gearing.
    int SelectedGear = 0;
    engine::Ref<engine::Button> FirstGearButton;
    std::vector<engine::Ref<engine::Button>> LoadedAdjustmentButtons;
    engine::Ref<AdjustmentSlider> GearingAdjustmentSlider;
    engine::Ref<engine::Button> GearingUpgradeButton;
    engine::Ref<engine::Text> GearingUpgradeCostText, GearingStageInUpgradeBarText;
    engine::Ref<engine::GameObject> GearingTutorialWindow;

    void onCreate() override;
    void onDestroy() override;
    // Hooks the two screens' entry work into the menu.
    void attach(MenuManager& menu);

    // Entries from the drivetrain menu; refused with a message, staying where the player is.
    void Drivetrain_TuneWheels();
    void Drivetrain_TuneGearing();

    void ChangeWheelsSide(int side);
    void SetFrontWheelsSide() { ChangeWheelsSide(0); }
    void SetRearWheelsSide() { ChangeWheelsSide(1); }
    void SelectRimSizeAdjustment() { selectWheelValue(WheelValue::RimSize); }
    void SelectWheelsRadiusAdjustment() { selectWheelValue(WheelValue::WheelsRadius); }
    void SelectWheelsWidthAdjustment() { selectWheelValue(WheelValue::WheelsWidth); }
    void WheelsAdjustmentChanged();
    void UpgradeWheels() { UpgradeSelectedWheels(Currency::Money); }
    void UpgradeWheelsGold() { UpgradeSelectedWheels(Currency::Gold); }
    bool UpgradeSelectedWheels(Currency currency);
    void UpdateWheelsUpgradeButton();
    // Stores the tuned wheel sizes of both axles.
    void SaveWheels();

    void BuildGearingList();
    static std::string GetGearName(int GearID);
    void SelectGear(int ID);
    void UpdateGearingSlider();
    void GearValueChanged();
    void SetDefaulGears();
    void UpgradeGearing() { UpgradeGearingStage(); }
    bool UpgradeGearingStage();
    void UpdateGearingUpgradeButton();
    // Stores the tuned gear ratios.
    void SaveGearing();
    // The gold price of the next gearing stage; none at the last stage or without a price row.
    std::optional<int> NextGearingPrice() const;
    // The money price of an axle's next wheel stage; none at the last stage, for a rig without wheels or without a
    // price row.
    std::optional<int> NextWheelsPrice() const;

private:
    MenuManager* menu() const;
    WheelsControls* axleWheels() const;
    Suspension* axleRig() const;
    SuspensionValue* selectedValue() const;
    void selectWheelValue(WheelValue value);
    void setupWheelSlider();
    void clearAdjustments();
    // The gears the screen offers: the vehicle's own count, never more than the ratios it holds.
    int gearCount() const;
};

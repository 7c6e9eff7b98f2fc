#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"
#include "vehicle/suspension/SuspensionValue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AdjustmentSlider;
class MenuManager;
class Suspension;
class SuspensionController;
struct SuspensionControlLimit;
namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

// One entry of a rig list: its selection mark, its lock (shown while the rig is not owned) and its picture.
struct RigListItem
{
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::GameObject> locked;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> name;
};

// Which rig a press in the rig list fits: the list index the screen keeps and the rig actually fitted.
struct RigChoice
{
    int selected = 0;
    int fitted = 0;

    // Requested wraps round the n rigs. Stepping onto a monster rig goes to rig 0 when coming forward from the one
    // before it, from past rig 2 or onto index 0, and to rig n - 2 otherwise. The rear list's third button fits rig 2
    // whatever the monster rule says, where the axle has one.
    static RigChoice of(int requested, int previous, int count, bool rear, const std::function<bool(int)>& isMonster);
};

// The garage's drivetrain workshop: the menu that leads to the suspension, wheel, gearing, test and dyno screens,
// the screen that switches and buys the rigs of each axle, and the one that tunes a fitted rig's values within the
// band its upgrade stage opens and sells those stages. Every charge goes through the menu's spend rule.
//
// Design: a rig fitted while browsing is a preview until it is bought. Selecting an owned or free rig, buying one
// and buying an upgrade store the vehicle, and a preview on the other axle must not ride along into the record: each
// save keeps the stored rig of any axle whose fitted rig is still to be paid for.
class SuspensionScreens : public engine::Component
{
public:
    static constexpr const char* NoVehicle = "No vehicle!";
    // The vehicle whose rig lists the screens leave alone (its rigs have no pictures of their own).
    static constexpr int UnlistedCarIndex = 14;

    static inline engine::RuntimeRef<SuspensionScreens> Instance;

    engine::Ref<MenuManager> menu;
    int currentSide = 0;
    int SelectedSuspensionID = 0;
    int SuspensionButtonIndex = 0;
    engine::Ref<Suspension> SelectedSuspension;
    // The value on the slider, by its place in the rig's list (the rig hands out fresh lists).
    std::optional<int> SelectedSuspensionValue;
    engine::Ref<SuspensionController> suspensionController;

    // Scene-set widgets; any of them may be missing.
    engine::Ref<engine::Text> SuspensionSideText, SuspensionCostText, SuspensionCostGoldText, SuspensionNameText,
        SuspensionDescriptionText;
    engine::Ref<engine::Text> SuspensionNameInUpgradeBarText, SuspensionUpgradeCostText, SuspensionUpgradeCostGoldText,
        SuspensionStageInUpgradeBarText;
    engine::Ref<engine::Button> SuspensionUpgradeButton, SuspensionUpgradeButtonGold;
    engine::Ref<engine::Button> FirstAdjustmentButton;
    std::vector<engine::Ref<engine::Button>> LoadedAdjustmentButtons;
    engine::Ref<AdjustmentSlider> SuspensionAdjustmentSlider;
    engine::Ref<engine::GameObject> ChamberUpgradeMoneyBtn;
    std::vector<RigListItem> SelecteSpriteSection;
    std::vector<engine::Ref<engine::GameObject>> SuspensionImge;

    // Hands the screens to the menu: their entry work runs with the drivetrain states.
    void attach(MenuManager& manager);

    // Drivetrain menu.
    void LoadDrivetrain(bool FromMainMenu);
    void Drivetrain_SwitchSuspension();
    void Drivetrain_TuneSuspension();
    void Drivetrain_TestSuspension();

    // Switching rigs.
    void ChangeSuspensionSide(Side side);
    void NextSuspensionSide() { showSide(currentSide == 0 ? Side::Rear : Side::Front); }
    void PrevSuspensionSide() { NextSuspensionSide(); }
    void SuspensionSide(bool check);
    void ChangeSuspension(int SuspensionID);
    void NextSuspension() { ChangeSuspension(SelectedSuspensionID + 1); }
    void PrevSuspension() { ChangeSuspension(SelectedSuspensionID - 1); }
    void SuspensionChange(int count);
    void InstallSuspension() { InstallChosenSuspension(Currency::Money); }
    void InstallSuspensionGold() { InstallChosenSuspension(Currency::Gold); }
    bool InstallChosenSuspension(Currency currency);
    void SaveVehicle();
    void SelectedSuspensionSection();
    void LoadFrontSuspensionSelectedSection() { loadSelectedSection(Side::Front); }
    void LoadRearSuspensionSelectedSection() { loadSelectedSection(Side::Rear); }

    // Tuning.
    void ChangeSuspensionAdjustmentsSide(Side side);
    void SetFrontSuspensionAdjustmentSide() { ChangeSuspensionAdjustmentsSide(Side::Front); }
    void SetRearSuspensionAdjustmentSide() { ChangeSuspensionAdjustmentsSide(Side::Rear); }
    void BuildSuspensionAdjustmentsList();
    void ClearAdjustments();
    void SelectSuspensionAdjustment(int ID);
    // Sets the slider up for a rig's value from the limits table: the whole range on the track, the stage's band
    // (the wheel tuning's rule) movable for floats, no band for whole numbers. Nothing without a value or a limits
    // row.
    static void SetupAdjustmentSlider(AdjustmentSlider& slider, const std::string& rigName,
                                      const SuspensionValue* value, int Stage);
    void OnSuspensionAdjustmentChanged();
    void SuspensionAdjustmentChanged() { OnSuspensionAdjustmentChanged(); }
    void UpgradeSuspension() { UpgradeSelectedSuspension(Currency::Money); }
    void UpgradeSuspensionGold() { UpgradeSelectedSuspension(Currency::Gold); }
    bool UpgradeSelectedSuspension(Currency currency);
    void UpdateSuspensionUpgradeButton();

    // The rigs of the edited axle.
    const std::vector<engine::Ref<Suspension>>* rigsOfSide() const;
    // The live value on the slider, or none.
    SuspensionValue* selectedValue() const;

    void onCreate() override;
    void onDestroy() override;

private:
    void enterDrivetrain(bool fromMainMenu);
    void enterTestRoom();
    void loadSelectedSection(Side side);
    // The rig list of an axle as the list shows it: one item per rig, starting from the rig the axle has fitted.
    void showSide(Side side);
    bool owned(const std::string& rigName) const;
    // Whether a rig the vehicle carries may stay in its record: owned, or free in the catalogue.
    bool paidFor(const Suspension* rig) const;
    // Stores the vehicle, keeping the stored rig of an axle that only previews one.
    void saveOwnedChoices();
    void orbit(Side side, float distance);
};

/*
 * Tunes the current vehicle's wheel sizes per axle and its gear ratios, and sells the upgrade
 * stages that widen the band a slider may move in. Entering a screen resets its page, a button
 * then picks a value or gear, and slider moves write straight into the live vehicle. The vehicle's
 * parts are looked up through the menu on each call instead of being kept, so a missing one simply
 * ends the work. A purchase runs in a fixed order: find the price, charge it, raise the stage,
 * save, then refresh the button and slider. The slider handlers do not call the save methods
 * themselves.
 */
#include "garage/WheelAndGearTuning.h"

#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/Utility1.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "vehicle/catalogue/PowerParts.h"
#include "vehicle/catalogue/SuspensionControlLimits.h"
#include "vehicle/catalogue/Suspensions.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/GearsManager.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/suspension/AdjustmentSlider.h"
#include "vehicle/suspension/Suspension.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

constexpr const char* kBuyPrefix = "        BUY ";

void showSlider(const Ref<AdjustmentSlider>& slider, bool shown)
{
    if (slider)
        slider->gameObject()->setActive(shown);
}

void setInteractable(const Ref<Button>& button, bool on)
{
    if (button)
        button->interactable = on;
}

// A gold price from a money price; a free stage stays free in gold.
int goldOf(int money)
{
    return money > 0 ? Utility1::CashToGold(money) : 0;
}

} // namespace

WheelAndGearTuning::Band WheelAndGearTuning::BandFor(float min, float max, float def, int stage)
{
    const float open = static_cast<float>(std::clamp(stage, 0, MaxStage) + 1);
    Band band{min, max, def - (def - min) / 5.0f * open, def + (max - def) / 5.0f * open};
    // A default outside the limits could push the band past them, so both ends are pulled back.
    // The limits are ordered with min and max first because std::clamp needs its lower bound not
    // to exceed the upper one.
    band.low = std::clamp(band.low, std::min(min, max), std::max(min, max));
    band.high = std::clamp(band.high, std::min(min, max), std::max(min, max));
    return band;
}

void WheelAndGearTuning::onCreate()
{
    Instance = this;
}

void WheelAndGearTuning::onDestroy()
{
    // Clears the shared pointer only while it still names this component, so a later instance that
    // has taken its place stays registered.
    if (Instance.get() == this)
        Instance = nullptr;
}

void WheelAndGearTuning::attach(MenuManager& menu)
{
    // The handlers live in the menu's lists, so each tests its reference before use. Every call
    // adds another pair, so attaching twice to one menu would run the entry work twice.
    Ref<WheelAndGearTuning> self = this;
    menu.screenEntries[MenuState::TuneWheels].push_back([self](bool) {
        if (self)
            self->ChangeWheelsSide(0);
    });
    menu.screenEntries[MenuState::TuneGearing].push_back([self](bool) {
        if (self)
            self->BuildGearingList();
    });
}

MenuManager* WheelAndGearTuning::menu() const
{
    return MenuManager::Instance.get();
}

// Returns the live controls inside the suspension controller, not a copy: what the slider and the
// purchase write through this pointer changes the vehicle at once. Null when there is no menu or
// controller.
WheelsControls* WheelAndGearTuning::axleWheels() const
{
    MenuManager* m = menu();
    SuspensionController* s = m ? m->CurrentSuspensionController.get() : nullptr;
    if (!s)
        return nullptr;
    return currentSide == 1 ? &s->RearWheelsControls : &s->FrontWheelsControls;
}

Suspension* WheelAndGearTuning::axleRig() const
{
    MenuManager* m = menu();
    SuspensionController* s = m ? m->CurrentSuspensionController.get() : nullptr;
    if (!s)
        return nullptr;
    return (currentSide == 1 ? s->CurrentRearSuspension : s->CurrentFrontSuspension).get();
}

// Turns the chosen kind into a pointer to that value on the edited axle. With nothing chosen it is
// null, which makes the slider setup and the change handler do nothing.
SuspensionValue* WheelAndGearTuning::selectedValue() const
{
    WheelsControls* wheels = axleWheels();
    if (!wheels)
        return nullptr;
    switch (SelectedSuspensionValue) {
    case WheelValue::RimSize:
        return &wheels->RimSize;
    case WheelValue::WheelsRadius:
        return &wheels->WheelsRadius;
    case WheelValue::WheelsWidth:
        return &wheels->WheelsWidth;
    case WheelValue::None:
        break;
    }
    return nullptr;
}

// --- Entries ---------------------------------------------------------------------------------------------------

void WheelAndGearTuning::Drivetrain_TuneWheels()
{
    MenuManager* m = menu();
    if (!m)
        return;
    // Tracks are read from the front axle's controls alone. A tracked vehicle gets the message and
    // the screen is not opened.
    if (m->CurrentSuspensionController && m->CurrentSuspensionController->FrontWheelsControls.TankTracks) {
        m->ShowMessage(kTracksMessage, true);
        return;
    }
    m->BeginTransition(MenuState::TuneWheels, true, false);
}

void WheelAndGearTuning::Drivetrain_TuneGearing()
{
    MenuManager* m = menu();
    if (!m)
        return;
    if (m->CurrentCarController && m->CurrentCarController->tankController) {
        m->ShowMessage(kNoGearsMessage, true);
        return;
    }
    m->BeginTransition(MenuState::TuneGearing, true, false);
}

// --- Wheels ----------------------------------------------------------------------------------------------------

void WheelAndGearTuning::ChangeWheelsSide(int side)
{
    // Anything but 1 counts as the front axle. The side has to be set before the calls below,
    // since the rig, the price and the stage are all looked up through it.
    currentSide = side == 1 ? 1 : 0;
    // Dropping the choice keeps a value picked on one axle from carrying over to the other; the
    // slider is hidden below for the same reason.
    SelectedSuspensionValue = WheelValue::None;
    write(WheelsSideText, currentSide == 1 ? "Rear wheels" : "Front wheels");
    const Suspension* rig = axleRig();
    if (MenuManager* m = menu(); m && rig)
        m->cameraTargetPos = rig->transform()->position();
    if (CameraController* camera = CameraController::Instance.get())
        camera->SetCameraPos(90.0f, 0.0f, 5.0f);
    UpdateWheelsUpgradeButton();
    // The three value buttons need a fitted rig that loads wheels; without one they are hidden, so
    // no wheel value can be picked.
    const bool wheels = rig && !rig->DontLoadWheels;
    show(rimTuneButton, wheels);
    show(tireWidthTuneButton, wheels);
    show(tireRadiusTuneButton, wheels);
    showSlider(WheelsAdjustmentSlider, false);
    show(WheelAndTireMoneyBtn, false);
}

void WheelAndGearTuning::selectWheelValue(WheelValue value)
{
    SelectedSuspensionValue = value;
    setupWheelSlider();
}

void WheelAndGearTuning::setupWheelSlider()
{
    const SuspensionValue* value = selectedValue();
    const WheelsControls* wheels = axleWheels();
    const Suspension* rig = axleRig();
    if (!value || !wheels || !rig || !WheelsAdjustmentSlider)
        return;
    // The limits belong to the pair of rig name and value name, so the same wheel value can have
    // another range on another rig.
    const SuspensionControlLimit* row = SuspensionControlLimits::getLimit(rig->gameObject()->name(), value->ValueName);
    if (!row) {
        // Without limits the value has no range to offer: the slider stays away rather than guess one.
        Log::info("Wheels: no limits for " + value->ValueName + " on " + rig->gameObject()->name());
        showSlider(WheelsAdjustmentSlider, false);
        show(WheelAndTireMoneyBtn, false);
        return;
    }
    // The row's full range becomes the track, while the band from the axle's stage limits how far
    // the handle may go.
    const Band band = BandFor(row->fMin, row->fMax, row->fDef, wheels->clampedStage());
    showSlider(WheelsAdjustmentSlider, true);
    show(WheelAndTireMoneyBtn, true);
    WheelsAdjustmentSlider->SetupFloatValue(value->ValueName, band.min, band.max, band.low, band.high,
                                            value->FloatValue);
}

// Applies a slider move to the live wheel value and has the controller resize the wheels. Moves
// are ignored until the slider is marked as initialized. The stored record is left to SaveWheels.
void WheelAndGearTuning::WheelsAdjustmentChanged()
{
    SuspensionValue* value = selectedValue();
    MenuManager* m = menu();
    if (!value || !m || !m->CurrentSuspensionController || !WheelsAdjustmentSlider || !WheelsAdjustmentSlider->slider ||
        !WheelsAdjustmentSlider->SliderInitialized)
        return;
    const float moved = WheelsAdjustmentSlider->slider->value();
    // The slider's own listener pulls a move outside the band back and fires again with the clamped value.
    if (moved < WheelsAdjustmentSlider->minClamp || moved > WheelsAdjustmentSlider->maxClamp)
        return;
    value->FloatValue = moved;
    m->CurrentSuspensionController->DoWheelsSize();
}

// Gives the money price of the stage after the current one, so an axle at stage 0 asks for row 1.
// There is no price without a rig, on a rig that loads no wheels, at the last stage or without a
// row. A negative cost counts as 0.
std::optional<int> WheelAndGearTuning::NextWheelsPrice() const
{
    const WheelsControls* wheels = axleWheels();
    const Suspension* rig = axleRig();
    if (!wheels || !rig || rig->DontLoadWheels || wheels->Stage >= MaxStage || wheels->Stage < 0)
        return std::nullopt;
    const WheelsUpgrade* row = Suspensions::GetWheelsUpgrade(wheels->Stage + 1);
    if (!row)
        return std::nullopt;
    return std::max(0, row->upgradeCost);
}

bool WheelAndGearTuning::UpgradeSelectedWheels(Currency currency)
{
    MenuManager* m = menu();
    WheelsControls* wheels = axleWheels();
    // The price must be read before the stage goes up, as it is always that of the next stage.
    const std::optional<int> cost = NextWheelsPrice();
    // A stage without a price row is not for sale.
    if (!m || !wheels || !cost)
        return false;
    const int price = currency == Currency::Gold ? goldOf(*cost) : *cost;
    // Nothing on the vehicle has changed yet, so a refused charge leaves the stage and the record
    // as they were.
    if (!m->ProcessPurchase(currency, price))
        return false;
    wheels->Stage += 1;
    SaveWheels();
    UpdateWheelsUpgradeButton();
    // The higher stage widens the band, so an open slider is set up again with the new ends. With
    // no value chosen this does nothing.
    setupWheelSlider();
    return true;
}

void WheelAndGearTuning::UpdateWheelsUpgradeButton()
{
    // Both buttons follow the price: if there is none, for whatever reason, they are disabled and
    // the texts show no cost.
    const WheelsControls* wheels = axleWheels();
    const int stage = wheels ? wheels->Stage : 0;
    const std::optional<int> cost = NextWheelsPrice();
    setInteractable(WheelsUpgradeButton, cost.has_value());
    setInteractable(WheelsUpgradeButtonGold, cost.has_value());
    if (cost) {
        write(WheelsUpgradeCostText, kBuyPrefix + std::to_string(*cost));
        write(WheelsUpgradeCostGoldText, kBuyPrefix + std::to_string(goldOf(*cost)));
    } else {
        write(WheelsUpgradeCostText, "MAX");
        write(WheelsUpgradeCostGoldText, "--");
    }
    // Stages count from 0 but are shown from 1, so stage 0 reads "Stage 1".
    write(WheelsStageText, "Stage " + std::to_string(stage + 1));
}

void WheelAndGearTuning::SaveWheels()
{
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle)
        return;
    MenuManager::AddVehicleToSavedVehiclesList(*m->CurrentVehicle, false);
    // Only the stage and the three sizes are copied into the stored controls, so other live wheel
    // settings are not carried over by this callback. A new tunable wheel value must be added here
    // to be kept.
    m->CurrentVehicle->SaveOnlyWheelsData([](WheelsControls& stored, const WheelsControls& live) {
        stored.Stage = live.Stage;
        stored.RimSize.FloatValue = live.RimSize.FloatValue;
        stored.WheelsRadius.FloatValue = live.WheelsRadius.FloatValue;
        stored.WheelsWidth.FloatValue = live.WheelsWidth.FloatValue;
    });
}

// --- Gearing ---------------------------------------------------------------------------------------------------

std::string WheelAndGearTuning::GetGearName(int GearID)
{
    // Gear indices start at 0 for first gear, and -1 stands for the low gear. Any other index
    // gives an empty name.
    switch (GearID) {
    case -1:
        return "Low gear";
    case 0:
        return "1st gear";
    case 1:
        return "2nd gear";
    case 2:
        return "3rd gear";
    case 3:
        return "4th gear";
    case 4:
        return "5th gear";
    default:
        return "";
    }
}

int WheelAndGearTuning::gearCount() const
{
    MenuManager* m = menu();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car)
        return 0;
    // Bounded by the ratios present, so every index below the count can be read: a MaxGear of 6
    // with 5 ratios gives 5, and a negative one gives 0.
    return std::clamp(car->MaxGear, 0, static_cast<int>(car->GearRatios.size()));
}

void WheelAndGearTuning::clearAdjustments()
{
    // The first button is the template for the copies and must survive for the next build, so only
    // the copies are destroyed.
    for (const Ref<Button>& button : LoadedAdjustmentButtons)
        if (button && button.get() != FirstGearButton.get())
            GameObject::destroyImmediate(button->gameObject());
    LoadedAdjustmentButtons.clear();
}

// Rebuilds the gear buttons from scratch: the template serves first gear, copies serve the others,
// and one more copy is added for the low gear. Three gears therefore make four entries in the
// list.
void WheelAndGearTuning::BuildGearingList()
{
    clearAdjustments();
    show(GearingTutorialWindow, false);
    UpdateGearingUpgradeButton();
    showSlider(GearingAdjustmentSlider, false);
    if (!FirstGearButton)
        return;
    LoadedAdjustmentButtons.emplace_back(FirstGearButton);
    Ref<WheelAndGearTuning> self = this;
    const auto bind = [self](Button& button, int gear) {
        // The template may still hold the listener of an earlier build, and without this a press
        // would select a gear more than once.
        button.onClick.removeAllListeners();
        button.onClick.addListener([self, gear] {
            if (self)
                self->SelectGear(gear);
        });
        if (Text* text = button.gameObject()->getComponentInChildren<Text>(true))
            text->text = GetGearName(gear);
    };
    const auto copy = [this]() -> Button* {
        Transform* parent = FirstGearButton->transform()->parent();
        // A copy goes under the template's parent and takes its scale, and it joins the list so
        // that the next clear removes it.
        GameObject* made = GameObject::instantiate(*FirstGearButton->gameObject(), parent);
        made->transform()->setLocalScale(FirstGearButton->transform()->localScale());
        LoadedAdjustmentButtons.emplace_back(made->getComponent<Button>());
        return made->getComponent<Button>();
    };
    const int gears = gearCount();
    // A car without gears hides the template, though it is still used to make the low gear's
    // button.
    FirstGearButton->gameObject()->setActive(gears > 0);
    for (int i = 0; i < gears; ++i)
        if (Button* button = i == 0 ? FirstGearButton.get() : copy())
            bind(*button, i);
    if (Button* low = copy()) {
        // Switched on explicitly, since the template it was copied from may just have been hidden.
        low->gameObject()->setActive(true);
        bind(*low, -1);
    }
}

void WheelAndGearTuning::SelectGear(int ID)
{
    SelectedGear = ID;
    showSlider(GearingAdjustmentSlider, true);
    UpdateGearingSlider();
}

void WheelAndGearTuning::UpdateGearingSlider()
{
    MenuManager* m = menu();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car || !GearingAdjustmentSlider)
        return;
    // Only the upper end is checked here, because a negative gear is valid and means the low gear,
    // whose ratio is kept outside the list.
    const int g = SelectedGear;
    if (g >= static_cast<int>(car->GearRatios.size()))
        return;
    const float def = GearsManager::GetDefaultGear(g);
    const Band band = BandFor(GearsManager::GetMinLimit(g), GearsManager::GetMaxLimit(g), def, car->GearingStage);
    const float current = g < 0 ? car->LowGearRatio : car->GearRatios[static_cast<std::size_t>(g)];
    GearingAdjustmentSlider->SetupFloatValue(GetGearName(g), band.min, band.max, band.low, band.high, current);
}

// Writes a slider move into the live ratio of the selected gear. As with the wheels, moves outside
// the band are dropped before anything is written.
void WheelAndGearTuning::GearValueChanged()
{
    MenuManager* m = menu();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car || !GearingAdjustmentSlider || !GearingAdjustmentSlider->slider ||
        !GearingAdjustmentSlider->SliderInitialized)
        return;
    const float moved = GearingAdjustmentSlider->slider->value();
    if (moved < GearingAdjustmentSlider->minClamp || moved > GearingAdjustmentSlider->maxClamp)
        return;
    if (SelectedGear < 0)
        car->LowGearRatio = moved;
    else if (SelectedGear < static_cast<int>(car->GearRatios.size()))
        car->GearRatios[static_cast<std::size_t>(SelectedGear)] = moved;
}

void WheelAndGearTuning::SetDefaulGears()
{
    MenuManager* m = menu();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car)
        return;
    // The whole list is replaced, not just the selected gear, and the low gear is reset
    // separately. The slider is then refreshed so it shows the restored ratio.
    car->GearRatios = GearsManager::DefaultGears();
    car->LowGearRatio = GearsManager::DefaultLowGear;
    UpdateGearingSlider();
}

// Gives the next stage's price already converted to gold, unlike the wheel price, which is in
// money. Callers must not convert it again.
std::optional<int> WheelAndGearTuning::NextGearingPrice() const
{
    MenuManager* m = menu();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    if (!car || car->GearingStage >= MaxStage || car->GearingStage < 0)
        return std::nullopt;
    const PowerPart* row =
        PowerParts::GetPart(CustomVP::VehicleType::Any, PowerPartType::Gearing, car->GearingStage + 1);
    if (!row)
        return std::nullopt;
    return goldOf(row->partCost);
}

bool WheelAndGearTuning::UpgradeGearingStage()
{
    MenuManager* m = menu();
    CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    // The car is reached through the menu, so the test for a car below also guarantees a menu to
    // charge through.
    const std::optional<int> price = NextGearingPrice();
    // A stage without a price row is not for sale.
    if (!car || !price || !m->ProcessPurchase(Currency::Gold, *price))
        return false;
    car->GearingStage += 1;
    SaveGearing();
    UpdateGearingUpgradeButton();
    // Sets the slider up again so the band of the new stage applies at once to the selected gear.
    UpdateGearingSlider();
    return true;
}

void WheelAndGearTuning::UpdateGearingUpgradeButton()
{
    MenuManager* m = menu();
    const CustomVP::CarController1* car = m ? m->CurrentCarController.get() : nullptr;
    const int stage = car ? car->GearingStage : 0;
    // Without a price the button is disabled and the cost shows dashes, while the stage text is
    // still written, counted from 1.
    const std::optional<int> price = NextGearingPrice();
    setInteractable(GearingUpgradeButton, price.has_value());
    write(GearingUpgradeCostText, price ? std::to_string(*price) : "--");
    write(GearingStageInUpgradeBarText, "Stage " + std::to_string(stage + 1));
}

void WheelAndGearTuning::SaveGearing()
{
    MenuManager* m = menu();
    if (!m || !m->CurrentVehicle)
        return;
    // The vehicle goes through the saved list first, and then only its gearing data is stored.
    MenuManager::AddVehicleToSavedVehiclesList(*m->CurrentVehicle, false);
    m->CurrentVehicle->SaveOnlyGearingData();
}

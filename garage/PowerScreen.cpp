/*
 * Shows, sells and removes the performance parts of the menu's current vehicle. Opening a kind
 * works out its stage, labels, prices and usable buttons, and remembers the kind pressed, the part
 * it stands for and that part's stage. An upgrade reads those three back, so they must describe
 * the current vehicle when it runs. It then checks for conflicting parts, charges through the
 * menu, changes the car, saves it and opens the same kind again to redraw everything from the new
 * state.
 */
#include "garage/PowerScreen.h"

#include "core/Utility1.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/PowerParts.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/TankController.h"
#include "vehicle/suspension/SuspensionController.h"

using namespace engine;
using CustomVP::VehicleType;
using menuwidgets::show;
using menuwidgets::write;

// The registered name has to match the string LoadPower passes to invoke, since the delayed call
// is made by name.
ENGINE_CALLABLE(PowerScreen, "Power_EnginePower", &PowerScreen::Power_EnginePower);

namespace {

using K = PowerPartType;

// Kinds that are either fitted or not end at 1. Diesel falls under the default 4, which is its
// swapped state, with gas at 3.
int topStageOf(K kind)
{
    switch (kind) {
    case K::Gearbox:
    case K::Ebrake:
    case K::TankTracks:
        return 1;
    default:
        return 4;
    }
}

// Used for the log line of a missing price row; the titles players see come from TitleOf.
const char* kindName(K kind)
{
    switch (kind) {
    case K::EngineBlock:
        return "EngineBlock";
    case K::Head:
        return "Head";
    case K::Valvetrain:
        return "Valvetrain";
    case K::Grip:
        return "Grip";
    case K::Weight:
        return "Weight";
    case K::Diesel:
        return "Diesel";
    case K::Durability:
        return "Durability";
    case K::Gearbox:
        return "Gearbox";
    case K::Ebrake:
        return "Ebrake";
    case K::Gearing:
        return "Gearing";
    case K::EnginePower:
        return "EnginePower";
    case K::TankTracks:
        return "TankTracks";
    case K::Blower:
        return "Blower";
    case K::Turbo:
        return "Turbo";
    }
    return "?";
}

bool tracksFitted(const SuspensionController* suspension)
{
    // The front axle answers for the whole vehicle, and a vehicle without suspension counts as
    // having no tracks.
    return suspension && suspension->FrontWheelsControls.TankTracks;
}

// The stage the screen shows for a kind; Engine power is shown as the part it raises next.
int shownStage(K kind, const CustomVP::CarController1& car, const SuspensionController* suspension)
{
    switch (kind) {
    case K::EngineBlock:
        return car.EngineBlockStage;
    case K::Head:
        return car.HeadStage;
    case K::Valvetrain:
        return car.ValvetrainStage;
    case K::Grip:
        return car.GripStage;
    case K::Weight:
        return car.WeightStage;
    case K::Diesel:
        // Each value below 4 is reported as 3, so the swap is a single step to 4 and its price
        // comes from the stage 4 row.
        return car.DieselStage < 4 ? 3 : car.DieselStage;
    case K::Durability:
        return car.DurabilityStage;
    case K::Gearbox:
        return car.transmissionType;
    case K::Ebrake:
        return car.Ebrake;
    case K::TankTracks:
        return tracksFitted(suspension) ? 1 : 0;
    case K::Blower:
        return car.BlowerStage;
    case K::Turbo:
        return car.TurboStage;
    default:
        return 0;
    }
}

void setInteractable(const Ref<Button>& button, bool on)
{
    if (button)
        button->interactable = on;
}

} // namespace

const char* PowerScreen::TitleOf(PowerPartType kind)
{
    switch (kind) {
    case K::EngineBlock:
        return "Engine block";
    case K::Head:
        return "Head";
    case K::Valvetrain:
        return "Valvetrain";
    case K::Grip:
        return "Grip";
    case K::Weight:
        return "Weight";
    case K::Diesel:
        return "Diesel Swap";
    case K::Durability:
        return "Durability";
    case K::Gearbox:
        return "Gearbox type";
    case K::Ebrake:
        return "E-brake";
    case K::EnginePower:
        return "Engine power";
    case K::TankTracks:
        return "Tracks";
    case K::Blower:
        return "Blower";
    case K::Turbo:
        return "Turbo";
    default:
        return "";
    }
}

std::string PowerScreen::MoneyText(int amount)
{
    std::string digits = std::to_string(amount < 0 ? -amount : amount);
    // Pads a single digit, so 5 becomes "$05" and 0 becomes "$00".
    if (digits.size() < 2)
        digits.insert(0, "0");
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to be written are a multiple of three: for
        // 12500 that is at i = 2 with three left, giving "$12,500". The i > 0 test keeps a
        // six-digit amount from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return std::string(amount < 0 ? "-$" : "$") + grouped;
}

void PowerScreen::onCreate()
{
    if (!Instance)
        Instance = this;
}

void PowerScreen::onDestroy()
{
    // Clears the pointer only if it refers to this screen, so a second one going away leaves the
    // registered one reachable.
    if (Instance.get() == this)
        Instance = nullptr;
}

void PowerScreen::attach(MenuManager& manager)
{
    // The other methods return early while this is null, so attach has to run before the screen
    // can do anything.
    menu = &manager;
    Ref<PowerScreen> self = this;
    manager.screenEntries[MenuState::Power].push_back([self](bool fromMainMenu) {
        if (self)
            self->enter(fromMainMenu);
    });
}

void PowerScreen::enter(bool fromMainMenu)
{
    // Coming from elsewhere leaves the panels as they are. From the main menu the description
    // stays hidden until a kind is opened.
    if (!fromMainMenu)
        return;
    show(DescriptionPanel, false);
    // The screen's own stats panel is the vehicle's: the bars of its power, grip, weight and durability.
    show(StatsPanel, true);
    UpdatePowerStats();
}

void PowerScreen::LoadPower(bool FromMainMenu)
{
    if (!menu)
        return;
    if (!menu->CurrentVehicle || !menu->CurrentCarController) {
        menu->ShowMessage(NoVehicle, true);
        return;
    }
    menu->BeginTransition(MenuState::Power, true, FromMainMenu);
    // The call runs after a delay, by which time the vehicle may have changed;
    // LoadPowerSubtypeScreen checks the menu, vehicle and controller again before using them.
    if (!Tutorial4Level)
        invoke("Power_EnginePower", 0.5f);
}

void PowerScreen::UpdatePowerStats()
{
    const CustomVP::CarController1* car = menu ? menu->CurrentCarController.get() : nullptr;
    if (!car)
        return;
    const auto fill = [](const Ref<Image>& bar, float amount) {
        if (bar)
            bar->setFillAmount(amount);
    };
    // Stages count from 0, so each part adds one to its bar. Three engine parts at stage 0 fill
    // 3/15 = 0.2 and all three at 4 fill it; a grip stage of 2 fills 3/5 = 0.6.
    fill(PowerBar, static_cast<float>(car->EngineBlockStage + car->HeadStage + car->ValvetrainStage + 3) / 15.0f);
    fill(GripBar, static_cast<float>(car->GripStage + 1) / 5.0f);
    fill(WeightBar, static_cast<float>(car->WeightStage + 1) / 5.0f);
    fill(DurabilityBar, static_cast<float>(car->DurabilityStage + 1) / 5.0f);
}

// Redraws the whole panel for one kind from the car's present state. Labels and buttons first get
// general values and later blocks overwrite them for special kinds, so the order of the blocks
// decides what the player sees.
void PowerScreen::LoadPowerSubtypeScreen(PowerPartType partType)
{
    if (!menu || !menu->CurrentVehicle || !menu->CurrentCarController)
        return;
    const VehicleType type = menu->CurrentVehicle->vehicleType;
    // Both refusals return before anything is remembered, so the kind opened earlier stays
    // selected and is still what an upgrade would buy.
    if (partType == K::TankTracks && type != VehicleType::Truck && type != VehicleType::Crawler) {
        menu->ShowMessage("Can't install tracks on this kind of vehicle!", true);
        return;
    }
    if (partType == K::Diesel && type != VehicleType::Truck) {
        menu->ShowMessage("Can't diesel swap this kind of vehicle!", true);
        return;
    }
    CustomVP::CarController1& car = *menu->CurrentCarController;
    const SuspensionController* suspension = menu->CurrentSuspensionController.get();

    show(DescriptionPanel, true);
    // Hidden first and shown again below just for a fitted blower or turbo, so it doesn't linger
    // from the kind viewed before.
    show(UninstallButton, false);
    SelectedPowerPartType = partType;
    if (!Tutorial4Level && PowerSectionButtonIndex == 0)
        for (std::size_t i = 0; i < SelecteSpriteSection.size(); ++i)
            if (SelecteSpriteSection[i])
                SelecteSpriteSection[i]->color = i == 0 ? Color(0.93f, 0.45f, 0.12f) : Color(0.17f, 0.19f, 0.22f);

    K shownKind = partType;
    // Engine power stands for the first of block, head and valvetrain still below stage 4. With
    // the block at 4 and the head at 2 it sells head stage 3. If all three are at 4 the valvetrain
    // stays chosen, and its stage 4 makes the screen read as maxed out.
    if (partType == K::EnginePower) {
        shownKind = K::Valvetrain;
        for (K part : {K::EngineBlock, K::Head, K::Valvetrain})
            if (shownStage(part, car, suspension) < 4) {
                shownKind = part;
                break;
            }
    }
    const int stage = shownStage(shownKind, car, suspension);
    const int top = topStageOf(partType == K::EnginePower ? shownKind : partType);
    // UpgradePowerPart prices stage + 1 from this value, so it must be the stage of the part
    // shown.
    CurrentPowerPartStage = stage;
    write(TypeText, TitleOf(partType));
    if (partType == K::Blower && car.BlowerStage > 0 && car.BlowerStage == car.PurchasedBlowerStage)
        show(UninstallButton, true);
    if (partType == K::Turbo && car.TurboStage > 0 && car.TurboStage == car.PurchasedTurboStage)
        show(UninstallButton, true);

    UpdatePowerStats();

    // The description belongs to the fitted stage, whereas the price further down is read from the
    // next one. A missing row writes an empty text so that the previous kind's description goes
    // away.
    const PowerPart* fitted = PowerParts::GetPart(type, shownKind, stage);
    write(DescriptionText, fitted ? fitted->Description : std::string());

    // Names the stage on offer, not the one fitted: stage 1 of 4 reads "Stage 2", and stage 4 of 4
    // stays "Stage 4".
    std::string stageLabel = "Stage " + std::to_string(stage < top ? stage + 1 : stage);
    switch (partType) {
    case K::Diesel:
        stageLabel = car.DieselStage == 4 ? "Diesel" : "Gas";
        break;
    case K::TankTracks:
        stageLabel = tracksFitted(suspension) ? "Installed" : "Not installed";
        break;
    case K::Ebrake:
        stageLabel = car.Ebrake == 1 ? "Stage - Installed" : "Stage - Not installed";
        break;
    case K::Gearbox:
        stageLabel = car.transmissionType == static_cast<int>(CustomVP::TransmissionType::Manual) ? "Stage - Manual"
                                                                                                  : "Stage - A/T";
        break;
    default:
        break;
    }
    write(StageText, stageLabel);
    // Stage -1 gives index 0 and a fill of 0.2, stage 3 gives index 4 and a full icon. Stage 4 is
    // outside the range and leaves the icon at its last fill.
    if (stage >= -1 && stage <= 3) {
        StageIconIndex = stage + 1;
        if (StageIcon)
            StageIcon->setFillAmount(static_cast<float>(StageIconIndex + 1) / 5.0f);
    }

    const bool belowTop = stage < top;
    // Gearbox and diesel can be switched back, so their money button stays usable even at the top
    // stage. Once they are owned the gold button goes off, as switching costs nothing.
    setInteractable(UpgradeButton, partType == K::Gearbox || partType == K::Diesel || belowTop);
    setInteractable(UpgradeButtonGold, belowTop);
    if ((partType == K::Gearbox && car.ManualTransmissionPurchased) || (partType == K::Diesel && car.DieselPurchased))
        setInteractable(UpgradeButtonGold, false);
    // Tracks are first bought with gold; once owned, the money button becomes the free switch
    // between tracks and wheels.
    if (partType == K::TankTracks) {
        setInteractable(UpgradeButtonGold, !car.TankTracksPurchased);
        setInteractable(UpgradeButton, car.TankTracksPurchased);
    }

    std::string moneyLabel, goldLabel;
    if (!belowTop) {
        write(UpgradeCostDieselText, MaxedOut);
        moneyLabel = MaxedOut;
        goldLabel = "--";
    } else if (const PowerPart* next = PowerParts::GetPart(type, shownKind, stage + 1)) {
        moneyLabel = MoneyText(next->partCost);
        // Gold prices aren't stored separately but converted from the cash price, the same way
        // UpgradePowerPart does it.
        goldLabel = std::to_string(Utility1::CashToGold(next->partCost));
    } else {
        // Not for sale: a stage without a price row is never sold.
        moneyLabel = "--";
        goldLabel = "--";
    }
    if (partType == K::TankTracks)
        moneyLabel = "Gold Only";
    // For owned options the price gives way to the action a press will perform, which depends on
    // what is fitted now.
    if (partType == K::Gearbox && car.ManualTransmissionPurchased) {
        goldLabel = "--";
        moneyLabel = car.transmissionType == static_cast<int>(CustomVP::TransmissionType::Manual) ? "Back to A/T"
                                                                                                  : "Install Manual";
    }
    if (partType == K::TankTracks && car.TankTracksPurchased) {
        goldLabel = "--";
        moneyLabel = tracksFitted(suspension) ? "Back to wheels" : "Install tracks";
    }
    if (partType == K::Diesel && car.DieselPurchased) {
        goldLabel = "--";
        moneyLabel = car.DieselStage == 4 ? "Back to gas" : "Swap to diesel";
    }
    if (partType == K::Ebrake && car.Ebrake == 1)
        moneyLabel = "Installed";

    // Comes after the rules for these three kinds, so a vehicle with a TankController can't change
    // them even if an earlier block enabled a button.
    if (menu->CurrentVehicle->gameObject()->getComponent<CustomVP::TankController>() &&
        (partType == K::Gearbox || partType == K::TankTracks || partType == K::Ebrake)) {
        setInteractable(UpgradeButton, false);
        setInteractable(UpgradeButtonGold, false);
    }
    // A blower or turbo taken off keeps its purchased stage. With 3 purchased and 0 fitted the
    // screen offers "Install" at a gold price of 0 instead of the price of stage 1.
    const bool refit = (partType == K::Blower && car.BlowerStage < car.PurchasedBlowerStage) ||
                       (partType == K::Turbo && car.TurboStage < car.PurchasedTurboStage);
    if (refit) {
        setInteractable(UpgradeButtonGold, false);
        goldLabel = "0";
        moneyLabel = "Install";
    }
    write(UpgradeCostText, moneyLabel);
    write(UpgradeCostGoldText, goldLabel);
    // Remembers the resolved part, for example Head when Engine power was pressed, because that is
    // the stage an upgrade has to raise.
    SelectedSubPowerPartType = shownKind;
}

// Buys or toggles the part last shown. Conflicts and missing prices are settled before payment,
// and stages change only after the payment went through, so a refusal costs nothing and fits
// nothing.
bool PowerScreen::UpgradePowerPart(Currency currency)
{
    if (!menu || !menu->CurrentVehicle || !menu->CurrentCarController)
        return false;
    VehicleDataManager& vehicle = *menu->CurrentVehicle;
    CustomVP::CarController1& car = *menu->CurrentCarController;
    SuspensionController* suspension = menu->CurrentSuspensionController.get();
    const K kind = SelectedSubPowerPartType;
    const int stage = CurrentPowerPartStage;

    // A car that already runs on diesel counts as having bought it, so switching to gas and back
    // is free.
    if (car.DieselStage == 4)
        car.DieselPurchased = true;
    // A null row leaves the price at 0; the check further down stops that from becoming a free
    // part.
    const PowerPart* row = PowerParts::GetPart(vehicle.vehicleType, kind, stage + 1);
    int price = row ? row->partCost : 0;
    if (!row)
        Log::info(std::string("Part was null: ") + vehicleTypeName(vehicle.vehicleType) + " : " + kindName(kind) +
                  " : " + std::to_string(stage + 1));
    Log::info("Cost: " + std::to_string(price));
    if (currency == Currency::Gold)
        price = Utility1::CashToGold(price);
    // Blower and turbo count as owned only while nothing is fitted. Going from 0 back to a
    // purchased 3 is free, but raising a fitted 3 to 4 is charged.
    const bool owned = (kind == K::Diesel && car.DieselPurchased) ||
                       (kind == K::Gearbox && car.ManualTransmissionPurchased) ||
                       (kind == K::TankTracks && car.TankTracksPurchased) ||
                       (kind == K::Blower && car.BlowerStage == 0 && car.PurchasedBlowerStage > 0) ||
                       (kind == K::Turbo && car.TurboStage == 0 && car.PurchasedTurboStage > 0);
    if (owned)
        price = 0;

    const auto refuse = [&](const char* message) {
        menu->ShowMessage(message, true);
        return false;
    };
    // A blower excludes both diesel and turbo, while diesel and turbo may be combined. The tests
    // look at what is fitted, not at what was purchased, so a part that was taken off blocks
    // nothing.
    if (kind == K::Diesel && car.BlowerStage > 0)
        return refuse("Uninstall blower first!");
    if (kind == K::Blower && car.DieselStage == 4)
        return refuse("Uninstall diesel first!");
    if (kind == K::Blower && car.TurboStage > 0)
        return refuse("Uninstall turbo first!");
    if (kind == K::Turbo && car.BlowerStage > 0)
        return refuse("Uninstall blower first!");

    // A stage the table has no price for is not for sale; only what is already owned changes without one.
    if (!row && !owned) {
        menu->UpdateScreen();
        Tutorial4Level = false;
        return false;
    }
    // Owned options pass through here too, with a price of 0, so there is one path for both buying
    // and switching.
    if (!menu->ProcessPurchase(currency, price)) {
        Tutorial4Level = false;
        return false;
    }
    switch (kind) {
    case K::EngineBlock:
        ++car.EngineBlockStage;
        break;
    case K::Head:
        ++car.HeadStage;
        break;
    case K::Valvetrain:
        ++car.ValvetrainStage;
        break;
    case K::Grip:
        ++car.GripStage;
        break;
    case K::Weight:
        ++car.WeightStage;
        break;
    case K::Durability:
        ++car.DurabilityStage;
        break;
    case K::Diesel:
        // Going back to gas leaves DieselPurchased set, which is what makes the next swap free.
        if (car.DieselStage == 3) {
            car.DieselStage = 4;
            car.DieselPurchased = true;
        } else {
            car.DieselStage = 3;
        }
        break;
    case K::Gearbox:
        if (car.transmissionType == static_cast<int>(CustomVP::TransmissionType::Manual)) {
            car.transmissionType = static_cast<int>(CustomVP::TransmissionType::AT);
        } else {
            car.transmissionType = static_cast<int>(CustomVP::TransmissionType::Manual);
            car.ManualTransmissionPurchased = true;
        }
        break;
    case K::Ebrake:
        car.Ebrake = 1;
        break;
    case K::TankTracks:
        if (suspension) {
            // Ownership is recorded when tracks go on and kept when they come off. LoadWheels
            // follows once both axles have been switched, so the wheels are rebuilt from the
            // finished setting.
            const bool on = !suspension->FrontWheelsControls.TankTracks;
            suspension->FrontWheelsControls.TankTracks = on;
            suspension->RearWheelsControls.TankTracks = !suspension->RearWheelsControls.TankTracks;
            if (on)
                car.TankTracksPurchased = true;
            suspension->LoadWheels();
        }
        if (menu->CurrentPartsSwitcher)
            menu->CurrentPartsSwitcher->GenerateRimsTexture();
        break;
    case K::Blower:
        // Putting a removed blower back jumps straight to the purchased stage, 0 to 3 for
        // instance. Otherwise fitted and purchased rise together, 2 and 2 becoming 3 and 3. The
        // turbo follows the same rule.
        if (car.BlowerStage < car.PurchasedBlowerStage)
            car.BlowerStage = car.PurchasedBlowerStage;
        else
            car.PurchasedBlowerStage = car.BlowerStage = car.BlowerStage + 1;
        break;
    case K::Turbo:
        if (car.TurboStage < car.PurchasedTurboStage)
            car.TurboStage = car.PurchasedTurboStage;
        else
            car.PurchasedTurboStage = car.TurboStage = car.TurboStage + 1;
        break;
    default:
        break;
    }
    car.UpdateEngineModel();
    MenuManager::SaveVehicleData(vehicle);
    // Opens the kind the player pressed, not the part just raised, so Engine power moves on to the
    // head once the block reaches 4. This also refreshes the remembered stage for the next
    // purchase.
    LoadPowerSubtypeScreen(SelectedPowerPartType);
    Tutorial4Level = false;
    return true;
}

void PowerScreen::UninstallPowerPart()
{
    if (!menu || !menu->CurrentVehicle || !menu->CurrentCarController)
        return;
    CustomVP::CarController1& car = *menu->CurrentCarController;
    // Only the fitted stage drops to 0; the purchased stage stays, so the reloaded screen offers
    // the part for free. No money is returned.
    if (SelectedPowerPartType == K::Blower) {
        car.BlowerStage = 0;
        LoadPowerSubtypeScreen(K::Blower);
    } else if (SelectedPowerPartType == K::Turbo) {
        car.TurboStage = 0;
        LoadPowerSubtypeScreen(K::Turbo);
    }
    // Runs after the stage has been cleared, so that both the engine model and the saved record
    // reflect the removal.
    car.UpdateEngineModel();
    MenuManager::SaveVehicleData(*menu->CurrentVehicle);
}

// The garage's repair and wash, the random and stock setups, and the buy buttons of what customisation changed:
// their totals, labels and purchases.
#include "garage/Customization.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/GameState.h"
#include "core/Utility1.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>
#include <functional>

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

namespace {

// Gives null both for an index outside the group's parts, negative ones included, and for an empty
// entry, so callers test one pointer and need no range check of their own.
const GameObject* installedPart(const PartGroup& group)
{
    if (group.InstalledPart < 0 || group.InstalledPart >= static_cast<int>(group.Parts.size()))
        return nullptr;
    return group.Parts[static_cast<std::size_t>(group.InstalledPart)].get();
}

// Whether something still has to be paid for; a part without a price row is free.
bool unpaid(ModsPrice price)
{
    return price > 0;
}

} // namespace

// --- Totals and labels ---------------------------------------------------------------------------------------------

ModsPrice Customization::TotalModsCost() const
{
    // Priced against the snapshot, so the total is about what differs from it and not about all
    // that is fitted. Without a vehicle it is 0, which charge() turns down.
    return menu && menu->CurrentVehicle ? CustomizationPrices::TotalModsCost(snapshot, *menu->CurrentVehicle) : 0;
}

ModsPrice Customization::TotalmodeBodyCustomized() const
{
    return menu && menu->CurrentVehicle
               ? CustomizationPrices::TotalmodeBodyCustomized(snapshot, *menu->CurrentVehicle, SelectedPartGroupID)
               : 0;
}

void Customization::UpdatePurchaseModsButton()
{
    const CustomizationPrices::BuyAllLabels labels = CustomizationPrices::BuyAllModsLabels(TotalModsCost());
    write(TotalModsCostText, labels.moneyText);
    write(TotalModsCostGoldText, labels.goldText);
    show(PurchaseModsButton, labels.moneyButton);
    show(PurchaseModsButtonGold, labels.goldButton);
}

// Does two separate jobs: the buy buttons follow the total of the selected group, then the cost
// label follows the selected part. Without a valid group and part the second job is skipped and
// the label keeps its last text.
void Customization::UpdatePurchaseModsButtonBody()
{
    const ModsPrice t = TotalmodeBodyCustomized();
    if (t > 0) {
        write(TotalModsBodyCostText, CustomizationPrices::BuyText(t, 9));
        show(PurchaseModsBodyButton, true);
        show(PurchaseModsBodyButtonGold, true);
        write(TotalModsBodyCostGoldText, CustomizationPrices::BuyText(Utility1::CashToGold(t), 9));
    } else {
        write(TotalModsBodyCostText, "FREE");
        // With nothing left to pay in the group the choice is stored right here, so a free or
        // already bought part is kept without a purchase. Refreshing these buttons can therefore
        // write the vehicle's record.
        SaveOwnedChoices();
        show(PurchaseModsBodyButton, false);
        show(PurchaseModsBodyButtonGold, false);
        write(TotalModsBodyCostGoldText, "0");
    }
    const PartGroup* group = SelectedPartGroup();
    if (!group || !menu->CurrentVehicle || SelectedPartID < 0 ||
        SelectedPartID >= static_cast<int>(group->Parts.size()))
        return;
    // An empty entry has no name to look up a price or a purchase by, so it gets a fixed label.
    const GameObject* part = group->Parts[static_cast<std::size_t>(SelectedPartID)].get();
    if (!part) {
        write(PartCostText, "Equip");
        return;
    }
    const VehicleDataManager& vehicle = *menu->CurrentVehicle;
    write(PartCostText, CustomizationPrices::PartCostText(
                            CustomizationPrices::PriceOf(vehicle.vehicleType, group->partType, part->name()),
                            CustomizationPrices::IsBought(vehicle, part->name())));
}

// --- Purchases -----------------------------------------------------------------------------------------------------

int Customization::amountIn(Currency currency, ModsPrice total)
{
    // Totals are kept in money and converted here once for the whole sum, so the rounding of the
    // conversion is not repeated for the parts.
    return currency == Currency::Gold ? Utility1::CashToGold(total) : total;
}

bool Customization::charge(Currency currency, ModsPrice total)
{
    // Nothing to pay for is nothing to buy: in gold even a total of 0 would cost 1.
    if (total <= 0)
        return false;
    return menu->ProcessPurchase(currency, amountIn(currency, total));
}

// Needs a current vehicle, which the callers check first. Recording a name again does nothing:
// front and rear rims of the same name leave one entry.
void Customization::recordBought(const std::string& name)
{
    VehicleDataManager& vehicle = *menu->CurrentVehicle;
    // A record stored without a list reads back without one.
    if (!vehicle.PurchasedPartsList)
        vehicle.PurchasedPartsList.emplace();
    auto& list = *vehicle.PurchasedPartsList;
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// Charges first and records afterwards, so a refused payment leaves the bought list and the
// snapshot as they were. The names of all installed parts are recorded, changed or not, which is
// harmless because recordBought() skips those already listed. The buttons are refreshed either
// way.
bool Customization::BuyAllMods(Currency currency)
{
    if (!menu || !menu->CurrentVehicle)
        return false;
    bool bought = false;
    // The charge and the save share one block. The flag is set inside the callback and read right
    // after it, so this relies on writeTogether() running the callback before it returns.
    StoredSettings::current().writeTogether([&] {
        if (!charge(currency, TotalModsCost()))
            return;
        if (const BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get())
            for (const PartGroup& group : body->partGroups)
                if (const GameObject* part = installedPart(group))
                    recordBought(part->name());
        // Wheels go into the list under the name WheelPartName() makes from their value, the same
        // name SaveOwnedChoices() looks up later. Front and rear are recorded apart since they can
        // differ.
        if (const SuspensionController* suspension = menu->CurrentSuspensionController.get()) {
            recordBought(CustomizationPrices::WheelPartName(suspension->FrontWheelsControls.Rim));
            recordBought(CustomizationPrices::WheelPartName(suspension->RearWheelsControls.Rim));
            recordBought(CustomizationPrices::WheelPartName(suspension->FrontWheelsControls.Tire));
            recordBought(CustomizationPrices::WheelPartName(suspension->RearWheelsControls.Tire));
        }
        // Paid for is the new starting point: repainted groups are never recorded, so measured against the old
        // snapshot they would be charged again.
        TakeSnapshot();
        // Has to follow TakeSnapshot(): measured against the new snapshot nothing is left to put
        // back, so the record takes the vehicle as shown. In the other order paint with a price
        // would be stored in its old colour.
        SaveOwnedChoices();
        bought = true;
    });
    UpdatePurchaseModsButton();
    return bought;
}

// Closes the confirmation and leaves the screen after a successful purchase. When BuyAllMods()
// refuses, the confirmation is not closed and no transition starts, so the player can still
// choose.
bool Customization::BuyAllModsFinal(Currency currency)
{
    // Paid for, so recorded as bought like every other purchase: otherwise changing away and back charges again.
    if (!BuyAllMods(currency))
        return false;
    show(ModConfirmation, false);
    menu->BeginTransition(MenuState::MainMenu, true, false);
    return true;
}

// Buys for the selected group alone. The snapshot is not renewed here, so changes in other groups
// still count as unpaid afterwards.
bool Customization::BuyAllModebody(Currency currency)
{
    const PartGroup* group = SelectedPartGroup();
    const GameObject* part = group ? installedPart(*group) : nullptr;
    if (!part || !menu->CurrentVehicle)
        return false;
    bool bought = false;
    StoredSettings::current().writeTogether([&] {
        if (!charge(currency, TotalmodeBodyCustomized()))
            return;
        recordBought(part->name());
        bought = true;
    });
    // Comes after the name is recorded, which so far changed just the list in memory. If the
    // group's total is now 0, this refresh also stores the vehicle through SaveOwnedChoices().
    UpdatePurchaseModsButtonBody();
    LoadSelectedSection(SelectedPartGroupID);
    return bought;
}

// Stores the vehicle without its unpaid previews: such fields are set back to their snapshot
// values, the record is written, and the previews return. With part 0 in the snapshot and an
// unpaid part 3 on show, the field is 0 during the save and 3 again after it. Bought parts and
// free changes are stored as shown.
void Customization::SaveOwnedChoices()
{
    VehicleDataManager* vehicle = menu ? menu->CurrentVehicle.get() : nullptr;
    // The record is stored under the VehicleID, so an empty one leaves no key to save under.
    if (!vehicle || vehicle->VehicleID.empty())
        return;
    const CustomVP::VehicleType kind = vehicle->vehicleType;
    std::vector<std::function<void()>> undo;
    // Takes the old value as a copy but the field by reference, and the undo step goes on
    // referring to that field. Groups, colours and wheel values must therefore stay where they are
    // in memory until the loop at the end has run.
    const auto putBack = [&](auto& field, auto before) {
        auto now = field;
        field = before;
        undo.push_back([&field, now] { field = now; });
    };
    // Paint is not looked up in the bought list: its price row alone decides whether a changed
    // colour counts as unpaid.
    const auto paintUnpaid = [&](const char* row) {
        return unpaid(CustomizationPrices::PriceOf(kind, PartType::Other, row));
    };
    if (BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get()) {
        for (PartGroup& group : body->partGroups) {
            const auto& groups = snapshot.partGroupsBeforeEnteringCustomization;
            // Groups are paired by name and not by position, so a different order in the snapshot
            // does no harm. A group the snapshot does not know has nothing to go back to and is
            // stored as shown.
            const auto before = std::find_if(groups.begin(), groups.end(),
                                             [&](const PartGroup& g) { return g.GroupName == group.GroupName; });
            if (before == groups.end())
                continue;
            const GameObject* part = installedPart(group);
            // The part goes back when it changed, exists, is not bought and has a price. An index
            // that leads to no part is stored as it is, since there is nothing to charge for.
            if (group.InstalledPart != before->InstalledPart && part &&
                !CustomizationPrices::IsBought(*vehicle, part->name()) &&
                unpaid(CustomizationPrices::PriceOf(kind, group.partType, part->name())))
                putBack(group.InstalledPart, before->InstalledPart);
            // Decided apart from the part, so an unpaid part can go back while a free new colour
            // on the same group is stored.
            if (!CustomizationPrices::SameColor(group.color, before->color) &&
                paintUnpaid(CustomizationPrices::BodyPartPaint))
                putBack(group.color, before->color);
        }
        // Front and rear are compared on their own although they share a price row, so one
        // repainted axle does not reset the other.
        const auto colour = [&](Color& now, const Color& before, const char* row) {
            if (!CustomizationPrices::SameColor(now, before) && paintUnpaid(row))
                putBack(now, before);
        };
        colour(body->FRimsColor, snapshot.FrontRimsColorBeforeEngeringCustomizaiton, CustomizationPrices::RimPaint);
        colour(body->FBeadlocksColor, snapshot.FrontBeadlockColorBeforeEnteringCustomization,
               CustomizationPrices::BeadlockPaint);
        colour(body->RRimsColor, snapshot.RearRimsColorBeforeEngeringCustomizaiton, CustomizationPrices::RimPaint);
        colour(body->RBeadlocksColor, snapshot.RearBeadlockColorBeforeEnteringCustomization,
               CustomizationPrices::BeadlockPaint);
    }
    if (SuspensionController* suspension = menu->CurrentSuspensionController.get()) {
        // There is no test for a change here, and none is needed: putting an unchanged wheel back
        // writes the value it already has. The name is made from the previewed value before that
        // value is replaced.
        const auto wheel = [&](SuspensionValue& now, const SuspensionValue& before) {
            const std::string name = CustomizationPrices::WheelPartName(now);
            if (!CustomizationPrices::IsBought(*vehicle, name) &&
                unpaid(CustomizationPrices::PriceOf(kind, PartType::Wheel, name)))
                putBack(now.IntValue, before.IntValue);
        };
        wheel(suspension->FrontWheelsControls.Rim, snapshot.FrontWheelsBeforeEnteringCustomization.Rim);
        wheel(suspension->FrontWheelsControls.Tire, snapshot.FrontWheelsBeforeEnteringCustomization.Tire);
        wheel(suspension->RearWheelsControls.Rim, snapshot.RearWheelsBeforeEnteringCustomization.Rim);
        wheel(suspension->RearWheelsControls.Tire, snapshot.RearWheelsBeforeEnteringCustomization.Tire);
    }
    // Has to stand between the last putBack() and the undo loop, while the unpaid fields hold
    // their snapshot values. Undoing runs backwards, so a field put back twice would still end at
    // the value it had first.
    MenuManager::SaveVehicleData(*vehicle);
    // Only the record took the snapshot's choices; the shown vehicle keeps its previews.
    for (auto step = undo.rbegin(); step != undo.rend(); ++step)
        (*step)();
}

void Customization::BackToGarageFromCustomize()
{
    if (!menu)
        return;
    const ModsPrice t = TotalModsCost();
    if (t > 0 && t != 5000) {
        // Once the confirmation is up, leaving is up to BuyAllModsFinal() or LeaveWithoutBuying().
        // Going on from here would start the transition before the player has answered.
        ShowModConfirmation();
        return;
    }
    SaveOwnedChoices();
    menu->BeginTransition(MenuState::MainMenu, true, false);
}

void Customization::ShowModConfirmation()
{
    show(ModConfirmation, true);
    const ModsPrice t = TotalModsCost();
    // The amount is given in money even if the player then pays in gold; charge() does that
    // conversion itself.
    write(ModConfirmationText, "Buy what you changed for $" + std::to_string(t) + "?");
}

// Declining to pay does not throw everything away: SaveOwnedChoices() still stores the free and
// bought changes and takes the snapshot's values for the rest.
void Customization::LeaveWithoutBuying()
{
    show(ModConfirmation, false);
    SaveOwnedChoices();
    menu->BeginTransition(MenuState::MainMenu, true, false);
}

// --- Random and stock setups ---------------------------------------------------------------------------------------

void Customization::RandomizeVehicle()
{
    if (!menu)
        return;
    if (SuspensionController* suspension = menu->CurrentSuspensionController.get())
        suspension->SetRandomWheels();
    if (BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get()) {
        body->SetRandomModification();
    }
    // Comes after both the wheels and the body have changed, so the total covers the whole random
    // setup. This method itself neither charges nor saves: the setup is a preview until it is
    // bought.
    UpdatePurchaseModsButton();
}

// Stock parts get no special treatment in the price: the button shows whatever the total says once
// they are fitted, just as after a random setup.
void Customization::SetStock()
{
    if (!menu)
        return;
    if (SuspensionController* suspension = menu->CurrentSuspensionController.get())
        suspension->SetStockWheels();
    if (BodyPartsSwitcher* body = menu->CurrentPartsSwitcher.get())
        body->SetStockModification();
    UpdatePurchaseModsButton();
}

// --- Garage side buttons -------------------------------------------------------------------------------------------

int Customization::RepairCost() const
{
    // No car means a cost of 0, and UpdateSideButtons() shows the repair icon for a cost above 0.
    const CustomVP::CarController1* car = menu ? menu->CurrentCarController.get() : nullptr;
    return car ? CustomizationPrices::RepairCost(car->CarHealth, FullRepairPrice) : 0;
}

// Tries the given currency and, when money is refused but the stored gold is enough, calls itself
// again with gold. The fallback asks for Currency::Money, so the second call cannot start a third.
bool Customization::RepairVehicle(Currency currency)
{
    CustomVP::CarController1* car = menu ? menu->CurrentCarController.get() : nullptr;
    VehicleDataManager* vehicle = menu ? menu->CurrentVehicle.get() : nullptr;
    if (!car || !vehicle)
        return false;
    const int cost = RepairCost();
    const int amount = currency == Currency::Gold ? CustomizationPrices::RepairGoldCost(cost) : cost;
    bool paid = false;
    StoredSettings::current().writeTogether([&] {
        if (!menu->ProcessPurchase(currency, amount))
            return;
        // Reached after the payment went through. The health is set before the save, so that the
        // record does not keep the damaged value.
        car->CarHealth = 100.0f;
        vehicle->SaveVehicleData();
        paid = true;
    });
    if (paid) {
        menu->UpdateSideButtons();
        return true;
    }
    // The money was already refused at this point. The gold is checked first so that a second
    // attempt is made when there is a chance of paying.
    if (currency == Currency::Money && GameState::LoadStatsData().Gold >= Utility1::CashToGold(cost))
        return RepairVehicle(Currency::Gold);
    // Refused like the wash: a repair nobody paid for stays undone.
    menu->ShowMessage("Not enough money!", true);
    return false;
}

bool Customization::WashVehicle(Currency currency)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    // A clean body or one being washed has nothing to pay for.
    if (!body || body->Washing || body->Dirtiness <= 0.0f)
        return false;
    const int price = currency == Currency::Gold ? Utility1::CashToGold(CustomizationPrices::WashPrice)
                                                 : CustomizationPrices::WashPrice;
    if (menu->ProcessPurchase(currency, price)) {
        // The callback runs when the wash ends, and this screen may be gone by then, so it holds a
        // reference it can test instead of a bare this. It is set before WashVehicle() starts, so
        // even a wash that ended at once would be reported.
        Ref<Customization> self = this;
        body->onWashed = [self] {
            if (self)
                self->DoneWashing();
        };
        body->WashVehicle();
        // Hides the button without waiting for a full refresh. While Washing is set
        // UpdateSideButtons() hides it too, and DoneWashing() has the buttons worked out again.
        show(WashButton, false);
        return true;
    }
    if (currency == Currency::Money &&
        GameState::LoadStatsData().Gold >= Utility1::CashToGold(CustomizationPrices::WashPrice))
        return WashVehicle(Currency::Gold);
    return false;
}

void Customization::DoneWashing()
{
    if (menu)
        menu->UpdateSideButtons();
}

void Customization::UpdateSideButtons()
{
    // Both start hidden, so the early return for a missing vehicle or body cannot leave the
    // buttons of an earlier vehicle on screen.
    show(WashButton, false);
    show(RepairIcon, false);
    const BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!menu || !menu->CurrentVehicle || !body)
        return;
    show(WashButton, body->Dirtiness > 0.0f && !body->Washing);
    const int cost = RepairCost();
    write(RepairCostText, "$" + std::to_string(cost));
    show(RepairIcon, cost > 0);
}

/*
 * Works out what a customised vehicle still owes and words the labels that show it.
 * CustomizationSnapshot::Take copies the starting look; TotalModsCost later sets the live body
 * against that copy, leaves out bought parts and sums the price rows. Wheels take another path:
 * they are priced by ownership alone, whatever the snapshot holds. Nothing here changes the
 * vehicle or charges for it, so a total holds only until the next change or purchase.
 */
#include "garage/CustomizationPrices.h"

#include "core/Utility1.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/catalogue/VehicleParts.h"
#include "vehicle/suspension/SuspensionController.h"

#include <algorithm>

using namespace engine;

namespace {

// Gives null both for an index outside the group and for a slot whose entry is itself empty, so
// callers treat the two alike.
const GameObject* installedPart(const PartGroup& group)
{
    if (group.InstalledPart < 0 || group.InstalledPart >= static_cast<int>(group.Parts.size()))
        return nullptr;
    return group.Parts[static_cast<std::size_t>(group.InstalledPart)].get();
}

// Matching by name keeps the comparison right when the groups stand in another order. The pointer
// leads into the caller's vector and is valid only while that is unchanged.
const PartGroup* namesake(const std::vector<PartGroup>& groups, const std::string& name)
{
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const PartGroup& g) { return g.GroupName == name; });
    return found == groups.end() ? nullptr : &*found;
}

const BodyPartsSwitcher* bodyOf(const VehicleDataManager& vehicle)
{
    return vehicle.gameObject()->getComponent<BodyPartsSwitcher>();
}

const SuspensionController* suspensionOf(const VehicleDataManager& vehicle)
{
    return vehicle.gameObject()->getComponent<SuspensionController>();
}

ModsPrice wheelPrice(const VehicleDataManager& vehicle, const SuspensionValue& value)
{
    // One string is the key for both the bought list and the price table, so a change to its
    // format would break both lookups.
    const std::string name = CustomizationPrices::WheelPartName(value);
    if (CustomizationPrices::IsBought(vehicle, name))
        return 0;
    return CustomizationPrices::PriceOf(vehicle.vehicleType, PartType::Wheel, name);
}

// Paint has no bought check: a colour that differs from the snapshot is charged even if the same
// paint was paid for before.
ModsPrice paintPrice(const VehicleDataManager& vehicle, const char* row)
{
    return CustomizationPrices::PriceOf(vehicle.vehicleType, PartType::Other, row);
}

} // namespace

CustomizationSnapshot CustomizationSnapshot::Take(const BodyPartsSwitcher* body, const SuspensionController* suspension)
{
    CustomizationSnapshot snapshot;
    if (body) {
        for (const PartGroup& group : body->partGroups)
            snapshot.partGroupsBeforeEnteringCustomization.push_back(group.DeepCopy());
        snapshot.FrontRimsColorBeforeEngeringCustomizaiton = body->FRimsColor;
        snapshot.FrontBeadlockColorBeforeEnteringCustomization = body->FBeadlocksColor;
        snapshot.RearRimsColorBeforeEngeringCustomizaiton = body->RRimsColor;
        snapshot.RearBeadlockColorBeforeEnteringCustomization = body->RBeadlocksColor;
    }
    if (suspension) {
        snapshot.FrontWheelsBeforeEnteringCustomization = suspension->FrontWheelsControls.DeepCopy();
        snapshot.RearWheelsBeforeEnteringCustomization = suspension->RearWheelsControls.DeepCopy();
    }
    return snapshot;
}

namespace CustomizationPrices {

bool SameColor(const Color& a, const Color& b)
{
    // One channel off by 0.001 gives 1e-6 and counts as a repaint; one off by 0.000001 gives 1e-12
    // and passes as rounding.
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al < 1e-10f;
}

bool IsBought(const VehicleDataManager& vehicle, std::string_view partName)
{
    // A vehicle may have no list at all, which reads as nothing bought.
    const auto& list = vehicle.PurchasedPartsList;
    return list && std::find(list->begin(), list->end(), partName) != list->end();
}

ModsPrice PriceOf(CustomVP::VehicleType kind, PartType type, std::string_view partName)
{
    const BodyPart* row = VehicleParts::GetPart(kind, type, partName);
    return row ? row->partCost : 0;
}

std::string WheelPartName(const SuspensionValue& value)
{
    return value.ValueName + std::to_string(value.IntValue);
}

ModsPrice TotalModsCost(const CustomizationSnapshot& snapshot, const VehicleDataManager& vehicle)
{
    ModsPrice sum = 0;
    if (const BodyPartsSwitcher* body = bodyOf(vehicle)) {
        for (const PartGroup& group : body->partGroups) {
            const PartGroup* before = namesake(snapshot.partGroupsBeforeEnteringCustomization, group.GroupName);
            // A group the snapshot does not know has no baseline, so neither its part nor its
            // paint is charged.
            if (!before)
                continue;
            // Part and paint are tested independently. Moving from part 0 to an unbought part 2
            // priced 1500 and repainting at 400 adds 1900; the repaint alone adds 400.
            if (group.InstalledPart != before->InstalledPart)
                if (const GameObject* part = installedPart(group); part && !IsBought(vehicle, part->name()))
                    sum += PriceOf(vehicle.vehicleType, group.partType, part->name());
            if (!SameColor(group.color, before->color))
                sum += paintPrice(vehicle, BodyPartPaint);
        }
        const auto repainted = [&](const Color& now, const Color& before, const char* row) {
            if (!SameColor(now, before))
                sum += paintPrice(vehicle, row);
        };
        // Each axle is tested by itself, so new rim colours on both axles add the RimPaint row
        // twice, unlike a shared rim below.
        repainted(body->FRimsColor, snapshot.FrontRimsColorBeforeEngeringCustomizaiton, RimPaint);
        repainted(body->FBeadlocksColor, snapshot.FrontBeadlockColorBeforeEnteringCustomization, BeadlockPaint);
        repainted(body->RRimsColor, snapshot.RearRimsColorBeforeEngeringCustomizaiton, RimPaint);
        repainted(body->RBeadlocksColor, snapshot.RearBeadlockColorBeforeEnteringCustomization, BeadlockPaint);
    }
    if (const SuspensionController* suspension = suspensionOf(vehicle)) {
        const WheelsControls& front = suspension->FrontWheelsControls;
        const WheelsControls& rear = suspension->RearWheelsControls;
        sum += wheelPrice(vehicle, front.Rim);
        sum += wheelPrice(vehicle, front.Tire);
        // The same rim or tyre on both axles is one purchase.
        if (rear.Rim.IntValue != front.Rim.IntValue)
            sum += wheelPrice(vehicle, rear.Rim);
        if (rear.Tire.IntValue != front.Tire.IntValue)
            sum += wheelPrice(vehicle, rear.Tire);
    }
    return sum;
}

ModsPrice TotalmodeBodyCustomized(const CustomizationSnapshot& snapshot, const VehicleDataManager& vehicle,
                                  int groupIndex)
{
    const BodyPartsSwitcher* body = bodyOf(vehicle);
    const auto& before = snapshot.partGroupsBeforeEnteringCustomization;
    if (!body || groupIndex < 0 || groupIndex >= static_cast<int>(body->partGroups.size()) ||
        groupIndex >= static_cast<int>(before.size()))
        return 0;
    const PartGroup& group = body->partGroups[static_cast<std::size_t>(groupIndex)];
    // The group is found by index here, not by name, so this test catches a snapshot whose groups
    // stand in another order.
    if (group.GroupName != before[static_cast<std::size_t>(groupIndex)].GroupName)
        return 0;
    // Unlike the full total, this ignores paint and does not ask whether the part changed since
    // the snapshot.
    const GameObject* part = installedPart(group);
    if (!part || IsBought(vehicle, part->name()))
        return 0;
    return PriceOf(vehicle.vehicleType, group.partType, part->name());
}

int RepairCost(float carHealth, int fullRepairPrice)
{
    // With a full price of 2000, a health of 62.5 misses 37.5 points and costs 750.
    return static_cast<int>((100.0f - carHealth) * static_cast<float>(fullRepairPrice) / 100.0f);
}

int RepairGoldCost(int repairCost)
{
    // Integer division drops the rest, so 750 becomes 7, and each cost below 200, 0 included,
    // comes out as 1.
    return std::max(1, repairCost / 100);
}

std::string BuyText(int amount, int spaces)
{
    // Without the clamp, a negative count cast to size_t would ask for an enormous string.
    return std::string(static_cast<std::size_t>(std::max(0, spaces)), ' ') + "BUY " + std::to_string(amount);
}

BuyAllLabels BuyAllModsLabels(ModsPrice total)
{
    BuyAllLabels labels;
    const int t = total;
    const bool free = t == 0 || t == 5000;
    labels.moneyText = free ? std::string("FREE") : BuyText(t, 8);
    labels.moneyButton = labels.goldButton = !free;
    // Runs after both buttons are set, so it can only switch the gold one off. A total of 1500
    // keeps both, with "BUY 1500" behind eight spaces as the money label.
    if (t == 0 || t == 25) {
        labels.goldButton = false;
        labels.goldText = "0";
    } else {
        labels.goldText = BuyText(Utility1::CashToGold(t), 8);
    }
    return labels;
}

std::string PartCostText(ModsPrice price, bool bought, const char* equip)
{
    if (bought || price == 0)
        return equip;
    return "$" + std::to_string(price);
}

} // namespace CustomizationPrices

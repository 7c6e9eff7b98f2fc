#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Color.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/suspension/SuspensionValue.h"
#include "vehicle/suspension/WheelsControls.h"

#include <string>
#include <string_view>
#include <vector>

class SuspensionController;
class VehicleDataManager;

// The vehicle's look when customisation was entered from the garage: the customisation totals price what changed
// since then and has not been bought.
struct CustomizationSnapshot
{
    std::vector<PartGroup> partGroupsBeforeEnteringCustomization;
    WheelsControls FrontWheelsBeforeEnteringCustomization;
    WheelsControls RearWheelsBeforeEnteringCustomization;
    engine::Color FrontRimsColorBeforeEngeringCustomizaiton = engine::Color::clear();
    engine::Color FrontBeadlockColorBeforeEnteringCustomization = engine::Color::clear();
    engine::Color RearRimsColorBeforeEngeringCustomizaiton = engine::Color::clear();
    engine::Color RearBeadlockColorBeforeEnteringCustomization = engine::Color::clear();

    // Deep copies of the body's part groups, both axles' wheel options and the four wheel colours. A vehicle
    // without a body or a suspension gives empty groups or stock wheel options.
    static CustomizationSnapshot Take(const BodyPartsSwitcher* body, const SuspensionController* suspension);
};

// A total in money. A part or paint without a row in the price table counts 0: the garage gives it away.
using ModsPrice = int;

// The price rules of the customisation screens, read from the body-part price table. Every rule looks at the live
// vehicle (its body, its wheel options and its bought parts) against the snapshot.
namespace CustomizationPrices {

inline constexpr int GlossyPaintPrice = 10000;
inline constexpr int WashPrice = 300;
inline constexpr const char* BodyPartPaint = "BodyPartPaint";
inline constexpr const char* RimPaint = "RimPaint";
inline constexpr const char* BeadlockPaint = "BeadlockPaint";

// Two colours are the same when their squared channel differences add up to less than 1e-10.
bool SameColor(const engine::Color& a, const engine::Color& b);
bool IsBought(const VehicleDataManager& vehicle, std::string_view partName);
// The price row's cost for the vehicle's kind; 0 without a row.
ModsPrice PriceOf(CustomVP::VehicleType kind, PartType type, std::string_view partName);
// The name a wheel value is bought under: "Rim3", "Tire0".
std::string WheelPartName(const SuspensionValue& value);

// Everything changed since the snapshot and not bought: each changed part of a group (a part changed back costs
// nothing), "BodyPartPaint" once per repainted group, the front rim and tyre when not bought, the rear ones when not
// bought and not the same as the front's, and "RimPaint" / "BeadlockPaint" per repainted axle colour.
ModsPrice TotalModsCost(const CustomizationSnapshot& snapshot, const VehicleDataManager& vehicle);
// The part fitted in group `groupIndex` when it is not bought; 0 for an empty slot, a bought part or a group that
// is not the snapshot's group of that index.
ModsPrice TotalmodeBodyCustomized(const CustomizationSnapshot& snapshot, const VehicleDataManager& vehicle,
                                  int groupIndex);
// Repair: the missing health's share of the full price, truncated; in gold a hundredth of that, at least 1.
int RepairCost(float carHealth, int fullRepairPrice);
int RepairGoldCost(int repairCost);

// What the buy-all bar shows for a total. Totals of exactly 5000 read "FREE" with both buttons hidden, and of exactly
// 25 have no gold button: kept as the garage has always labelled them.
struct BuyAllLabels
{
    std::string moneyText;
    std::string goldText;
    bool moneyButton = false;
    bool goldButton = false;
};
BuyAllLabels BuyAllModsLabels(ModsPrice total);

// "BUY " and the amount after `spaces` spaces: the buy buttons' labels.
std::string BuyText(int amount, int spaces);
// A single part's price label: "Equip" when bought or free, else "$" and the price.
std::string PartCostText(ModsPrice price, bool bought, const char* equip = "Equip");

} // namespace CustomizationPrices

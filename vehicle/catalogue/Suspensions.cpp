/*
 * Builds the suspension shop's price tables and answers look-ups in them. Two builder functions
 * expand compact lists into flat rows: one turns groups of rigs with a shared label and price into
 * shop rows, the other pairs rigs with upgrade stages. Each accessor keeps its table in a
 * function-local static filled on the first call, and the look-ups scan those tables from front to
 * back, so the first match wins. The pointers they return point into the tables themselves, so
 * they stay usable for as long as the tables exist.
 */
#include "vehicle/catalogue/Suspensions.h"

#include <array>
#include <utility>

using CustomVP::VehicleType;

// The texts are taken by value and moved into the fields. Inside the initialiser list the name in
// brackets means the parameter, not the field of the same name.
SuspensionPart::SuspensionPart(VehicleType vehicleType, std::string partName, std::string displayedName,
                               std::string partDescription, int partCost)
    : vehicleType(vehicleType), partName(std::move(partName)), displayedName(std::move(displayedName)),
      partDescription(std::move(partDescription)), partCost(partCost)
{
}

SuspensionUpgrade::SuspensionUpgrade(std::string suspensionName, int stage, int upgradeCost)
    : Stage(stage), upgradeCost(upgradeCost), SuspensionName(std::move(suspensionName))
{
}

WheelsUpgrade::WheelsUpgrade(int stage, int upgradeCost) : Stage(stage), upgradeCost(upgradeCost) {}

namespace {

// Every rig gets this same text.
constexpr const char* kDescription = "Suspension description";

// Rigs sharing a shop label and a price.
struct ShopGroup
{
    const char* displayedName;
    int partCost;
    // The pointers refer to string literals, which outlive the group; the finished rows hold their
    // own copies as std::string.
    std::vector<const char*> rigs;
};

// Flattens the groups into one row per rig, in the order written here. The label does not identify
// a row: "Trophy type" appears at 5000 for four rigs and at 0 for FordAFrontSuspension. Code that
// needs a particular rig has to go by partName.
std::vector<SuspensionPart> buildSuspensions()
{
    const std::vector<ShopGroup> groups{
        {"DEFAULT", 5000, {"DEFAULT"}},
        {"Solid axle type", 0, {"SolidAxleFrontSuspension", "SolidAxleRearSuspension"}},
        {"Shaman front suspension", 0, {"ShamanFrontSuspension"}},
        {"Shaman rear suspension", 0, {"ShamanRearSuspension"}},
        {"Double solid axle", 0, {"DoubleSolidAxleRearSuspension"}},
        {"Solid axle PRO", 5000, {"AssetFrontSuspension", "AssetRearSuspension"}},
        {"Monster suspension", 5000, {"MonsterFrontSuspension"}},
        {"Monster suspensions", 5000, {"MonsterRearSuspension"}},
        {"Rip saw front suspension", 0, {"RipsawFrontSuspension"}},
        {"Rip saw rear suspension", 0, {"RipsawRearSuspension"}},
        {"Independent type", 5000, {"IndependentFrontSuspension"}},
        {"I-Beam type", 5000, {"IBeamFrontSuspension"}},
        {"Trophy type",
         5000,
         {"TrophyFrontSuspension", "TrophyRearSuspension", "Crawler3TrophyRearSuspension",
          "Crawler4TrophyRearSuspension"}},
        {"Trophy type", 0, {"FordAFrontSuspension"}},
        {"Crawler solid axle type",
         0,
         {"CrawlerSolidAxleFrontSuspension", "CrawlerSolidAxleRearSuspension", "Crawler2SolidAxleFrontSuspension",
          "Crawler2SolidAxleRearSuspension", "Crawler3SolidAxleFrontSuspension", "Crawler3SolidAxleRearSuspension",
          "Crawler4SolidAxleFrontSuspension", "Crawler4SolidAxleRearSuspension", "Crawler5SolidAxleFrontSuspension",
          "Crawler5SolidAxleRearSuspension"}},
        {"ATV independent type",
         0,
         {"DragATVFrontSuspension", "YamahaATVFrontSuspension", "ATV1FrontSuspension", "ATV2FrontSuspension",
          "ATV3FrontSuspension", "ATV4FrontSuspension", "ATV5FrontSuspension"}},
        {"ATV solid axle type",
         0,
         {"DragATVRearSuspension", "YamahaATVRearSuspension", "ATV1RearSuspension", "ATV2RearSuspension",
          "ATV3RearSuspension", "ATV4RearSuspension", "ATV5RearSuspension"}},
        {"UTV independent type",
         0,
         {"PolarisUTVFrontSuspension", "PolarisUTVRearSuspension", "YFZ1000RUTVFrontSuspension",
          "YFZ1000UTVRearSuspension"}},
        {"Bug front suspension", 0, {"BugFrontSuspension"}},
        {"Bug rear suspension", 0, {"BugRearSuspension"}},
        {"Dirt bike suspension", 0, {"DirtBikeFrontSuspension", "DirtBikeRearSuspension"}},
        {"Snow bike suspension", 0, {"SnowBikeFrontSuspension", "SnowBikeRearSuspension"}},
    };
    std::vector<SuspensionPart> rows;
    for (const ShopGroup& group : groups) {
        // Every row is made for VehicleType::Any, so none of them is tied to one vehicle type.
        for (const char* rig : group.rigs)
            rows.emplace_back(VehicleType::Any, rig, group.displayedName, kDescription, group.partCost);
    }
    return rows;
}

// Gives each upgradable rig one row per stage and each of the others a single free row for stage
// 0. "DEFAULT" is sold in the shop but is in neither list, so a look-up of its upgrades finds
// nothing, not even stage 0.
std::vector<SuspensionUpgrade> buildSuspensionUpgrades()
{
    // The index is the stage and the value is the price of the step up to it. Going from stage 0
    // to stage 4 costs 1000 + 2000 + 2000 + 3000 = 8000 in total. Adding an entry gives every
    // upgradable rig another stage.
    constexpr std::array kStageCosts{0, 1000, 2000, 2000, 3000};
    const std::vector<const char*> upgradable{
        "AssetFrontSuspension",
        "MonsterFrontSuspension",
        "MonsterRearSuspension",
        "SolidAxleFrontSuspension",
        "ShamanFrontSuspension",
        "IBeamFrontSuspension",
        "TrophyFrontSuspension",
        "IndependentFrontSuspension",
        "SolidAxleRearSuspension",
        "DoubleSolidAxleRearSuspension",
        "ShamanRearSuspension",
        "TrophyRearSuspension",
        "FordAFrontSuspension",
        "AssetRearSuspension",
        "Crawler2SolidAxleFrontSuspension",
        "Crawler2SolidAxleRearSuspension",
        "Crawler3SolidAxleFrontSuspension",
        "Crawler3SolidAxleRearSuspension",
        "Crawler4SolidAxleFrontSuspension",
        "Crawler4SolidAxleRearSuspension",
        "Crawler5SolidAxleFrontSuspension",
        "Crawler5SolidAxleRearSuspension",
        "Crawler4TrophyRearSuspension",
        "Crawler3TrophyRearSuspension",
        "CrawlerSolidAxleFrontSuspension",
        "CrawlerSolidAxleRearSuspension",
        "DragATVFrontSuspension",
        "DragATVRearSuspension",
        "PolarisUTVFrontSuspension",
        "BugFrontSuspension",
        "YamahaATVFrontSuspension",
        "PolarisUTVRearSuspension",
        "BugRearSuspension",
        "YamahaATVRearSuspension",
        "YFZ1000RUTVFrontSuspension",
        "YFZ1000UTVRearSuspension",
        "ATV4FrontSuspension",
        "ATV4RearSuspension",
        "ATV5FrontSuspension",
        "ATV5RearSuspension",
        "ATV1FrontSuspension",
        "ATV1RearSuspension",
        "ATV2FrontSuspension",
        "ATV2RearSuspension",
        "ATV3FrontSuspension",
        "ATV3RearSuspension",
        "DirtBikeFrontSuspension",
        "DirtBikeRearSuspension",
    };
    // These rigs stay at their starting stage.
    const std::vector<const char*> notUpgradable{"SnowBikeFrontSuspension", "SnowBikeRearSuspension",
                                                 "RipsawFrontSuspension", "RipsawRearSuspension"};
    // A string_view, so that the comparison with a rig below compares the characters and not two
    // pointers.
    constexpr std::string_view kCheapLastStage = "YFZ1000RUTVFrontSuspension";

    std::vector<SuspensionUpgrade> rows;
    for (const char* rig : upgradable) {
        for (int stage = 0; stage < static_cast<int>(kStageCosts.size()); ++stage) {
            // Only the last step of this one rig differs: stage 4 costs 1000 where the table says
            // 3000, so its full climb is 6000 and not 8000. The 4 is written out and does not
            // follow the length of the cost table.
            const bool cheap = stage == 4 && rig == kCheapLastStage;
            rows.emplace_back(rig, stage, cheap ? 1000 : kStageCosts[stage]);
        }
    }
    // With stage 0 as the only row, asking for stage 1 of these rigs gives nullptr, which callers
    // read as the last stage being reached.
    for (const char* rig : notUpgradable)
        rows.emplace_back(rig, 0, 0);
    return rows;
}

} // namespace

const std::vector<SuspensionPart>& Suspensions::suspensions()
{
    // The language runs this initialiser once, even when several threads make the first call
    // together.
    static const std::vector<SuspensionPart> rows = buildSuspensions();
    return rows;
}

const std::vector<SuspensionUpgrade>& Suspensions::suspensionUpgrades()
{
    static const std::vector<SuspensionUpgrade> rows = buildSuspensionUpgrades();
    return rows;
}

const std::vector<WheelsUpgrade>& Suspensions::wheelsUpgrades()
{
    // The first number is the stage, the second its price: reaching stage 3 from stage 2 costs
    // 3000. These prices are not tied to a rig.
    static const std::vector<WheelsUpgrade> rows{{0, 0}, {1, 1000}, {2, 2000}, {3, 3000}, {4, 4000}};
    return rows;
}

const SuspensionPart* Suspensions::GetSuspension(VehicleType _vehicleType, std::string_view suspensionName)
{
    // The order of this list is the precedence: the whole table is searched for the exact type
    // before the rows for any vehicle are considered. Asking with VehicleType::Any just searches
    // the same rows twice.
    for (VehicleType type : {_vehicleType, VehicleType::Any}) {
        for (const SuspensionPart& row : suspensions()) {
            if (row.vehicleType == type && row.partName == suspensionName)
                return &row;
        }
    }
    return nullptr;
}

const SuspensionUpgrade* Suspensions::GetSuspensionUpgrade(std::string_view suspensionName, int stage)
{
    for (const SuspensionUpgrade& row : suspensionUpgrades()) {
        // Both parts of the key must match, since a rig name repeats once per stage. A negative
        // stage or one past the last simply matches no row.
        if (row.SuspensionName == suspensionName && row.Stage == stage)
            return &row;
    }
    return nullptr;
}

const WheelsUpgrade* Suspensions::GetWheelsUpgrade(int stage)
{
    for (const WheelsUpgrade& row : wheelsUpgrades()) {
        if (row.Stage == stage)
            return &row;
    }
    return nullptr;
}

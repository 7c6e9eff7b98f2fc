/*
 * Checks the shop catalogue for suspensions and wheels: the part rows with their labels and
 * prices, the upgrade costs per rig and stage, and the wheel upgrade costs. Whole-table tests fix
 * sizes and unique keys, and the others go through GetSuspension, GetSuspensionUpgrade and
 * GetWheelsUpgrade, which return a row or null. The upgrade cost test gathers the rigs from the
 * table itself and looks each stage up again, so table and lookup are checked against each other.
 */
#include "vehicle/catalogue/Suspensions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using CustomVP::VehicleType;

TEST(SuspensionsTest, ListsHaveTheirSizesAndUniqueKeys)
{
    std::set<std::string> names;
    int priced = 0;
    for (const SuspensionPart& row : Suspensions::suspensions()) {
        names.insert(row.partName);
        EXPECT_EQ(row.vehicleType, VehicleType::Any) << row.partName;
        EXPECT_EQ(row.partDescription, "Suspension description") << row.partName;
        // Parts are either free or cost 5000; 11 of the 53 are priced, which leaves 42 free.
        priced += row.partCost == 5000 ? 1 : 0;
        EXPECT_TRUE(row.partCost == 0 || row.partCost == 5000) << row.partName;
    }
    EXPECT_EQ(Suspensions::suspensions().size(), 53u);
    EXPECT_EQ(names.size(), 53u);
    EXPECT_EQ(priced, 11);

    std::set<std::pair<std::string, int>> stages;
    for (const SuspensionUpgrade& row : Suspensions::suspensionUpgrades())
        stages.emplace(row.SuspensionName, row.Stage);
    // The 244 rows are 48 rigs with five stages (240) and four rigs with stage 0 alone.
    EXPECT_EQ(Suspensions::suspensionUpgrades().size(), 244u);
    EXPECT_EQ(stages.size(), 244u);

    EXPECT_EQ(Suspensions::wheelsUpgrades().size(), 5u);
}

struct ShopRow
{
    VehicleType vehicle;
    const char* rig;
    const char* label;
    int cost;
};

// Each row is stored for VehicleType::Any, so a request for Truck, Bike or another type has to
// match it too. DEFAULT is an ordinary row, found by its own name.
TEST(SuspensionsTest, RigsFindTheirShopRowForAnyVehicle)
{
    const ShopRow cases[] = {
        {VehicleType::Truck, "AssetFrontSuspension", "Solid axle PRO", 5000},
        {VehicleType::Truck, "DEFAULT", "DEFAULT", 5000},
        {VehicleType::Any, "MonsterRearSuspension", "Monster suspensions", 5000},
        {VehicleType::Crawler, "Crawler4TrophyRearSuspension", "Trophy type", 5000},
        {VehicleType::Truck, "FordAFrontSuspension", "Trophy type", 0},
        {VehicleType::ATV, "ATV3RearSuspension", "ATV solid axle type", 0},
        {VehicleType::SideBySide, "YFZ1000UTVRearSuspension", "UTV independent type", 0},
        {VehicleType::Bike, "SnowBikeRearSuspension", "Snow bike suspension", 0},
        {VehicleType::Truck, "RipsawFrontSuspension", "Rip saw front suspension", 0},
        {VehicleType::Truck, "IBeamFrontSuspension", "I-Beam type", 5000},
    };
    for (const ShopRow& c : cases) {
        const SuspensionPart* row = Suspensions::GetSuspension(c.vehicle, c.rig);
        ASSERT_NE(row, nullptr) << c.rig;
        EXPECT_EQ(row->partName, c.rig);
        EXPECT_EQ(row->displayedName, c.label) << c.rig;
        EXPECT_EQ(row->partCost, c.cost) << c.rig;
    }
}

// A missing rig gives null and isn't replaced by the DEFAULT row. Crawler4TrophyFrontSuspension is
// such a rig although the limits table has 13 rows for it.
TEST(SuspensionsTest, UnknownRigsFindNoShopRowAndNoDefault)
{
    const char* misses[] = {"Crawler3TrophyFrontSuspension",
                            "Crawler4TrophyFrontSuspension",
                            "assetFrontSuspension",
                            "AssetFrontSuspension ",
                            "Default",
                            ""};
    for (const char* rig : misses) {
        EXPECT_EQ(Suspensions::GetSuspension(VehicleType::Any, rig), nullptr) << "'" << rig << "'";
        EXPECT_EQ(Suspensions::GetSuspension(VehicleType::Truck, rig), nullptr) << "'" << rig << "'";
    }
}

TEST(SuspensionsTest, UpgradeStagesCostByTheStageRule)
{
    const std::map<int, int> fiveStageCosts{{0, 0}, {1, 1000}, {2, 2000}, {3, 2000}, {4, 3000}};
    std::map<std::string, int> stagesPerRig;
    for (const SuspensionUpgrade& row : Suspensions::suspensionUpgrades())
        ++stagesPerRig[row.SuspensionName];
    int fiveStageRigs = 0;
    for (const auto& [rig, count] : stagesPerRig) {
        // Rigs with stage 0 alone don't follow the five-stage rule and are covered by the next
        // test.
        if (count != 5)
            continue;
        ++fiveStageRigs;
        for (const auto& [stage, cost] : fiveStageCosts) {
            const SuspensionUpgrade* row = Suspensions::GetSuspensionUpgrade(rig, stage);
            ASSERT_NE(row, nullptr) << rig << " stage " << stage;
            // One exception to the rule: the last stage of YFZ1000RUTVFrontSuspension costs 1000,
            // not 3000. The similar name YFZ1000UTVRearSuspension, without the R, keeps 3000.
            const int expected = rig == "YFZ1000RUTVFrontSuspension" && stage == 4 ? 1000 : cost;
            EXPECT_EQ(row->upgradeCost, expected) << rig << " stage " << stage;
        }
    }
    EXPECT_EQ(fiveStageRigs, 48);
    EXPECT_EQ(stagesPerRig.count("DEFAULT"), 0u);
    EXPECT_EQ(Suspensions::GetSuspensionUpgrade("YFZ1000UTVRearSuspension", 4)->upgradeCost, 3000);
}

TEST(SuspensionsTest, UpgradeMissesMarkTheLastStage)
{
    // These rigs have a free stage 0 and nothing after it. Null for the next stage is thus how a
    // caller learns that a rig is at its last one.
    for (const char* rig :
         {"SnowBikeFrontSuspension", "SnowBikeRearSuspension", "RipsawFrontSuspension", "RipsawRearSuspension"}) {
        const SuspensionUpgrade* start = Suspensions::GetSuspensionUpgrade(rig, 0);
        ASSERT_NE(start, nullptr) << rig;
        EXPECT_EQ(start->upgradeCost, 0);
        EXPECT_EQ(Suspensions::GetSuspensionUpgrade(rig, 1), nullptr) << rig;
    }
    const std::pair<const char*, int> misses[] = {
        {"TrophyRearSuspension", 5},          {"TrophyRearSuspension", -1}, {"trophyRearSuspension", 1}, {"DEFAULT", 0},
        {"Crawler3TrophyFrontSuspension", 1},
    };
    for (const auto& [rig, stage] : misses)
        EXPECT_EQ(Suspensions::GetSuspensionUpgrade(rig, stage), nullptr) << rig << " stage " << stage;
}

TEST(SuspensionsTest, WheelUpgradesCoverStagesZeroToFour)
{
    for (int stage = 0; stage <= 4; ++stage) {
        const WheelsUpgrade* row = Suspensions::GetWheelsUpgrade(stage);
        ASSERT_NE(row, nullptr) << stage;
        // Wheel costs rise evenly from 0 to 4000, unlike suspension stages, where 2 and 3 both
        // cost 2000.
        EXPECT_EQ(row->upgradeCost, stage * 1000);
    }
    EXPECT_EQ(Suspensions::GetWheelsUpgrade(5), nullptr);
    EXPECT_EQ(Suspensions::GetWheelsUpgrade(-1), nullptr);
}

} // namespace

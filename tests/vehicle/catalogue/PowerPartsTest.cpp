/*
 * Pins the power parts table from three sides: its shape, the contents of chosen rows, and the
 * lookups that must find nothing. The first test walks Parts() directly and shows which vehicle
 * type each row is stored under; the other two go through GetPart(), whose answers depend on that.
 * A change to the table's rows, prices or texts has to be made here as well.
 */
#include "vehicle/catalogue/PowerParts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace {

using CustomVP::VehicleType;
using P = PowerPartType;

TEST(PowerPartsTest, EachKindHasItsStagesOnce)
{
    // A set drops duplicates, so 53 keys from 53 rows means no vehicle, kind and stage occurs
    // twice.
    std::set<std::tuple<VehicleType, P, int>> keys;
    std::map<P, std::set<int>> stages;
    for (const PowerPart& row : PowerParts::Parts()) {
        keys.emplace(row.vehicleType, row.partType, row.Stage);
        stages[row.partType].insert(row.Stage);
        // Diesel rows belong to trucks alone; the rest are stored once for any vehicle.
        EXPECT_EQ(row.vehicleType, row.partType == P::Diesel ? VehicleType::Truck : VehicleType::Any);
        if (row.Stage == 0) {
            EXPECT_EQ(row.partCost, 0);
            EXPECT_EQ(row.IncrementPercantage, 0.0f);
        }
    }
    // Nine kinds with five stages make 45, three with two make 6, and diesel adds 2: 53.
    EXPECT_EQ(PowerParts::Parts().size(), 53u);
    EXPECT_EQ(keys.size(), 53u);

    const std::set<int> fiveStages{0, 1, 2, 3, 4};
    const std::set<int> onOff{0, 1};
    const std::map<P, std::set<int>> expected{
        {P::EngineBlock, fiveStages}, {P::Head, fiveStages},   {P::Grip, fiveStages},
        {P::Valvetrain, fiveStages},  {P::Weight, fiveStages}, {P::Durability, fiveStages},
        {P::Gearing, fiveStages},     {P::Turbo, fiveStages},  {P::Blower, fiveStages},
        {P::Gearbox, onOff},          {P::Ebrake, onOff},      {P::TankTracks, onOff},
        {P::Diesel, {3, 4}},
    };
    // Comparing whole maps also fails on a kind or stage that is not listed.
    EXPECT_EQ(stages, expected);
}

struct Stage
{
    // The vehicle asked for, which need not be the one stored in the row.
    VehicleType vehicle;
    P kind;
    int stage;
    int cost;
    float increment;
    const char* description;
};

TEST(PowerPartsTest, StagesCarryTheirPriceIncrementAndText)
{
    // Increments are sizes without a sign: the weight row holds 20 although its text says -20%.
    const Stage cases[] = {
        {VehicleType::Truck, P::Diesel, 3, 10000, 20.0f, "Swap to a diesel and ROLL COAL!"},
        {VehicleType::Truck, P::Diesel, 4, 10000, 20.0f, "Swap to a diesel and ROLL COAL!"},
        {VehicleType::Crawler, P::Turbo, 4, 1800, 21.0f, "Turbo stage 4"},
        {VehicleType::ATV, P::Blower, 2, 1000, 17.0f, "Blower stage 2"},
        {VehicleType::Any, P::Gearing, 1, 5000, 0.0f, ""},
        {VehicleType::Truck, P::EngineBlock, 0, 0, 0.0f, "Stock engine"},
        {VehicleType::Truck, P::EngineBlock, 1, 1000, 5.0f, "Bored engine block (more cubic inches!).\r\n +5% power!"},
        {VehicleType::Bike, P::Head, 2, 1200, 10.0f, "CNC ported steal heads.\r\n +10% power!"},
        {VehicleType::SideBySide, P::Grip, 3, 2000, 15.0f, "Tuned vehicle COG.\r\n+15% Grip!"},
        {VehicleType::Truck, P::Valvetrain, 4, 1800, 20.0f, "Lightweight crankshaft.\r\n+20% power!"},
        {VehicleType::TurnKey, P::Weight, 4, 8000, 20.0f, "Titanium chassis components.\r\n-20% weight!"},
        {VehicleType::Truck, P::Durability, 2, 1200, 10.0f,
         "TITAN fuel tank and upgraded differentials.\r\n+10% Durability!"},
        {VehicleType::Truck, P::Gearbox, 1, 10000, 0.0f, "Get manual transmission and control torque like a PRO!"},
        {VehicleType::Truck, P::Ebrake, 0, 0, 0.0f, "E-brake not installed"},
        {VehicleType::Truck, P::Ebrake, 1, 10000, 0.0f, "E-brake installed"},
        {VehicleType::Crawler, P::TankTracks, 1, 10000, 0.0f, "Tank tracks"},
    };
    for (const Stage& c : cases) {
        // A crawler's turbo is stored under Any, so this also checks that a specific vehicle finds
        // the shared rows.
        const PowerPart* row = PowerParts::GetPart(c.vehicle, c.kind, c.stage);
        // Stops the test here, before the lines below would read through a null pointer.
        ASSERT_NE(row, nullptr) << static_cast<int>(c.kind) << " stage " << c.stage;
        EXPECT_EQ(row->partType, c.kind);
        EXPECT_EQ(row->Stage, c.stage);
        EXPECT_EQ(row->partCost, c.cost) << static_cast<int>(c.kind) << " stage " << c.stage;
        EXPECT_EQ(row->IncrementPercantage, c.increment) << static_cast<int>(c.kind) << " stage " << c.stage;
        EXPECT_EQ(row->Description, c.description) << static_cast<int>(c.kind) << " stage " << c.stage;
    }
}

TEST(PowerPartsTest, MissingStagesGiveNone)
{
    // Diesel is refused to an ATV and also to Any, which does not stand for every vehicle when
    // asked for. Diesel has no stage below 3, the other stages lie just outside their ranges, such
    // as 5 after 0 to 4, and EnginePower has no rows at all.
    const std::tuple<VehicleType, P, int> misses[] = {
        {VehicleType::ATV, P::Diesel, 3},
        {VehicleType::Any, P::Diesel, 3},
        {VehicleType::Truck, P::Diesel, 2},
        {VehicleType::Truck, P::Diesel, 0},
        {VehicleType::Truck, P::EngineBlock, 5},
        {VehicleType::Truck, P::Ebrake, 2},
        {VehicleType::Truck, P::Gearbox, 2},
        {VehicleType::Truck, P::Turbo, -1},
        {VehicleType::SideBySide, P::EnginePower, 0},
    };
    for (const auto& [vehicle, kind, stage] : misses)
        EXPECT_EQ(PowerParts::GetPart(vehicle, kind, stage), nullptr)
            << static_cast<int>(vehicle) << " " << static_cast<int>(kind) << " stage " << stage;
}

} // namespace

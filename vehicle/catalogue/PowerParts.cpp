/*
 * Holds the upgrade stages as a flat table and finds a row by vehicle type, kind and stage. The
 * table is built once, on the first call to Parts, and GetPart searches that same table, so the
 * pointers it returns refer to shared rows that nobody may change. Rows for one vehicle type take
 * precedence over rows for any vehicle, whatever their order in the list.
 */
#include "vehicle/catalogue/PowerParts.h"

#include <utility>

using CustomVP::VehicleType;

// Several parameters share a member's name; in the initializer list the name outside the brackets
// is the member and the one inside is the parameter. The constructor is not explicit, which lets
// the table below write its rows as plain braces.
PowerPart::PowerPart(VehicleType vehicleType, PowerPartType partType, int stage, int partCost,
                     float incrementPercantage, std::string description)
    : vehicleType(vehicleType), partType(partType), Stage(stage), partCost(partCost),
      IncrementPercantage(incrementPercantage), Description(std::move(description))
{
}

namespace {

// Design note: unlike the other catalogue tables this one is a plain list, because every stage has its own
// description text; the texts are shown as they stand, "steal heads" and uneven spacing after the line break
// included.
std::vector<PowerPart> buildParts()
{
    using P = PowerPartType;
    constexpr VehicleType Any = VehicleType::Any;
    constexpr VehicleType Truck = VehicleType::Truck;
    // Columns are vehicle type, kind, stage, cost, percentage and text. Each type, kind and stage
    // appears once, and a new row must keep that, since a lookup stops at the first match. Costs
    // are per row and not running totals: the engine block rows 1 to 4 add up to 1000 + 2000 +
    // 3000 + 5000 = 11000. Diesel has rows for trucks at stages 3 and 4 only, so other stages and
    // other vehicle types find nothing.
    return {
        {Any, P::EngineBlock, 0, 0, 0.0f, "Stock engine"},
        {Any, P::EngineBlock, 1, 1000, 5.0f, "Bored engine block (more cubic inches!).\r\n +5% power!"},
        {Any, P::EngineBlock, 2, 2000, 10.0f, "Bored and stroked block.\r\n +10% power!"},
        {Any, P::EngineBlock, 3, 3000, 15.0f, "Big block swap.\r\n +15% power!"},
        {Any, P::EngineBlock, 4, 5000, 20.0f, "Blueprinted big block with all forged components.\r\n +20% power!"},
        {Any, P::Head, 0, 0, 0.0f, "Stock heads"},
        {Any, P::Head, 1, 1000, 5.0f, "Hand ported steal heads.\r\n +5% power!"},
        {Any, P::Head, 2, 1200, 10.0f, "CNC ported steal heads.\r\n +10% power!"},
        {Any, P::Head, 3, 1500, 15.0f, "Large port aluminum heads.\r\n +15% power!"},
        {Any, P::Head, 4, 2000, 20.0f, "Flow bench dyno and tweaked aluminum heads.\r\n +20% power!"},
        {Any, P::Grip, 0, 0, 0.0f, "Stock tires"},
        {Any, P::Grip, 1, 1500, 5.0f, "Sticky tires.\r\n+5% Grip!"},
        {Any, P::Grip, 2, 1500, 10.0f, "Tuned suspension geometry.\r\n+10% Grip!"},
        {Any, P::Grip, 3, 2000, 15.0f, "Tuned vehicle COG.\r\n+15% Grip!"},
        {Any, P::Grip, 4, 2000, 20.0f, "Tuned chassis stiffness.\r\n+20% Grip!"},
        {Any, P::Valvetrain, 0, 0, 0.0f, "Stock valvetrain"},
        {Any, P::Valvetrain, 1, 1000, 5.0f, "Clean-up of intake and exhaust ports.\r\n+5% power!"},
        {Any, P::Valvetrain, 2, 1000, 10.0f, "Polished rotating assembly.\r\n+10% power!"},
        {Any, P::Valvetrain, 3, 1600, 15.0f, "Lightweight pistons.\r\n+15% power!"},
        {Any, P::Valvetrain, 4, 1800, 20.0f, "Lightweight crankshaft.\r\n+20% power!"},
        {Any, P::Weight, 0, 0, 0.0f, "Stock chassis"},
        {Any, P::Weight, 1, 1000, 5.0f, "Lightweight seats.\r\n-5% weight!"},
        {Any, P::Weight, 2, 3000, 10.0f, "Lightweight interior components.\r\n-10% weight!"},
        {Any, P::Weight, 3, 5000, 15.0f, "Lightweight drivetrain components.\r\n-15% weight!"},
        {Any, P::Weight, 4, 8000, 20.0f, "Titanium chassis components.\r\n-20% weight!"},
        {Any, P::Durability, 0, 0, 0.0f, "Stock fuel tank"},
        {Any, P::Durability, 1, 1000, 5.0f, "TITAN fuel tank and frame supports.\r\n+5% Durability!"},
        {Any, P::Durability, 2, 1200, 10.0f, "TITAN fuel tank and upgraded differentials.\r\n+10% Durability!"},
        {Any, P::Durability, 3, 1400, 15.0f, "TITAN fuel tank and upgraded cooling system.\r\n+15% Durability!"},
        {Any, P::Durability, 4, 1600, 20.0f, "TITAN fuel tank and upgraded driveshafts.\r\n+20% Durability!"},
        {Truck, P::Diesel, 3, 10000, 20.0f, "Swap to a diesel and ROLL COAL!"},
        {Truck, P::Diesel, 4, 10000, 20.0f, "Swap to a diesel and ROLL COAL!"},
        {Any, P::Gearbox, 0, 0, 0.0f, "Get manual transmission and control torque like a PRO!"},
        {Any, P::Gearbox, 1, 10000, 0.0f, "Get manual transmission and control torque like a PRO!"},
        {Any, P::Ebrake, 0, 0, 0.0f, "E-brake not installed"},
        {Any, P::Ebrake, 1, 10000, 0.0f, "E-brake installed"},
        {Any, P::TankTracks, 0, 0, 0.0f, "Tank tracks"},
        {Any, P::TankTracks, 1, 10000, 0.0f, "Tank tracks"},
        {Any, P::Gearing, 0, 0, 0.0f, ""},
        {Any, P::Gearing, 1, 5000, 0.0f, ""},
        {Any, P::Gearing, 2, 5000, 0.0f, ""},
        {Any, P::Gearing, 3, 5000, 0.0f, ""},
        {Any, P::Gearing, 4, 5000, 0.0f, ""},
        {Any, P::Turbo, 0, 0, 0.0f, "No turbo"},
        {Any, P::Turbo, 1, 1000, 15.0f, "Turbo stage 1"},
        {Any, P::Turbo, 2, 1000, 17.0f, "Turbo stage 2"},
        {Any, P::Turbo, 3, 1600, 19.0f, "Turbo stage 3"},
        {Any, P::Turbo, 4, 1800, 21.0f, "Turbo stage 4"},
        {Any, P::Blower, 0, 0, 0.0f, "No blower"},
        {Any, P::Blower, 1, 1000, 15.0f, "Blower stage 1"},
        {Any, P::Blower, 2, 1000, 17.0f, "Blower stage 2"},
        {Any, P::Blower, 3, 1600, 19.0f, "Blower stage 3"},
        {Any, P::Blower, 4, 1800, 21.0f, "Blower stage 4"},
    };
}

} // namespace

const std::vector<PowerPart>& PowerParts::Parts()
{
    // The static is initialised on the first call, and the language makes that happen once even
    // with several threads. The vector is const and does not grow, so row addresses stay valid
    // until the program shuts down.
    static const std::vector<PowerPart> rows = buildParts();
    return rows;
}

const PowerPart* PowerParts::GetPart(VehicleType _vehicleType, PowerPartType _partType, int _stage)
{
    // Two full passes give the vehicle's own rows priority; one pass accepting either type would
    // depend on row order. A truck asking for Diesel stage 3 is answered in the first pass, while
    // a truck asking for Head stage 2 finds nothing there and gets the general row costing 1200 in
    // the second. Asking for Any just searches the same rows twice.
    for (VehicleType type : {_vehicleType, VehicleType::Any}) {
        for (const PowerPart& row : Parts()) {
            if (row.partType == _partType && row.vehicleType == type && row.Stage == _stage)
                return &row;
        }
    }
    // A stage outside the table, such as 5, ends here, so callers must check the result before
    // using it.
    return nullptr;
}

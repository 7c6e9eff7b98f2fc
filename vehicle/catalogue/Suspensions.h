#pragma once

#include "core/SharedTypes.h"

#include <string>
#include <string_view>
#include <vector>

// A rig the garage sells, keyed by its object name on the vehicle template. A cost of 0 makes the rig free to fit.
struct SuspensionPart
{
    CustomVP::VehicleType vehicleType = CustomVP::VehicleType::Any;
    std::string partName;
    std::string displayedName;
    std::string partDescription;
    int partCost = 0;

    SuspensionPart(CustomVP::VehicleType vehicleType, std::string partName, std::string displayedName,
                   std::string partDescription, int partCost);
};

// The money price of raising a rig's upgrade stage from Stage - 1 to Stage; stage 0 is where every rig starts.
struct SuspensionUpgrade
{
    int Stage = 0;
    int upgradeCost = 0;
    std::string SuspensionName;

    SuspensionUpgrade(std::string suspensionName, int stage, int upgradeCost);
};

// The same for the wheel options of an axle.
struct WheelsUpgrade
{
    int Stage = 0;
    int upgradeCost = 0;

    WheelsUpgrade(int stage, int upgradeCost);
};

// The garage's suspension shop: rig prices, rig upgrade stages and wheel upgrade stages, all in game money. Built on
// first use, never changed afterwards. Every look-up is exact and case-sensitive and gives nullptr on a miss.
class Suspensions
{
public:
    static const std::vector<SuspensionPart>& suspensions();
    static const std::vector<SuspensionUpgrade>& suspensionUpgrades();
    static const std::vector<WheelsUpgrade>& wheelsUpgrades();

    // The row for this vehicle type, else the row for any vehicle; the "DEFAULT" row only when asked for by name.
    static const SuspensionPart* GetSuspension(CustomVP::VehicleType _vehicleType, std::string_view suspensionName);
    // nullptr for a stage the rig cannot reach, which for the garage means the rig is at its last stage.
    static const SuspensionUpgrade* GetSuspensionUpgrade(std::string_view suspensionName, int stage);
    static const WheelsUpgrade* GetWheelsUpgrade(int stage);
};

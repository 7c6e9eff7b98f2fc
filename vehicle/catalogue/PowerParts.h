#pragma once

#include "core/SharedTypes.h"

#include <string>
#include <vector>

// One stage of a performance upgrade. partCost is the money price of going from Stage - 1 to Stage; stage 0 is
// stock and free. IncrementPercantage is what the stage adds (power, grip, weight saving or durability).
struct PowerPart
{
    CustomVP::VehicleType vehicleType = CustomVP::VehicleType::Any;
    PowerPartType partType = PowerPartType::EngineBlock;
    int Stage = 0;
    int partCost = 0;
    float IncrementPercantage = 0.0f;
    std::string Description;

    PowerPart(CustomVP::VehicleType vehicleType, PowerPartType partType, int stage, int partCost,
              float incrementPercantage, std::string description);
};

// The power shop's stages of every performance upgrade. Built on first use, never changed afterwards.
class PowerParts
{
public:
    static const std::vector<PowerPart>& Parts();

    // The row of this vehicle type, kind and stage, else the one for any vehicle, else nullptr.
    static const PowerPart* GetPart(CustomVP::VehicleType _vehicleType, PowerPartType _partType, int _stage);
};

#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Color.h"

#include <string>
#include <string_view>
#include <vector>

// The price of one body part, rim, tyre, paint job or pack the garage sells, keyed by the name the garage uses for
// it. A cost of 0 makes the part free to fit.
struct BodyPart
{
    CustomVP::VehicleType vehicleType = CustomVP::VehicleType::Any;
    PartType partType = PartType::Other;
    std::string partName;
    int partCost = 0;

    BodyPart(CustomVP::VehicleType vehicleType, PartType partType, std::string partName, int partCost);
};

// The garage's body price list, in game money, and the two colours of the mud shading. Built on first use, never
// changed afterwards.
class VehicleParts
{
public:
    static const std::vector<BodyPart>& Parts();
    static const engine::Color& DryMudColor();
    static const engine::Color& WetMudColor();

    // The row of this kind for the vehicle type by name, then its "DEFAULT" row, then the same two for any
    // vehicle; nullptr when none of them exists. Names are exact and case-sensitive.
    static const BodyPart* GetPart(CustomVP::VehicleType _vehicleType, PartType _partType, std::string_view _partName);

    // "RRGGBB" with any "0x" and "#" dropped first; what follows the sixth digit (an alpha pair) is ignored and
    // alpha is 1. A pair that is not two hexadecimal digits reads as 0 and is logged.
    static engine::Color hexToColor(std::string_view hex);
};

#pragma once

#include "core/SharedTypes.h"
#include "platform/core/Component.h"

// Sits on every vehicle's root object and tells the rest of the game what kind of vehicle it is.
class VehicleDataManager : public engine::Component
{
public:
    CustomVP::VehicleType vehicleType = CustomVP::VehicleType::Truck;
};

#pragma once

#include <cstdint>

namespace CustomVP {

// The layer of the vehicles' own bodies and of the wheels' protector spheres and bump stops.
constexpr int VehicleLayer = 26;
// Every layer but the vehicles': what wheel rays and sweeps look at, so a wheel never finds its own vehicle.
constexpr std::uint32_t AllButVehicles = ~(1u << VehicleLayer);

} // namespace CustomVP

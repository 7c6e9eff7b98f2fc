#pragma once

// A pick-up truck on four wheels, rear-wheel drive with all-wheel drive and locks on the HUD.
struct TruckVehicle
{
    static constexpr const char* Path = "Vehicles/Truck";
    static void add();
};

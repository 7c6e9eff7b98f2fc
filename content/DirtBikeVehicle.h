#pragma once

// A dirt bike: the front wheel steers, the rear wheel drives and takes the handbrake.
struct DirtBikeVehicle
{
    static constexpr const char* Path = "Vehicles/DirtBike";
    static void add();
};

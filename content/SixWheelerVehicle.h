#pragma once

// A heavy six-wheeled truck: a steering front axle and two driven rear axles that steer with a rear rig.
struct SixWheelerVehicle
{
    static constexpr const char* Path = "Vehicles/SixWheeler";
    static void add();
};

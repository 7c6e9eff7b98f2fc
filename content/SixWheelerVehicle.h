#pragma once

struct VehicleSpec;

// A heavy six-wheeled truck: a steering front axle and two driven rear axles that steer with a rear rig.
struct SixWheelerVehicle
{
    static constexpr const char* Path = "Vehicles/SixWheeler";
    static void add();
    // The running gear of a six-wheeler: a steering leaf-spring front axle and a pair of driven leaf-spring rear
    // axles on twin tyres, each axle's wheels 0.95 m either side of the middle at the given length.
    static void runningGear(VehicleSpec& spec, float frontZ, float middleZ, float rearZ);
};

#pragma once

// A quad bike on four small wheels with all-wheel drive.
struct AtvVehicle
{
    static constexpr const char* Path = "Vehicles/ATV";
    static void add();
};

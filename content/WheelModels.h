#pragma once

// The rims, tyres and track units the vehicles' suspension controllers put on their wheel holders: "Rims/Rim0".. and
// "Tires/Tire0".. for cars and trucks, "ATVRim"/"ATVTire" and "BikeRim"/"BikeTire" kinds for quads and bikes, and
// "TankTracks/TankTracks". Every wheel is built at a 0.5 m radius and 0.3 m width with its axle along x; the wheel
// holders scale them to each vehicle.
struct WheelModels
{
    static constexpr float Radius = 0.5f;
    static constexpr float Width = 0.3f;
    static constexpr int RimCount = 9;
    static constexpr int TireCount = 8;
    static constexpr int ATVCount = 4;
    static constexpr int BikeCount = 3;

    static void add();
};

#pragma once

// The flatbed trailer ("Vehicles/FlatbedTrailer") a vehicle tows and carries another vehicle on, and the camera
// drone ("Drones/Drone0") the player flies from the driving scene: a light quadcopter that hovers without gravity,
// its shell, arms and lens on a body that leans and wobbles, four spinning rotors and a looped motor buzz.
struct TrailerAndDrone
{
    static constexpr const char* TrailerPath = "Vehicles/FlatbedTrailer";
    static constexpr const char* DronePath = "Drones/Drone0";
    static void add();
};

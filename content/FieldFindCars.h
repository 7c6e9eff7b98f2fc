#pragma once

// The classic cars of the field finds, restored from the parts found in the free-roam crates: "Vehicles/Cuda",
// "Vehicles/ElCamino", "Vehicles/Mustang", "Vehicles/Nova" and "Vehicles/Camaro", low rear-driven coupes and one
// car-based pick-up on plain leaf-spring axles.
struct FieldFindCars
{
    static void add();
};

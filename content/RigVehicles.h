#pragma once

// The vehicles that show the rig families: each drives on its family's own axles, arms and shafts.
//   "Vehicles/Pickup"       a full-size pick-up on leaf-spring axles
//   "Vehicles/TandemTruck"  a six-wheeled truck on two leaf-spring rear axles
struct RigVehicles
{
    static void add();
};

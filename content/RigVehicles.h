#pragma once

// The vehicles that show the rig families: each drives on its family's own axles, arms and shafts.
//   "Vehicles/Pickup"       a full-size pick-up on leaf-spring axles
//   "Vehicles/TandemTruck"  a six-wheeled truck on two leaf-spring rear axles
//   "Vehicles/LinkedTruck"  a truck on link-located axles with swappable axle and brake models
//   "Vehicles/RockCrawler"  a rock crawler on crawler axles, the rear one steering against the front
//   "Vehicles/IndependentTruck"  a four-by-four truck on double wishbones in front and a leaf-spring rear axle
//   "Vehicles/TrophyTruck"  a desert racer on long-travel wishbones and a trailing-arm rear axle
//   "Vehicles/HotRod"       a hot rod on swing-arm front corners and a leaf-spring rear axle
//   "Vehicles/IBeamTruck"   a pick-up on a twin I-beam front and a leaf-spring rear axle
struct RigVehicles
{
    static void add();
};

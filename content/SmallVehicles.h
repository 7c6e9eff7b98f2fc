#pragma once

// The small and special vehicles, each on its family's own rigs:
//   "Vehicles/Tracked"      a tracked carrier that skid-steers on six road wheels a side
//   "Vehicles/SnowBike"     a snow bike on a ski and a track
//   "Vehicles/SportATV"     a four-wheel-drive sport quad
//   "Vehicles/DragATV"      a long, rear-driven drag quad
//   "Vehicles/SideBySide"   a two-seat side-by-side with a roll cage
//   "Vehicles/MonsterTruck" a monster truck whose rear axle steers against the front
struct SmallVehicles
{
    static void add();
};

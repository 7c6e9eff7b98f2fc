#pragma once

// The small and special vehicles, each on its family's own rigs:
//   "Vehicles/Tracked"   a tracked carrier that skid-steers on six road wheels a side
struct SmallVehicles
{
    static void add();
};

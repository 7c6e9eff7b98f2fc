#pragma once

// Kinds that every part of the game switches on: vehicles, body parts, performance parts and currencies.

namespace CustomVP {

// Any marks catalogue rows valid for every kind of vehicle.
enum class VehicleType
{
    Any = 0,
    Truck = 1,
    ATV = 2,
    SideBySide = 3,
    Crawler = 4,
    Bike = 5,
    TurnKey = 6,
    Trailer = 7
};

// The kind's name as the menu shows it and the logs write it.
constexpr const char* vehicleTypeName(VehicleType type)
{
    switch (type) {
    case VehicleType::Any:
        return "Any";
    case VehicleType::Truck:
        return "Truck";
    case VehicleType::ATV:
        return "ATV";
    case VehicleType::SideBySide:
        return "SideBySide";
    case VehicleType::Crawler:
        return "Crawler";
    case VehicleType::Bike:
        return "Bike";
    case VehicleType::TurnKey:
        return "TurnKey";
    case VehicleType::Trailer:
        return "Trailer";
    }
    return "?";
}

} // namespace CustomVP

enum class PartType
{
    Other = 0,
    FrontBumper = 1,
    RearBumper = 2,
    Cage = 3,
    Horn = 4,
    RoofLight = 5,
    RunningBoard = 6,
    Fender = 7,
    Snorkel = 8,
    SpareWheelHolder = 9,
    Wheel = 10,
    Headlights = 11,
    Adjustment = 12,
    GunRack = 13,
    ScreenGuard = 14
};

enum class PowerPartType
{
    EngineBlock = 0,
    Head = 1,
    Valvetrain = 2,
    Grip = 3,
    Weight = 4,
    Diesel = 5,
    Durability = 6,
    Gearbox = 7,
    Ebrake = 8,
    Gearing = 9,
    EnginePower = 10,
    TankTracks = 11,
    Blower = 12,
    Turbo = 13
};

enum class Currency
{
    Money = 0,
    Gold = 1
};

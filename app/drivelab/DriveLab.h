#pragma once

#include "app/drivelab/DriveScript.h"

#include <optional>
#include <ostream>
#include <string>

// The figures of one drive: the time to 30 mph counts from the first throttle, the stopping distance from the
// moment the speed falls below 30 mph under braking. Figures the drive never reached (no 30 mph, no braking from it, no
// full lock) are none.
struct DriveFigures
{
    std::optional<float> timeTo30Mph;
    float topSpeedMph = 0.0f;
    std::optional<float> stoppingDistanceFrom30Mph;
    std::optional<float> turningCircle;
    float restHeight = 0.0f;
    float simulatedSeconds = 0.0f;
    float msPerSimulatedSecond = 0.0f;
};

// Drives one vehicle template over a wide test ground, flat or tilted uphill ahead by slopeDegrees, headless at a
// fixed frame time, and measures it. The rest height is the body's lowest point above the ground once the vehicle
// has settled, before the script's first input.
class DriveLab
{
public:
    static constexpr float FrameTime = 0.02f;
    static constexpr float SettleSeconds = 2.0f;

    // False with a reason when the template does not exist or is not a drivable vehicle.
    // With trace set, one line a simulated second goes to it: time, speed, gear, rpm, position and up axis.
    static bool run(const std::string& vehicle, float slopeDegrees, const DriveScript& script, DriveFigures& figures,
                    std::string& error, std::ostream* trace = nullptr);
};

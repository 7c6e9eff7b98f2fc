#pragma once

#include "app/drivelab/DriveScript.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The figures of one drive, each only for what happened: the time to 30 mph counts from the first throttle, the
// stopping distance from the moment the speed falls below 30 mph under braking, speeds are forwards only. A figure
// the drive never reached (no 30 mph, no braking from it, no full circle at full lock, no forward movement) is none,
// with a note saying why. A vehicle that rolls over ends the drive there: nothing after it counts.
struct DriveFigures
{
    std::optional<float> timeTo30Mph;
    std::optional<float> topSpeedMph;
    std::optional<float> stoppingDistanceFrom30Mph;
    std::optional<float> turningCircle;
    std::optional<float> restHeight;
    // Seconds into the drive (0 when it went over while settling).
    std::optional<float> rolledOverAt;
    // When the vehicle had run a metre backwards with the throttle open (and how far it went in all).
    std::optional<float> slidBackwardsAt;
    float slidBackwardsMetres = 0.0f;
    float simulatedSeconds = 0.0f;
    float msPerSimulatedSecond = 0.0f;
    std::vector<std::string> notes;
};

// How the driver sets the vehicle up before the drive, as the HUD's drive and range buttons do.
struct DriveSetup
{
    // Every axle driven.
    bool fourWheelDrive = false;
    // The low range of the transfer case.
    bool lowRange = false;
};

// Drives one vehicle template over a wide test ground, flat or tilted uphill ahead by slopeDegrees, headless at a
// fixed frame time, and measures it. The rest height is the body's lowest point above the ground once the vehicle
// has settled, before the script's first input. The last step of the script is held for HoldLastStepSeconds, then
// the drive ends.
class DriveLab
{
public:
    static constexpr float FrameTime = 0.02f;
    static constexpr float SettleSeconds = 2.0f;
    static constexpr float HoldLastStepSeconds = 10.0f;

    // The names of the vehicle templates the lab can drive, in order.
    static std::vector<std::string> vehicles();

    // False with a reason when the template does not exist or is not a drivable vehicle.
    // With surface set (a test-ground name, level ground only) the drive runs on that ground kind of the test ground
    // instead of the plain floor. With trace set, one line a simulated second goes to it: time, speed, gear, rpm,
    // position and up axis.
    static bool run(const std::string& vehicle, float slopeDegrees, const DriveScript& script, DriveFigures& figures,
                    std::string& error, std::ostream* trace = nullptr, const std::string& surface = "",
                    const DriveSetup& setup = {});
};

#pragma once

#include <string>

// What a vehicle's owner tells the others several times a second besides its pose: steering, dirt, wetness and
// wheel spin, as four integers (each value times 100, truncated) joined by "|".
struct VehicleStatus
{
    float SteeringAngle = 0.0f;
    float Dirtiness = 0.0f;
    float Wetness = 0.0f;
    float WheelsRPM = 0.0f;

    VehicleStatus() = default;
    VehicleStatus(float steeringAngle, float dirtiness, float wetness, float wheelsRPM);

    std::string Serialize() const;
    // A text of other than four parts gives zeros; a part that is no integer gives none (the caller changes
    // nothing).
    static bool DeSerialize(const std::string& text, VehicleStatus& out);
    static VehicleStatus DeSerialize(const std::string& text);

    // A value that is not a number, or past what an int holds, is sent as 0 (or the nearest int).
    static int ConvertFromFloat(float value);
    static float ConvertToFloat(int value);
};

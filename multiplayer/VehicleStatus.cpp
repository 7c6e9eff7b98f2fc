/*
 * Turns the four vehicle readings into a short text and back. Writing scales each float to
 * hundredths and reading divides them again, so both ends must keep the same factor and field
 * order.
 */
#include "multiplayer/VehicleStatus.h"

#include "platform/core/TextFormat.h"

#include <climits>
#include <cmath>

VehicleStatus::VehicleStatus(float steeringAngle, float dirtiness, float wetness, float wheelsRPM)
    : SteeringAngle(steeringAngle), Dirtiness(dirtiness), Wetness(wetness), WheelsRPM(wheelsRPM)
{
}

int VehicleStatus::ConvertFromFloat(float value)
{
    // Truncation drops digits beyond hundredths: 12.345 becomes 1234, which reads back as 12.34.
    // Multiplying as double lets the limits below be compared exactly.
    const double scaled = std::trunc(static_cast<double>(value) * 100.0);
    if (std::isnan(scaled))
        return 0;
    if (scaled >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(scaled);
}

float VehicleStatus::ConvertToFloat(int value)
{
    return static_cast<float>(value) / 100.0f;
}

std::string VehicleStatus::Serialize() const
{
    return std::to_string(ConvertFromFloat(SteeringAngle)) + "|" + std::to_string(ConvertFromFloat(Dirtiness)) + "|" +
           std::to_string(ConvertFromFloat(Wetness)) + "|" + std::to_string(ConvertFromFloat(WheelsRPM));
}

bool VehicleStatus::DeSerialize(const std::string& text, VehicleStatus& out)
{
    const std::vector<std::string> parts = engine::text::split(text, '|');
    if (parts.size() != 4) {
        out = VehicleStatus();
        return true;
    }
    // Parsed into a local array first, so a bad fourth part cannot leave out half written.
    float values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        std::int64_t v = 0;
        if (!engine::text::parseLong(parts[i], v) || v < INT_MIN || v > INT_MAX)
            return false;
        values[i] = ConvertToFloat(static_cast<int>(v));
    }
    out = VehicleStatus(values[0], values[1], values[2], values[3]);
    return true;
}

VehicleStatus VehicleStatus::DeSerialize(const std::string& text)
{
    // A refused text leaves this default status, so the caller gets zeros.
    VehicleStatus status;
    DeSerialize(text, status);
    return status;
}

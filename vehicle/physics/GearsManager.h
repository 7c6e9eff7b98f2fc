#pragma once

#include <vector>

// The stock gear ratios and the bounds the garage's gearing screen lets the player tune them within. GearID is -1
// for the low range or 0..4 for a forward gear; a forward id past the table reads its last entry.
class GearsManager
{
public:
    static constexpr int GearCount = 5;
    static constexpr float DefaultLowGear = 2.0f;
    static constexpr float LowGearMinLimit = 0.1f;
    static constexpr float LowGearMaxLimit = 4.0f;
    static constexpr float TopGear = 9.0f;

    // Each a fresh table the caller may change.
    static std::vector<float> DefaultGears();
    static std::vector<float> GearsMinLimits();
    static std::vector<float> GearsMaxLimits();

    static float GetDefaultGear(int GearID);
    static float GetMinLimit(int GearID);
    static float GetMaxLimit(int GearID);
};

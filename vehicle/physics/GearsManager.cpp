/*
 * Serves the stock ratio and the tuning bounds of a gear; each per-gear getter builds its table
 * afresh and leaves the choice between low range and forward gear to one shared lookup.
 */
#include "vehicle/physics/GearsManager.h"

#include <algorithm>

namespace {

float pick(const std::vector<float>& table, int GearID, float lowRange)
{
    // Only -1 selects the low range: -2 is clamped to 0 and reads the first entry.
    if (GearID == -1)
        return lowRange;
    return table[static_cast<size_t>(std::clamp(GearID, 0, GearsManager::GearCount - 1))];
}

} // namespace

std::vector<float> GearsManager::DefaultGears()
{
    return {3.0f, 1.4f, 0.9f, 0.7f, 0.55f};
}

std::vector<float> GearsManager::GearsMinLimits()
{
    return std::vector<float>(GearCount, 0.1f);
}

std::vector<float> GearsManager::GearsMaxLimits()
{
    return std::vector<float>(GearCount, 4.0f);
}

float GearsManager::GetDefaultGear(int GearID)
{
    return pick(DefaultGears(), GearID, DefaultLowGear);
}

float GearsManager::GetMinLimit(int GearID)
{
    return pick(GearsMinLimits(), GearID, LowGearMinLimit);
}

float GearsManager::GetMaxLimit(int GearID)
{
    return pick(GearsMaxLimits(), GearID, LowGearMaxLimit);
}
